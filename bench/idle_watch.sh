#!/usr/bin/env bash
# What the maker's watch over the game's files costs the idling engine: its
# idle CPU (idle_cpu.sh) with --debug and without, and the difference.
#   idle_watch.sh ENGINE DATA_DIR [SECONDS] [RUNS]
set -eu
here=$(dirname "$0")
share() {
  local figure
  figure=$("$here/idle_cpu.sh" "$@" | sed -n 's/^engine idle CPU: \([0-9.]\+\)%.*/\1/p')
  [ -n "$figure" ] || { echo "idle_watch.sh: no idle CPU measured" >&2; exit 1; }
  echo "$figure"
}
plain=$(share "$@")
watched=$(IDLE_ARGS=--debug share "$@")
echo "without --debug: ${plain}% of one core; with --debug: ${watched}%"
awk -v a="$watched" -v b="$plain" 'BEGIN {printf "watch idle CPU: %.2f points\n", a - b}'
