#!/usr/bin/env bash
# The Linux archive of make dist as a player meets it: unpacked into a fresh
# folder that is then read-only, with the system's SDL libraries hidden from
# the loader (a mount namespace of the test's own), its start script opens
# the game's window, found by its title; F5 saves into the player's data
# folder ($XDG_DATA_HOME/engine/NAME), and a second start loads that save
# (--load 0, checked before the window opens). Every library the
# engine or a bundled library needs comes from the bundle, except the C
# library's, the window system's and the sound system's, and the loader
# takes every bundled library from the bundle.
#   linux_test.sh TARBALL NAME
set -u
tarball=$1
name=$2
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/../window/xvfb.sh"
export SDL_AUDIODRIVER=dummy

mkdir "$work/unpacked" "$work/data"
tar xzf "$tarball" -C "$work/unpacked" || fail "the archive does not unpack"
game=$work/unpacked/$name
[ -x "$game/$name" ] || fail "the archive has no start script $name/$name"
export XDG_DATA_HOME=$work/data

# What the desktop has of its own: the C library, the window system, the
# sound system.
system_library() {
  case "$1" in
    ld-linux* | linux-vdso* | libc.so* | libm.so* | libdl.so* | libpthread.so* | librt.so*) ;;
    libX* | libxcb* | libwayland-* | libxkbcommon* | libdrm.so* | libgbm.so* | libGL* | libEGL*) ;;
    libasound.so* | libpulse* | libjack.so* | libpipewire*) ;;
    *) return 1 ;;
  esac
}
# What the desktop's libraries need is the desktop's as well.
desktop=" "
while read -r lib _ path _; do
  system_library "$lib" && [ -f "$path" ] && desktop+="$(ldd "$path" | awk '{ printf "%s ", $1 }')"
done < <(ldd "$game/engine")
for file in "$game/engine" "$game"/lib/*; do
  for lib in $(patchelf --print-needed "$file"); do
    system_library "$lib" || [ -f "$game/lib/$lib" ] || [[ "$desktop" == *" $lib "* ]] ||
      fail "${file##*/} needs $lib, which is neither the desktop's nor in the bundle"
  done
done

# The system's SDL libraries, hidden from the loader inside the namespace.
hidden=()
for lib in libSDL2-2.0.so.0 libSDL2_mixer-2.0.so.0 libpng16.so.16; do
  path=$(ldconfig -p | awk -v lib="$lib" '$1 == lib && /x86-64/ { print $NF; exit }')
  [ -n "$path" ] && hidden+=("$path")
done
[ "${#hidden[@]}" -gt 0 ] || fail "the system's SDL libraries were not found to hide"

# Starts the game by its script, read-only and with the libraries hidden,
# with any further arguments, and waits for its window, named after the game.
start() {
  unshare -m bash -c '
    game=$1; shift
    mount --bind "$game" "$game" && mount -o remount,bind,ro "$game" "$game" || exit 97
    for lib in $HIDDEN; do mount --bind /dev/null "$lib" || exit 98; done
    cd "$game" && exec env LD_DEBUG=libs LD_DEBUG_OUTPUT="$LOADER" "./$NAME" "$@"
  ' start "$game" "$@" 2>"$work/stderr" &
  pid=$!
  poll 10 'kill -0 "$pid" 2>/dev/null || fail "the game ended before its window appeared: $(cat "$work/stderr")"
    window=$(xdotool search --name "^$name\$" 2>/dev/null | head -1); [ -n "$window" ]' ||
    fail "no window named $name appeared"
  xdotool windowfocus --sync "$window"
}
running() {
  local state
  state=$(ps -o stat= -p "$pid" 2>/dev/null)
  [ -n "$state" ] && [ "${state#Z}" = "$state" ]
}
quit() {
  xdotool keydown Escape
  poll 10 '! running'; local ended=$?
  xdotool keyup Escape
  [ "$ended" -eq 0 ] || fail "a held Escape did not end the game"
  wait "$pid" || fail "the game ended with status $?: $(cat "$work/stderr")"
}
export HIDDEN="${hidden[*]}" NAME=$name LOADER=$work/loader
data=$work/data/engine/$name

start
[ -f "$data/DEBUG.INF" ] || fail "no DEBUG.INF in the data folder $data"
xdotool keydown F5
poll 10 '[ -s "$data/SAVE0.SAV" ]' || fail "F5 wrote no SAVE0.SAV into $data"
xdotool keyup F5
quit
[ "$(stat -c %a "$data")" = 700 ] || fail "the data folder is open to others: $(stat -c %a "$data")"
[ -z "$(find "$game" -newer "$tarball" -name 'SAVE*' -o -newer "$tarball" -name DEBUG.INF)" ] ||
  fail "the game wrote into its own folder"

# Every library the loader took that the bundle holds came from the bundle.
loaded=$(sed -n 's/.*calling init: //p' "$work"/loader.* | sort -u)
[ -n "$loaded" ] || fail "the loader's report is empty"
for path in $loaded; do
  lib=${path##*/}
  if [ -f "$game/lib/$lib" ] && [ "$path" != "$(realpath "$game/lib/$lib")" ]; then
    fail "$lib was loaded from $path, not from the bundle"
  fi
done
echo "$loaded" | grep -q "^$game/lib/libSDL2-2.0.so.0\$" || fail "SDL did not come from the bundle"

# --load refuses a slot whose save does not load before the window opens.
start --load 0
quit
grep -q "SAVE0.SAV" "$work/stderr" && fail "the save was refused: $(cat "$work/stderr")"
echo "PASS"
exit 0
