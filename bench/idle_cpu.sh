#!/usr/bin/env bash
# CPU time of the engine idling in a real window under Xvfb, and the frame
# loop's pacing meanwhile.
#   idle_cpu.sh ENGINE DATA_DIR [SECONDS] [RUNS]
# Prints the median share of one core over RUNS runs of SECONDS each; with
# strace there, a further run traces the main thread's sleeps to each
# refresh and prints the refreshes a second, the median and the longest
# interval between them.
# IDLE_SOUND chooses what is heard: "dummy" (the default: SDL's dummy
# driver, which mixes nothing), "disk" (the game's tune and effects mixed
# for real, written to /dev/null by SDL's disk driver) or "silent" (a copy
# of the game without its Music settings, so no sound device is opened).
# IDLE_ARGS are given to the engine (--debug: the maker's mode, its watch on).
set -eu
engine=$1 data=$2 seconds=${3:-10} runs=${4:-3}
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy
case ${IDLE_SOUND:-dummy} in
  disk) export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null ;;
  silent)
    cp -r "$data" "$work/game"
    sed -i '/^ *Music /d' "$work/game"/*.DEF
    data=$work/game ;;
esac
hz=$(getconf CLK_TCK)
shares=()
for _ in $(seq "$runs"); do
  (cd "$data" && exec "$engine" ${IDLE_ARGS:-}) 2>/dev/null &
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

command -v strace >/dev/null || exit 0
(cd "$data" && exec "$engine" ${IDLE_ARGS:-}) 2>/dev/null &
pid=$!
sleep 2
timeout "$seconds" strace -p "$pid" -e trace=clock_nanosleep,nanosleep -ttt -o "$work/sleeps" 2>/dev/null || true
kill -TERM "$pid"; wait "$pid" || true
awk 'NR > 1 {print ($1 - last) * 1000} {last = $1}' "$work/sleeps" | sort -g >"$work/intervals"
awk -v s="$(awk 'NR == 1 {a = $1} {b = $1} END {print b - a}' "$work/sleeps")" \
  '{d[NR] = $1} END {printf "frame loop: %.1f refreshes a second, median %.2f ms, longest %.2f ms\n",
                     NR / s, d[int((NR + 1) / 2)], d[NR]}' "$work/intervals"
