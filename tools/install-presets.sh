#!/usr/bin/env bash
# Installs the repository's presets (resources/presets/FOLDER/*.preset) into a Presets folder, each
# only when no file of its name is there: a preset the user changed or replaced is never overwritten.
# Usage: tools/install-presets.sh PRESETS_FOLDER
set -euo pipefail
source_root="$(cd "$(dirname "$0")/.." && pwd)/resources/presets"
target="${1:?usage: tools/install-presets.sh PRESETS_FOLDER}"

installed=0 kept=0
while IFS= read -r -d '' file; do
  relative="${file#"$source_root"/}"
  destination="$target/$relative"
  if [ -e "$destination" ] || [ -L "$destination" ]; then
    kept=$((kept + 1))
    continue
  fi
  mkdir -p "$(dirname "$destination")"
  # Copied beside its place, then renamed: an interrupted copy never leaves half a preset.
  cp "$file" "$destination.installing"
  mv -n "$destination.installing" "$destination"
  rm -f "$destination.installing"
  installed=$((installed + 1))
done < <(find "$source_root" -type f -name '*.preset' -print0 | sort -z)
note=""
[ "$kept" -eq 0 ] || note=", $kept already there and kept"
echo "Presets: $installed installed into $target$note"
