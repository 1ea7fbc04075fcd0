#!/usr/bin/env bash
# The player's controls and fast-forward in a real window under Xvfb.
# Controls: with the player's own controls file, a remapped key walks (the
# session holds the game's key, not the key pressed), the keys it does not
# name keep their meaning, and its bad lines are reported with their
# numbers while the game plays on; --controls FILE reads that file in its
# place, a missing one ends the engine before it starts, and a pipe in the
# place of the player's own is refused without a wait; in the maker's
# console a remapped key types what its game key types. Fast-forward: two
# sessions of a game with a walker and animated tiles, one with Tab held,
# replayed headless, show the same frame where their game time is the same:
# about one second after Tab went down in the first, four in the second;
# and the session with Tab replays to the picture the window showed.
# Every wait polls for the state it waits for, with a time limit.
#   controls_test.sh ENGINE ENGINE_REPLAY GAME_DATA
set -u
engine=$1
engine_replay=$2
game_data=$3
work=$(mktemp -d)
# The server and any engine still running end with the test.
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/engine_window.sh"
export SDL_AUDIODRIVER=dummy
own="$XDG_CONFIG_HOME/engine/controls.txt"
mkdir -p "$(dirname "$own")"

# Ends the engine with a close request; its status must be 0.
stop() {
  kill -TERM "$pid"
  wait "$pid" || fail "the engine ended with status $?: $(cat "$work/stderr")"
}
# The window's picture into a file; the number of pixels where two differ.
snap() { import -window "$window" "$1" 2>/dev/null; }
changed() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
walk=100000  # pixels of the window that a step of the view changes at the least
# Whether the R and P lines of the session deliver the key byte (hex).
delivers() { awk '/^[RP] / { for (i = 2; i <= NF; i++) if ($i == "'"$2"'") found = 1 }
  END { exit !found }' "$1"; }

# --- The player's own controls file, in the bundled game.
mkdir "$work/brook" "$work/replay"
cp "$game_data"/* "$work/brook/"
cp "$game_data"/* "$work/replay/"
cat >"$own" <<'EOF'
# the test's controls
KeyD = Right
F11 = Tab
KeyW = Jump
EOF
title=Brookfield start "$work/brook" --record "$work/own.session"
expected="engine: $own:3: F11 is the window's own key
engine: $own:4: \"Jump\" is not one of the game's keys (Up, Down, Left, Right, Ctrl, Space, Enter, Escape, F5, F9, F12, M, Tab)"
[ "$(cat "$work/stderr")" = "$expected" ] || fail "unexpected reports: $(cat "$work/stderr")"
xdotool windowfocus --sync "$window"
# The player stands and breathes: a walk is told from that by how much of
# the window it changes, as the view follows him. Until the first world
# step the view shows the map's corner, for long on a loaded machine: the
# first picture is one that half a second later still shows the same place.
poll 20 'snap "$work/before.png"; sleep 0.5; snap "$work/settled.png"
  [ "$(changed "$work/before.png" "$work/settled.png")" -lt "$walk" ]' ||
  fail "the view did not settle on the player"
# W's line was refused: W is still no key of the game's.
xdotool keydown w; sleep 0.7; xdotool keyup w
sleep 0.7
snap "$work/w.png"
[ "$(changed "$work/before.png" "$work/w.png")" -lt "$walk" ] || fail "W, whose line was refused, walked"
# D is Right: it walks.
xdotool keydown d; sleep 0.7; xdotool keyup d
poll 10 'snap "$work/d.png"; [ "$(changed "$work/w.png" "$work/d.png")" -ge "$walk" ]' ||
  fail "a held D (Right) did not walk"
# The arrow keeps its meaning.
sleep 0.7  # the walk's last cell
xdotool keydown Right; sleep 0.7; xdotool keyup Right
poll 10 'snap "$work/right.png"; [ "$(changed "$work/d.png" "$work/right.png")" -ge "$walk" ]' ||
  fail "a held Right no longer walks"
sleep 0.7
# A conversation keeps still: the replay's last frame must be the window's.
show_conversation
stop
delivers "$work/own.session" 11 || fail "the session holds no W"
! delivers "$work/own.session" 20 || fail "D reached the game as D, not as Right"
(cd "$work/replay" && "$engine_replay" --play "$work/own.session" --snap 100000000=own.png) ||
  fail "the session did not replay"
[ "$shown" = "$(png_frame "$work/replay/own.png")" ] ||
  fail "the replay's last frame differs from the window's picture"

# --- A file named by --controls is read in place of the player's own,
# whose bad lines are then not reported.
printf 'KeyA = Right\n' >"$work/mine.txt"
title=Brookfield start "$work/brook" --controls "$work/mine.txt" --record "$work/mine.session"
[ ! -s "$work/stderr" ] || fail "unexpected reports: $(cat "$work/stderr")"
xdotool windowfocus --sync "$window"
snap "$work/before.png"
xdotool keydown a; sleep 0.7; xdotool keyup a
poll 10 'snap "$work/a.png"; [ "$(changed "$work/before.png" "$work/a.png")" -ge "$walk" ]' ||
  fail "a held A (Right, by --controls) did not walk"
xdotool keydown d; sleep 0.2; xdotool keyup d
stop
delivers "$work/mine.session" 20 || fail "D was not D with --controls"
! delivers "$work/mine.session" 1E || fail "A reached the game as A"

(cd "$work/brook" && "$engine" --controls "$work/none.txt") 2>"$work/stderr"; status=$?
[ "$status" -eq 1 ] || fail "a missing --controls file gave status $status"
[ "$(cat "$work/stderr")" = "engine: cannot open $work/none.txt: No such file or directory" ] ||
  fail "unexpected report: $(cat "$work/stderr")"

# A pipe where the player's own file lies would block a reader that opens it.
rm "$own"
mkfifo "$own"
title=Brookfield start "$work/brook"
[ "$(cat "$work/stderr")" = "engine: $own is not a regular file; the default controls are used" ] ||
  fail "unexpected report: $(cat "$work/stderr")"
stop
rm "$own"

# In the maker's console a remapped key types what its game key types.
printf 'KeyQ = M\n' >"$work/console.txt"
title=Brookfield start "$work/brook" --debug --controls "$work/console.txt"
xdotool windowfocus --sync "$window"
before=$(picture)
xdotool key grave
poll 5 '[ "$(picture)" != "$before" ]' || fail "the console did not show"
xdotool key q Return
poll 5 '[ -s "$work/brook/CONSOLE.TXT" ]' || fail "the line typed did not run"
[ "$(cat "$work/brook/CONSOLE.TXT")" = "m" ] ||
  fail "Q (M) typed in the console: $(cat "$work/brook/CONSOLE.TXT")"
stop

# --- Fast-forward: the game of the fast-forward tests, drawn with the
# bundled game's tiles and sprites: grass, two rows of animated cells, the
# player and a walker.
fast="$work/fast"
mkdir "$fast"
cp "$(dirname "$0")"/../shell/fastgame/* "$fast/"
cp "$game_data/FONT.BIN" "$game_data/SKIN.SKN" "$game_data/SKIN.PCX" "$game_data/TILES1.PCX" "$fast/"
cp "$game_data/SPRITES0.PCX" "$fast/SPRITES.PCX"
# One page: no marker blinks on it, so its picture keeps still.
printf '#node main\n\\One page.\n#end\n' >"$fast/WHAT.TLK"
for row in $(seq 0 19); do
  cell='\001'
  [ "$row" -eq 4 ] || [ "$row" -eq 9 ] && cell='\307'  # 199, the animation
  for column in $(seq 40); do printf "$cell"; done
done >"$fast/MAP1.MAP"

# Session A: Tab held for a second and a half, then Space: the conversation
# keeps still for the comparison with its replay.
start "$fast" --record "$work/a.session"
xdotool windowfocus --sync "$window"
xdotool keydown Tab; sleep 1.5; xdotool keyup Tab
show_conversation
stop
# Session B: the same game for six and a half seconds without Tab.
start "$fast" --record "$work/b.session"
sleep 6.5
stop

# The frames of a session, one line "MS TICKS TAB" for each refresh: the
# replay's virtual millisecond of the refresh (each refresh on the next
# 1/70 s, a pump a millisecond), the game's ticks processed for the frame
# presented there (four for each tick taken while Tab is held), and
# whether Tab is held then.
frames() {
  awk '
    function bytes() { for (i = 2; i <= NF; i++) { if ($i == "0F") tab = 1; if ($i == "8F") tab = 0 } }
    function refresh() { ns = (int(ns * 70 / 1e9) + 1) * 1e9 / 70; ns = ns == int(ns) ? ns : int(ns) + 1
      print int(ns / 1e6), ticks, tab }
    /^T / { ticks += tab ? 4 * $2 : $2 }
    /^R\*/ { n = substr($1, 3); for (k = 0; k < n; k++) refresh() }
    /^R( |$)/ { refresh(); bytes() }
    /^P\*/ { ns += substr($1, 3) * 1e6 }
    /^P( |$)/ { ns += 1e6; bytes() }' "$1"
}
frames "$work/a.session" >"$work/a.frames"
frames "$work/b.session" >"$work/b.frames"
pressed=$(awk '$3 == 1 { print $1; exit }' "$work/a.frames")
[ -n "$pressed" ] || fail "session A holds no Tab"
# A's first frame a second or more after Tab went down, Tab still held,
# whose game time is that of a frame of B.
match=$(awk -v from=$((pressed + 1000)) 'NR == FNR { at[$2] = $1; next }
  $1 >= from && $3 == 1 && ($2 in at) { print $1, at[$2], $2; exit }' "$work/b.frames" "$work/a.frames")
[ -n "$match" ] || fail "no frame of A a second after Tab has the game time of a frame of B"
read -r a_ms b_ms ticks <<<"$match"
echo "Tab down at $pressed ms; A at $a_ms ms and B at $b_ms ms have both processed $ticks ticks"
[ $((b_ms - a_ms)) -ge 2500 ] || fail "B reaches A's game time only $((b_ms - a_ms)) ms later"
(cd "$fast" && "$engine_replay" --play "$work/a.session" --snap $((a_ms + 5))=a.png \
  --snap 100000000=a-end.png) || fail "session A did not replay"
(cd "$fast" && "$engine_replay" --play "$work/b.session" --snap $((a_ms + 5))=b-early.png \
  --snap $((b_ms + 5))=b.png) || fail "session B did not replay"
[ "$(png_frame "$fast/a.png")" = "$(png_frame "$fast/b.png")" ] ||
  fail "the frame of A at $a_ms ms differs from B's at $b_ms ms"
[ "$(png_frame "$fast/a.png")" != "$(png_frame "$fast/b-early.png")" ] ||
  fail "A's frame at $a_ms ms is B's at the same moment: Tab did nothing"
[ "$shown" = "$(png_frame "$fast/a-end.png")" ] ||
  fail "the replay of session A ends on another picture than the window's"
echo "controls window test passed"
