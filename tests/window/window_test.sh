#!/usr/bin/env bash
# The engine in a real window under Xvfb: it opens a scaled window, a held
# Escape ends it with status 0, SIGTERM (a close request) too, also while a
# conversation waits for a key, SIGTERM and the window's close inside the
# map's own endless loop within a second, and a folder without FONT.BIN, or
# no window system at all, gives the error report and a non-zero status.
set -u
engine=$1
close_window=$2
work=$(mktemp -d)
# The server and any engine still running end with the test.
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy
fail() { echo "FAIL: $*"; exit 1; }
# The server has written its number; wait until it answers too.
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

mkdir "$work/game" "$work/empty"
head -c 2052 /dev/zero >"$work/game/FONT.BIN"
cp "$(dirname "$0")"/../shell/world/* "$work/game/"

# Starts the engine in a folder and waits for its window.
start() {
  (cd "$1" && exec "$engine") 2>"$work/stderr" &
  pid=$!
  for _ in $(seq 100); do
    window=$(xdotool search --name '^engine$' 2>/dev/null | head -1)
    [ -n "$window" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the engine ended before its window appeared: $(cat "$work/stderr")"
    sleep 0.1
  done
  fail "no window appeared"
}

start "$work/game"
sleep 0.5
size=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
[ "$size" = "960x720" ] || fail "window is $size, expected 960x720 (320x200 at 3x, 4:3)"
import -window root "$work/shot.png" || fail "no screenshot"
xdotool windowfocus --sync "$window"
xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
wait "$pid"; status=$?
[ "$status" -eq 0 ] || fail "Escape ended the engine with status $status"

start "$work/game"
kill -TERM "$pid"
wait "$pid"; status=$?
[ "$status" -eq 0 ] || fail "a close request ended the engine with status $status"

# A conversation waiting for a key in its window still ends in order.
start "$work/game"
sleep 0.5
xdotool windowfocus --sync "$window"
xdotool keydown space; sleep 0.3; xdotool keyup space; sleep 0.3
kill -TERM "$pid"
wait "$pid"; status=$?
[ "$status" -eq 0 ] || fail "a close request inside a conversation ended the engine with status $status"
[ -f "$work/game/DEBUG.INF" ] || fail "no DEBUG.INF was created"

# The map loops for ever while it loads, so the engine never waits; it
# would create DEBUG.INF only after the map.
mkdir "$work/loop"
cp "$work/game/FONT.BIN" "$work/game/TILES1.PCX" "$work/game/WHAT.TLK" "$work/loop/"
printf '#map\n    Width 20\n    Height 13\n    #while 1\n    #endwhile\n#end\n' >"$work/loop/MAP1.DEF"
running() {
  local state
  state=$(ps -o stat= -p "$pid" 2>/dev/null)
  [ -n "$state" ] && [ "${state#Z}" = "$state" ]
}
# Starts the engine in the loop, asks it to end with the command (run with
# $pid and $window set), and expects status 0 within a second.
ends_in_loop() {
  start "$work/loop"
  sleep 0.5
  running && [ ! -e "$work/loop/DEBUG.INF" ] || fail "the engine did not stay in the map's loop"
  eval "$1"
  for _ in $(seq 20); do running || break; sleep 0.05; done
  if running; then
    kill -KILL "$pid"
    fail "$1 did not end the engine in its loop within a second"
  fi
  wait "$pid"; status=$?
  [ "$status" -eq 0 ] || fail "$1 ended the engine in its loop with status $status"
}
ends_in_loop 'kill -TERM "$pid"'
ends_in_loop '"$close_window" "$window"'

(cd "$work/empty" && "$engine") 2>"$work/stderr"; status=$?
[ "$status" -ne 0 ] || fail "missing FONT.BIN gave status 0"
grep -q "engine: cannot open FONT.BIN: No such file or directory" "$work/stderr" ||
  fail "unexpected report: $(cat "$work/stderr")"
# With no window system SDL would fall back to a driver that shows nothing.
(cd "$work/game" && exec env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/empty" \
  timeout 20 "$engine") 2>"$work/stderr"; status=$?
[ "$status" -ne 124 ] || fail "with no window system the engine ran on unseen"
[ "$status" -ne 0 ] || fail "no window system gave status 0"
grep -q "engine: cannot open the display: no window system answered" "$work/stderr" ||
  fail "unexpected report: $(cat "$work/stderr")"
echo "window test passed"
