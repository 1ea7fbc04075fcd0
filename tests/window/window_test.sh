#!/usr/bin/env bash
# The engine in a real window under Xvfb: it opens a scaled window, a held
# Escape ends it with status 0, SIGTERM (a close request) too, also while a
# conversation waits for a key, SIGTERM and the window's close inside the
# map's own endless loop within a second, and a folder without FONT.BIN, or
# no window system at all, gives the error report and a non-zero status.
# The window is named after the game (its Title, else its folder). A
# session of the bundled game played with xdotool and recorded replays
# headless to the picture the window showed at its end, and F12's
# screenshot in the window is the replay's.
# Every wait polls for the state it waits for, with a time limit.
#   window_test.sh ENGINE CLOSE_WINDOW GAME_DATA ENGINE_REPLAY
set -u
engine=$1
close_window=$2
game_data=$3
engine_replay=$4
work=$(mktemp -d)
# The server and any engine still running end with the test.
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/engine_window.sh"
export SDL_AUDIODRIVER=dummy

# The small world of the shell tests, with the bundled game's font and skin
# so that a conversation shows on screen.
mkdir "$work/game" "$work/empty"
cp "$(dirname "$0")"/../shell/world/* "$work/game/"
cp "$game_data/FONT.BIN" "$game_data/SKIN.SKN" "$game_data/SKIN.PCX" "$work/game/"

start "$work/game"
xdotool windowfocus --sync "$window"
# Escape is looked at between frames: it is held until the engine has ended.
xdotool keydown Escape
poll 10 '! running'; ended=$?
xdotool keyup Escape
[ "$ended" -eq 0 ] || fail "a held Escape did not end the engine"
wait "$pid"; status=$?
[ "$status" -eq 0 ] || fail "Escape ended the engine with status $status"

start "$work/game"
kill -TERM "$pid"
wait "$pid"; status=$?
[ "$status" -eq 0 ] || fail "a close request ended the engine with status $status"

# A conversation waiting for a key in its window still ends in order. The
# conversation is open once the window's picture has changed from the map's.
start "$work/game"
xdotool windowfocus --sync "$window"
poll 10 'map=$(picture); [ "$map" = "$(picture)" ]' || fail "the map's picture does not keep still"
xdotool keydown space
poll 10 '[ "$(picture)" != "$map" ]' || fail "Space opened no conversation on screen"
xdotool keyup space
running || fail "the engine ended inside the conversation"
kill -TERM "$pid"
wait "$pid"; status=$?
[ "$status" -eq 0 ] || fail "a close request inside a conversation ended the engine with status $status"
[ -f "$work/game/DEBUG.INF" ] || fail "no DEBUG.INF was created"

# The map loops for ever while it loads, so the engine never waits; it
# would create DEBUG.INF only after the map.
mkdir "$work/loop"
cp "$work/game/FONT.BIN" "$work/game/TILES1.PCX" "$work/game/WHAT.TLK" "$work/loop/"
printf '#map\n    Width 20\n    Height 13\n    #while 1\n    #endwhile\n#end\n' >"$work/loop/MAP1.DEF"
# Starts the engine in the loop, asks it to end with the command (run with
# $pid and $window set), and expects status 0 within a second.
ends_in_loop() {
  title=engine start "$work/loop"  # named only once the map has loaded
  sleep 0.3  # a while in the loop, in which nothing may change
  running && [ ! -e "$work/loop/DEBUG.INF" ] || fail "the engine did not stay in the map's loop"
  eval "$1"
  local i
  for i in $(seq 20); do running || break; sleep 0.05; done
  if running; then
    kill -KILL "$pid"
    fail "$1 did not end the engine in its loop within a second"
  fi
  wait "$pid"; status=$?
  [ "$status" -eq 0 ] || fail "$1 ended the engine in its loop with status $status"
}
ends_in_loop 'kill -TERM "$pid"'
ends_in_loop '"$close_window" "$window"'

# A Title in the map's "#map" block names the window.
mkdir "$work/titled"
cp "$work/game"/* "$work/titled/"
sed -i 's/^#map$/#map\n    Title "A Test World"/' "$work/titled/MAP1.DEF"
title="A Test World" start "$work/titled"
kill -TERM "$pid"
wait "$pid"

# A session of the bundled game (its window named by its Title), recorded: a walk, F12, Space. The first
# page of the conversation keeps still, so the window's last picture is
# the last frame presented; F10 then shows it with square pixels, 3 by 3
# screen pixels each, for the comparison.
mkdir "$work/brook" "$work/replay"
cp "$game_data"/* "$work/brook/"
cp "$game_data"/* "$work/replay/"
title=Brookfield start "$work/brook" --record "$work/brook.session"
xdotool windowfocus --sync "$window"
xdotool keydown Up; sleep 1.2; xdotool keyup Up
xdotool keydown Right; sleep 0.7; xdotool keyup Right
xdotool key F12
poll 10 '[ -s "$work/brook/SHOT0001.PNG" ]' || fail "F12 wrote no SHOT0001.PNG"
sleep 0.7  # the walk's last cell
map=$(picture)
xdotool keydown space
# Whether or not the map moves, a changed picture that keeps still is the
# conversation's.
poll 10 '[ "$(picture)" != "$map" ]' || fail "Space opened no conversation on screen"
keeps_still "the conversation does not keep still"
xdotool keyup space
xdotool key F10
keeps_still "the conversation with square pixels does not keep still"
[ "$(size)" = "960x720" ] || fail "the window changed its size to $(size)"
shown=$(shown_frame)
kill -TERM "$pid"
wait "$pid"; status=$?
[ "$status" -eq 0 ] || fail "the recorded session ended with status $status"
[ -s "$work/brook.session" ] || fail "no session was recorded"
head -2 "$work/brook.session" | tr '\n' ' ' | grep -qx 'engine-session 1 game Brookfield ' ||
  fail "unexpected header: $(head -2 "$work/brook.session")"

# The replay shows the frame the window showed last (both through the
# palette; the window's picture sampled once per frame pixel), and writes
# the same screenshot.
(cd "$work/replay" && "$engine_replay" --play "$work/brook.session" \
  --snap 100000000=final.png) || fail "the session did not replay"
[ "$shown" = "$(png_frame "$work/replay/final.png")" ] ||
  fail "the replay's last frame differs from the window's picture"
[ "$(png_frame "$work/brook/SHOT0001.PNG")" = "$(png_frame "$work/replay/SHOT0001.PNG")" ] ||
  fail "the window's screenshot differs from the replay's"
[ "$(identify -format '%wx%h %[type]' "$work/brook/SHOT0001.PNG")" = "320x200 Palette" ] ||
  fail "SHOT0001.PNG is $(identify -format '%wx%h %[type]' "$work/brook/SHOT0001.PNG")"
[ ! -e "$work/brook/SHOT0002.PNG" ] || fail "one tap of F12 wrote two screenshots"

(cd "$work/empty" && "$engine") 2>"$work/stderr"; status=$?
[ "$status" -ne 0 ] || fail "a folder without MAP1.DEF gave status 0"
grep -q "engine: .* is not a game folder: it has no MAP1.DEF" "$work/stderr" ||
  fail "unexpected report: $(cat "$work/stderr")"
# With no window system SDL would fall back to a driver that shows nothing.
(cd "$work/game" && exec env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/empty" \
  timeout 20 "$engine") 2>"$work/stderr"; status=$?
[ "$status" -ne 124 ] || fail "with no window system the engine ran on unseen"
[ "$status" -ne 0 ] || fail "no window system gave status 0"
grep -q "engine: cannot open the display: no window system answered" "$work/stderr" ||
  fail "unexpected report: $(cat "$work/stderr")"
echo "window test passed"
