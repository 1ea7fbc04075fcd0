#!/usr/bin/env bash
# The maker's reload in a real window under Xvfb: with --debug, a cell file
# of the bundled game changed on disk while the engine runs shows in the
# window within a second (the poll's limit); RELOAD_SHOT names a file for
# the window's picture after the change.
#   reload_test.sh ENGINE GAME_DATA
set -u
engine=$1
game_data=$2
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/engine_window.sh"
export SDL_AUDIODRIVER=dummy

mkdir "$work/game"
cp "$game_data"/* "$work/game/"
title=Brookfield start "$work/game" --debug
# The village's people walk: the change is told by the share of the
# window's pixels it changes (the ground is a good part of the picture).
import -window "$window" "$work/before.png" 2>/dev/null || fail "no picture of the window"
changed() {
  import -window "$window" "$work/after.png" 2>/dev/null || return 1
  differ=0 all=0
  differ=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 >/dev/null)
  all=$(identify -format '%[fx:w*h]' "$work/before.png")
  [ "${differ%%.*}" -gt $((all / 4)) ]
}
# Every ground cell of the village becomes cell 1, written as an editor would.
python3 - "$work/game/MAP1.MAP" <<'PY'
import sys
name = sys.argv[1]
cells = bytearray(open(name, 'rb').read())
ground = 48 * 36
cells[:ground] = bytes([1]) * ground
open(name, 'wb').write(cells)
PY
start=$(date +%s%N)
until changed; do
  [ $(($(date +%s%N) - start)) -lt 1000000000 ] || { fail "the change was not seen within a second"; }
done
echo "seen after $((($(date +%s%N) - start) / 1000000)) ms"
[ -n "${RELOAD_SHOT:-}" ] && import -window "$window" "$RELOAD_SHOT" 2>/dev/null
kill -0 "$pid" 2>/dev/null || fail "the engine ended after the change: $(cat "$work/stderr")"
xdotool windowfocus --sync "$window"
xdotool keydown Escape
poll 5 '! kill -0 "$pid" 2>/dev/null' || fail "Escape did not end the game"
xdotool keyup Escape
wait "$pid" || fail "the engine ended with status $?: $(cat "$work/stderr")"
echo "PASS"
