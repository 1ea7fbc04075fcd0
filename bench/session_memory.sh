#!/usr/bin/env bash
# The memory engine-replay takes to play a large recorded session, which it
# reads as it plays. The session is a recording of the bundled game into
# its first conversation, with Enter held down on the page, followed by MB
# megabytes of pumps that deliver Ctrl while the page waits for Enter to be
# let go; the replay plays every one of them to the end.
#   session_memory.sh BUILD_DIR MB
# Prints the session's size and the replay's peak resident size.
set -euo pipefail
build=$1 mb=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/game/data" "$work/game"
cd "$work/game"
printf '500 down 57\n2000 down 28\n' >"$work/keys"  # Space opens the conversation, Enter stays down
"$build/tools/engine-replay" --keys "$work/keys" --record "$work/start" --until 3000
awk '{print} /^R 1C$/ {exit}' "$work/start" >"$work/session"  # up to Enter's press
head -n $((mb * 1048576 / 5)) < <(yes 'P 1D') >>"$work/session"
/usr/bin/time -f '%M' -o "$work/rss" "$build/tools/engine-replay" --play "$work/session" --hash \
  >"$work/hash"
echo "session: $(($(stat -c %s "$work/session") >> 20)) MB"
echo "peak: $(($(tail -1 "$work/rss") / 1024)) MB"
