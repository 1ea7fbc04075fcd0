# Sourced by the window tests, with $work set to the test's own folder:
# fail and poll, an Xvfb server that answers on $DISPLAY, a folder of
# settings of the test's own, so that no player's controls file is read,
# and a desktop session's runtime folder: without one, SDL's Wayland
# library says so on standard error, which the tests read, whenever a
# loaded window system misses the engine's first knock and SDL tries
# Wayland before it asks the X server again.

fail() { echo "FAIL: $*"; exit 1; }
# Polls the command (a string to eval) every 0.1 s until it succeeds; false
# once the given number of seconds of real time have passed, however long
# the command itself takes.
poll() {
  local command=$2 end=$((SECONDS + $1))
  until eval "$command"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$work/display" 2>/dev/null &
poll 10 '[ -s "$work/display" ]' || fail "Xvfb did not start (is it installed?)"
export DISPLAY=":$(cat "$work/display")"
# The server has written its number; wait until it answers too.
poll 10 'xdotool getdisplaygeometry >/dev/null 2>&1' || fail "the display $DISPLAY does not answer"
export XDG_CONFIG_HOME="$work/config"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
