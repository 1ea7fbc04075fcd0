#!/usr/bin/env bash
# The window backend heard through SDL's disk audio driver, which writes the
# mixed output (16-bit stereo at 44,100 a second) to a file: a loud effect
# played on arrival shows in it above the quiet tune, a press of M leaves
# over a second of silence, and a second press brings the tune back. With
# no sound device the game plays on silently, and says so once.
#   sound_test.sh ENGINE SYNTH GAME_DATA
set -u
engine=$1
synth=$2
game_data=$3
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/xvfb.sh"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw"

# The smallest world, with a tune of square waves at a quarter of full
# scale and an effect at a half: the effect's samples are the only ones
# above a quarter.
game="$work/game"
mkdir "$game"
cp "$(dirname "$0")"/../shell/world/* "$game/"
cp "$game_data/FONT.BIN" "$game/"
printf 'rate 44100\ntempo 60\nvoice v square 25 0 0 100 0\nnotes v c5:1\n' >"$work/tune.txt"
printf 'rate 44100\ntempo 60\nvoice v square 50 0 0 100 0\nnotes v a4:1/2\n' >"$work/beep.txt"
"$synth" "$work/tune.txt" "$game/TUNE.WAV" || fail "synth could not render the tune"
"$synth" "$work/beep.txt" "$game/BEEP.WAV" || fail "synth could not render the effect"
cat >"$game/MAP1.DEF" <<'MAP'
#map
    Width 20
    Height 13
    Music "TUNE.WAV"
    #on_enter
        _expr played = PlaySound("BEEP.WAV")
    #end
#end
MAP

# Starts the engine in the game and waits for its window.
start() {
  (cd "$game" && exec "$engine") 2>"$work/stderr" &
  pid=$!
  poll 10 'window=$(xdotool search --name "^game\$" 2>/dev/null | head -1); [ -n "$window" ]' ||
    fail "no window appeared: $(cat "$work/stderr")"
  xdotool windowfocus --sync "$window"
}
# Ends it with a held Escape; its status must be 0.
stop() {
  xdotool keydown Escape
  poll 10 '! kill -0 "$pid" 2>/dev/null' || fail "Escape did not end the engine"
  xdotool keyup Escape
  wait "$pid" || fail "the engine ended with status $?: $(cat "$work/stderr")"
}

# What the driver has written: the bytes so far, whole frames of 4 bytes
# (two 16-bit channels), and from byte FROM on each frame's louder channel,
# one a line.
written() { local size; size=$(stat -c %s "$work/out.raw" 2>/dev/null || echo 0); echo $((size / 4 * 4)); }
levels_from() {
  tail -c +$(($1 + 1)) "$work/out.raw" 2>/dev/null | od -An -v -t d2 -w4 |
    awk '{ v = ($1 < 0 ? -$1 : $1); w = ($2 < 0 ? -$2 : $2); print (w > v ? w : v) }'
}
# Whether a frame from byte FROM on is above LEVEL; whether the last FRAMES
# frames written are silent.
above_since() { levels_from "$1" | awk -v level="$2" '$1 > level { found = 1; exit } END { exit !found }'; }
silent_end() { levels_from "$1" | awk -v need="$2" '{ run = ($1 == 0 ? run + 1 : 0) } END { exit !(run >= need) }'; }

# Two more frames: F12 tapped twice, each tap waited for as the picture it
# writes in the game's folder. The frame that writes the second picture has
# looked at every key sent before the first tap.
shots=0
two_frames() {
  local tap name
  for tap in 1 2; do
    shots=$((shots + 1))
    name=$(printf 'SHOT%04d.PNG' "$shots")
    xdotool key F12
    poll 20 "[ -e \"\$game/$name\" ]" || fail "F12 wrote no $name within 20 s: $(cat "$work/stderr")"
  done
}

# M is looked at once a frame: each press is held until the sound shows
# that it was seen (SDL takes the X server's repeats for the held key), and
# its release is seen before the next press.
start
poll 20 'above_since 0 12000' || fail "the effect was not heard within 20 s"
mark=$(written)
xdotool keydown m
poll 20 'silent_end $mark 44100' || fail "M did not silence the sound for a second within 20 s"
xdotool keyup m
two_frames
mark=$(written)
xdotool keydown m
poll 20 'above_since $mark 0' || fail "the second M did not bring the sound back within 20 s"
xdotool keyup m
stop
[ -s "$work/out.raw" ] || fail "the disk audio driver wrote nothing: $(cat "$work/stderr")"

# Each frame's louder channel, then: the loudest frame, the longest run of
# silent frames after the first sound, and whether sound came after it.
od -An -v -t d2 -w4 "$work/out.raw" | awk '
  { v = ($1 < 0 ? -$1 : $1); w = ($2 < 0 ? -$2 : $2); if (w > v) v = w
    if (v > loudest) loudest = v
    if (v == 0) { if (heard) run++ } else { if (run > longest) longest = run; run = 0; heard = 1; after = (longest > 0) } }
  END { print loudest, longest, after }' >"$work/figures"
read -r loudest longest after <"$work/figures"
[ "$loudest" -gt 12000 ] || fail "the effect was not heard: the loudest sample is $loudest"
[ "$longest" -ge 44100 ] || fail "M did not silence the sound for a second: the longest silence is $longest frames"
[ "$after" -eq 1 ] || fail "the second M did not bring the sound back"

# A driver that is not there: silence, one line, and a game that goes on.
SDL_AUDIODRIVER=none-such start
poll 20 'grep -q "^engine: no sound device" "$work/stderr"' ||
  fail "without a device the engine did not say so within 20 s: $(cat "$work/stderr")"
# M held over two frames, so that it was seen before Escape.
xdotool keydown m
two_frames
xdotool keyup m
stop
[ "$(grep -c . "$work/stderr")" -eq 1 ] && grep -q "^engine: no sound device (.*): the game plays silently$" "$work/stderr" ||
  fail "without a device the engine said: $(cat "$work/stderr")"
echo "ok: loudest sample $loudest, silence of $longest frames after M"
