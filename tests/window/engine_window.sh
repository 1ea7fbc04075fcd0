# Sourced by the window tests that drive the engine's window, after
# xvfb.sh, with $engine and $work set: start it and wait for its window,
# look at what the window shows, and tell whether the engine still runs.

# Starts the engine in a folder, with any further arguments, and waits for
# its window, named as $title says (the folder's name unless set); its
# standard error goes to $work/stderr.
start() {
  local folder=$1
  shift
  (cd "$folder" && exec "$engine" "$@") 2>"$work/stderr" &
  pid=$!
  local name=${title:-$(basename "$folder")}
  poll 10 'kill -0 "$pid" 2>/dev/null || fail "the engine ended before its window appeared: $(cat "$work/stderr")"
    window=$(xdotool search --name "^$name\$" 2>/dev/null | head -1); [ -n "$window" ]' ||
    fail "no window named $name appeared"
  poll 10 '[ "$(size)" = "960x720" ]' || fail "window is $(size), expected 960x720 (320x200 at 3x, 4:3)"
}
size() { xdotool getwindowgeometry "$window" 2>/dev/null | awk '/Geometry/ {print $2}'; }
# A digest of what the window shows now.
picture() { import -window "$window" rgb:- 2>/dev/null | md5sum; }
# Polls until the window's picture keeps still.
keeps_still() {
  poll 10 'local before=$(picture); sleep 0.2; [ "$before" = "$(picture)" ]' || fail "$1"
}
running() {
  local state
  state=$(ps -o stat= -p "$pid" 2>/dev/null)
  [ -n "$state" ] && [ "${state#Z}" = "$state" ]
}
# A digest of the frame the window shows with square pixels (after F10: 3
# by 3 screen pixels each, below a border of 60 rows), sampled once per
# frame pixel; and of a frame in a PNG file, to compare with it.
shown_frame() {
  import -window "$window" -depth 8 rgb:"$work/window.rgb" 2>/dev/null
  convert -size 960x720 -depth 8 rgb:"$work/window.rgb" -crop 960x600+0+60 +repage \
    -sample 320x200! rgb:- | md5sum
}
png_frame() { convert "$1" -depth 8 rgb:- | md5sum; }
# Opens the conversation of Space and, once its picture keeps still, shows
# it with square pixels (F10); sets $shown to the digest of that frame.
show_conversation() {
  xdotool keydown space
  keeps_still "the conversation does not keep still"
  xdotool keyup space
  xdotool key F10
  keeps_still "the conversation with square pixels does not keep still"
  shown=$(shown_frame)
}
