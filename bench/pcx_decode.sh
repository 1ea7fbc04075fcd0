#!/usr/bin/env bash
# The engine's PCX decoder against netpbm's pcxtoppm on one 4096x4096
# 256-colour picture, both writing it as PPM to /dev/null, in one run.
#   pcx_decode.sh BUILD [RUNS]
# Prints the median wall time of each over RUNS runs (default 3) and their
# ratio; first checks that both give the same PPM picture.
set -eu
build=$1 runs=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v pcxtoppm >/dev/null || { echo "pcx_decode.sh: pcxtoppm (netpbm) is not installed" >&2; exit 1; }
"$build/bench/pcx_ppm" make "$work/big.pcx" 4096
"$build/bench/pcx_ppm" "$work/big.pcx" >"$work/ours.ppm"
pcxtoppm "$work/big.pcx" >"$work/theirs.ppm" 2>/dev/null
cmp -s "$work/ours.ppm" "$work/theirs.ppm" || { echo "pcx_decode.sh: the two PPM pictures differ" >&2; exit 1; }
rm "$work/ours.ppm" "$work/theirs.ppm"

seconds() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null 2>&1; t1=$(date +%s%N); echo "scale=4; ($t1 - $t0) / 1000000000" | bc; }
median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
ours=() theirs=()
for _ in $(seq "$runs"); do
  ours+=("$(seconds "$build/bench/pcx_ppm" "$work/big.pcx")")
  theirs+=("$(seconds pcxtoppm "$work/big.pcx")")
done
o=$(printf '%s\n' "${ours[@]}" | median)
t=$(printf '%s\n' "${theirs[@]}" | median)
echo "ours: $o s"
echo "pcxtoppm: $t s"
echo "ratio: $(echo "scale=1; $t / $o" | bc) times faster"
