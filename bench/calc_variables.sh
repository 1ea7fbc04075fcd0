#!/usr/bin/env bash
# calc creating a new variable on every line against calc assigning one
# variable on every line: the cost that the size of the variable table adds.
#   calc_variables.sh CALC [LINES]
# Generates LINES (default 1,000,000) lines "v1 = 1" ... "vLINES = 1" and
# as many lines "v = 1" ... "v = LINES", runs calc over each file once and
# prints the seconds of each and their ratio. Every line of both files is
# a text of its own, so neither file gains from statements kept by the
# engine: they differ only in the variables they make.
set -eu
calc=$1 lines=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v n="$lines" 'BEGIN { for (i = 1; i <= n; i++) printf "v%d = 1\n", i }' >"$work/new.txt"
awk -v n="$lines" 'BEGIN { for (i = 1; i <= n; i++) printf "v = %d\n", i }' >"$work/one.txt"

# Wall time in seconds of one run of calc over the file.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$calc" <"$1" >/dev/null
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN {printf "%.3f", e - s}'
}

new_s=$(seconds "$work/new.txt")
one_s=$(seconds "$work/one.txt")
awk -v n="$lines" -v a="$new_s" -v b="$one_s" 'BEGIN {
  printf "new variables: %.3f s for %d lines\n", a, n
  printf "one variable: %.3f s for %d lines\n", b, n
  printf "a new variable per line takes %.2f times as long\n", a / b
}'
