#!/usr/bin/env bash
# calc against bc -l on the same generated file of arithmetic lines.
#   calc_vs_bc.sh CALC [LINES]
# Generates LINES (default 1,000,000) lines such as "(840 / 40) / 78.3",
# runs both programs over the file once each and prints the lines per
# second of each and their ratio.
set -eu
calc=$1 lines=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v n="$lines" 'BEGIN {
  srand(1); ops = "+-*/"
  for (i = 0; i < n; i++) {
    a = int(rand() * 1000); b = int(rand() * 100) + 1; c = (int(rand() * 9999) + 1) / 100
    printf "(%d %s %d) %s %s\n", a, substr(ops, int(rand() * 4) + 1, 1), b, substr(ops, int(rand() * 4) + 1, 1), c
  }
}' >"$work/lines.txt"

# Wall time in seconds of one run of the command over the file.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" <"$work/lines.txt" >/dev/null
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN {printf "%.3f", e - s}'
}

calc_s=$(seconds "$calc")
bc_s=$(seconds bc -l)
awk -v n="$lines" -v c="$calc_s" -v b="$bc_s" 'BEGIN {
  printf "calc: %d lines/s (%.2f s)\n", n / c, c
  printf "bc -l: %d lines/s (%.2f s)\n", n / b, b
  printf "calc is %.2f times as fast as bc -l\n", b / c
}'
