#!/usr/bin/env bash
# Fails when code outside the per-target kernels uses instructions beyond x86-64's baseline (SSE2):
# one Korva.clap must load and run on every x86-64 processor, and only the kernels the run-time
# dispatch chose may use a wider unit. An inline function compiled into a kernel and also emitted
# out of line under the same name would otherwise let the linker keep the wider copy.
# Usage: tools/check-baseline-code.sh BINARY_OR_OBJECT
set -euo pipefail
binary="$1"
[[ -f $binary ]] || { echo "no such file: $binary" >&2; exit 2; }

# The kernels' namespaces (Highway's per-target namespaces): their code may use the target's unit.
targets='::N_(AVX3_SPR|AVX3_ZEN4|AVX3_DL|AVX3|AVX2|SSE4|SSSE3)::'
# SSSE3, SSE4.1/4.2, BMI1/2, LZCNT, POPCNT, MOVBE: not baseline and not VEX-encoded. (tzcnt is left
# out: compilers emit it as rep bsf, which older processors run as bsf, the same for a non-zero input.)
wider='pshufb|palignr|pabs[bwd]|phadd[wd]|phaddsw|phsub[wd]|phsubsw|pmaddubsw|pmulhrsw|psign[bwd]'
wider+='|blendv?p[sd]|pblend(w|vb)|dpp[sd]|insertps|extractps|pextr[bdq]|pinsr[bdq]|pmaxs[bd]|pmins[bd]'
wider+='|pmaxu[wd]|pminu[wd]|pmov[sz]x[bwd][wdq]|pmuldq|pmulld|ptest|round[sp][sd]|packusdw|pcmpeqq'
wider+='|pcmpgtq|pcmp[ei]str[im]|crc32[bwlq]?|popcnt[lqw]?|lzcnt[lqw]?|andn[lq]?|bextr[lq]?'
wider+='|blsi[lq]?|blsmsk[lq]?|blsr[lq]?|bzhi[lq]?|mulx[lq]?|pdep[lq]?|pext[lq]?|rorx[lq]?|sarx[lq]?'
wider+='|shlx[lq]?|shrx[lq]?|movbe[lqw]?'

objdump -d -C --no-show-raw-insn "$binary" | awk -v targets="$targets" -v wider="^(${wider})$" '
  /^[0-9a-f]+ <.*>:$/ { name = substr($0, index($0, "<") + 1); sub(/>:$/, "", name); inKernel = name ~ targets; next }
  inKernel || !/^ *[0-9a-f]+:\t/ { next }
  {
    split($0, parts, "\t"); split(parts[2], words, " "); op = words[1]
    # VEX and EVEX encodings (AVX and on) are the v-prefixed forms on xmm, ymm, zmm or mask registers.
    vex = op ~ /^v/ && parts[2] ~ /%(x|y|z)mm|%k[0-7]/
    if (vex || op ~ wider) { bad[name] = bad[name] ? bad[name] : op; ++count }
  }
  END {
    for (f in bad) printf "%s: %s outside the per-target kernels\n", f, bad[f] > "/dev/stderr"
    if (count) exit 1
    print "baseline code: every instruction outside the per-target kernels is x86-64 baseline"
  }'
