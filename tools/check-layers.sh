#!/usr/bin/env bash
# Fails when a layer includes a higher one. The order, highest first, is the house's: a folder may
# include its own headers and those of the folders after it, never those before it. A strict order
# also rules out any circle between folders.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
order=(plugin editor controls storage engine framework toolkit platform)
declare -A rank
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done

status=0
for layer in "${order[@]}"; do
  [[ -d $layer ]] || continue
  while IFS=: read -r file line text; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$text")
    [[ $target == "$text" ]] && continue   # an include without a folder: a file beside it
    if [[ -z ${rank[$target]+x} ]]; then
      echo "$file:$line: $layer includes \"$target/\", which is not a layer" >&2
      status=1
    elif (( rank[$target] < rank[$layer] )); then
      echo "$file:$line: $layer includes the higher layer $target" >&2
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' \
             --include='*.c' "$layer" || true)
done
(( status == 0 )) && echo "layers: every include runs down the order ${order[*]}"
exit $status
