#!/usr/bin/env bash
# The language of the environment in a real window under Xvfb: a game with
# a German translation (lang/de/) shows it when LANG, LC_ALL or LANGUAGE
# asks for German, as gettext reads them, and its own files when the
# locale is C or asks for a language the game lacks. The session recorded
# notes the language; replayed headless it shows the window's last picture,
# and so does a copy of the game with the German files over the originals.
#   language_test.sh ENGINE GAME_DATA ENGINE_REPLAY
set -u
engine=$1
game_data=$2
engine_replay=$3
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/xvfb.sh"
export SDL_AUDIODRIVER=dummy

mkdir -p "$work/game/lang/de" "$work/copied"
cp "$(dirname "$0")"/../shell/world/* "$work/game/"
# The bundled game's font, skin and palette, so that the text shows.
cp "$game_data/FONT.BIN" "$game_data/SKIN.SKN" "$game_data/SKIN.PCX" "$game_data/TILES1.PCX" "$work/game/"
printf '#node main\n\\Guten Tag, sch\x94ne Gr\x81\xE1\x65.\n#end\n' >"$work/game/lang/de/WHAT.TLK"
cp "$work/game"/* "$work/copied/" 2>/dev/null
cp "$work/game/lang/de/WHAT.TLK" "$work/copied/"

picture() { import -window "$window" rgb:- 2>/dev/null | md5sum; }
keeps_still() {
  poll 10 'local before=$(picture); sleep 0.2; [ "$before" = "$(picture)" ]' || fail "$1"
}

# Plays the game in the window with the environment given (env arguments),
# opens the conversation and waits until it keeps still, then ends; the
# session is recorded in $work/$1.session, the last picture (square
# pixels) in $work/$1.rgb.
play() {
  local name=$1
  shift
  (cd "$work/game" && exec env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG "$@" \
    "$engine" --record "$work/$name.session") 2>"$work/stderr" &
  pid=$!
  poll 10 'window=$(xdotool search --name "^game$" 2>/dev/null | head -1); [ -n "$window" ]' ||
    fail "no window appeared: $(cat "$work/stderr")"
  xdotool windowfocus --sync "$window"
  poll 10 'map=$(picture); [ "$map" = "$(picture)" ]' || fail "the map does not keep still"
  xdotool keydown space
  poll 10 '[ "$(picture)" != "$map" ]' || fail "Space opened no conversation"
  keeps_still "the conversation does not keep still"
  xdotool keyup space
  xdotool key F10
  keeps_still "the conversation with square pixels does not keep still"
  import -window "$window" -depth 8 rgb:"$work/$name.rgb" 2>/dev/null
  kill -TERM "$pid"
  wait "$pid" || fail "the engine ended with status $?"
}
shown() {
  convert -size 960x720 -depth 8 rgb:"$work/$1.rgb" -crop 960x600+0+60 +repage \
    -sample 320x200! rgb:- | md5sum
}
# The last frame of a session replayed headless in a folder.
replayed() {
  (cd "$work/$2" && "$engine_replay" --play "$work/$1.session" --snap 100000000="$work/$1.png") ||
    fail "the session $1 did not replay in $2"
  convert "$work/$1.png" -depth 8 rgb:- | md5sum
}
language_line() { sed -n 3p "$work/$1.session"; }

play lang LANG=de_DE.UTF-8
[ "$(language_line lang)" = "language de" ] || fail "the session notes $(language_line lang)"
german=$(shown lang)
[ "$german" = "$(replayed lang game)" ] || fail "the replay differs from the window's German page"
[ "$german" = "$(replayed lang copied)" ] ||
  fail "the German page differs from the game with the German files copied over"

play language LANGUAGE=fr:de LC_MESSAGES=en_GB.UTF-8 LANG=it_IT
[ "$(shown language)" = "$german" ] || fail "LANGUAGE=fr:de did not choose German"
play all LC_ALL=de_AT LANG=en_US.UTF-8
[ "$(shown all)" = "$german" ] || fail "LC_ALL=de_AT did not choose German"

play c LANGUAGE=de LANG=C
[ "$(shown c)" != "$german" ] || fail "the C locale chose German"
case "$(language_line c)" in language*) fail "the C locale's session notes a language";; esac
play french LANG=fr_FR.UTF-8
[ "$(shown french)" = "$(shown c)" ] || fail "a language the game lacks did not give its own files"
echo "language window test passed"
