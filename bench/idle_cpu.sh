#!/usr/bin/env bash
# CPU time of the engine idling in a real window under Xvfb.
#   idle_cpu.sh ENGINE DATA_DIR [SECONDS] [RUNS]
# Prints the median share of one core over RUNS runs of SECONDS each.
set -eu
engine=$1 data=$2 seconds=${3:-10} runs=${4:-3}
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy
hz=$(getconf CLK_TCK)
shares=()
for _ in $(seq "$runs"); do
  (cd "$data" && exec "$engine") &
  pid=$!
  sleep 2  # start-up is not idling
  before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$seconds"
  after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  kill -TERM "$pid"; wait "$pid" || true
  shares+=("$(awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN {printf "%.2f", 100 * t / hz / s}')")
done
median=$(printf '%s\n' "${shares[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
echo "engine idle CPU: ${median}% of one core (runs: ${shares[*]})"
