#!/usr/bin/env bash
# The maker's console in a real window under Xvfb: with --debug the
# backquote opens it over the bundled game, a statement typed there with
# Shift symbols runs (SaveGame writes its slot), the line is kept in
# CONSOLE.TXT, and Escape closes the console without ending the game.
# Every wait polls for the state it waits for, with a time limit.
#   console_test.sh ENGINE GAME_DATA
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
xdotool windowfocus --sync "$window"
before=$(picture)
xdotool key grave
poll 5 '[ "$(picture)" != "$before" ]' || fail "the console did not show"
xdotool type --delay 60 'SaveGame(2)'
xdotool key Return
poll 5 '[ -s "$work/game/SAVE2.SAV" ]' || fail "the statement typed did not run"
[ "$(cat "$work/game/CONSOLE.TXT")" = "SaveGame(2)" ] || fail "CONSOLE.TXT: $(cat "$work/game/CONSOLE.TXT")"
# CONSOLE_SHOT names a file for the window's picture with the console open.
[ -n "${CONSOLE_SHOT:-}" ] && import -window "$window" "$CONSOLE_SHOT" 2>/dev/null
open=$(picture)
xdotool key Escape
poll 5 '[ "$(picture)" != "$open" ]' || fail "Escape did not close the console"
kill -0 "$pid" 2>/dev/null || fail "Escape that closed the console ended the game"
xdotool keydown Escape
poll 5 '! kill -0 "$pid" 2>/dev/null' || fail "Escape did not end the game"
xdotool keyup Escape
wait "$pid" || fail "the engine ended with status $?: $(cat "$work/stderr")"
echo "PASS"
