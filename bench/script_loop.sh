#!/usr/bin/env bash
# The same loop of 1,000,000 iterations, "x = x + i * 2" and "i = i + 1",
# written as a definition file for the engine and as a program for bc -l,
# mawk and Lua 5.4, each run once, side by side.
#   script_loop.sh SCRIPT_LOOP [ITERATIONS]
# SCRIPT_LOOP is bench/script_loop of the release build. Prints the seconds
# of each (the whole command: start, load, loop, output), checks that all
# four print the same sum and prints the ratios to Lua.
set -eu
loop=$1 n=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/loop.def" <<DEF
#map
    _expr x = 0
    _expr i = 0
    #while i < $n
        _expr x = x + i * 2
        _expr i = i + 1
    #endwhile
#end
DEF
printf 'x = 0; i = 0\nwhile (i < %d) { x = x + i * 2; i = i + 1 }\nx\n' "$n" >"$work/loop.bc"
printf 'BEGIN { x = 0; i = 0; while (i < %d) { x = x + i * 2; i = i + 1 }; printf "%%.0f\\n", x }\n' "$n" >"$work/loop.awk"
printf 'x = 0 i = 0\nwhile i < %d do x = x + i * 2 i = i + 1 end\nprint(string.format("%%d", x))\n' "$n" >"$work/loop.lua"

# Runs the command, keeps its output in $work/$1.out and prints its wall time in seconds.
seconds() {
  local name=$1 start end
  shift
  start=$(date +%s.%N)
  "$@" >"$work/$name.out"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN {printf "%.3f", e - s}'
}

engine_s=$(seconds engine "$loop" "$work/loop.def" x)
bc_s=$(seconds bc bc -l "$work/loop.bc")
mawk_s=$(seconds mawk mawk -f "$work/loop.awk")
lua_s=$(seconds lua lua5.4 "$work/loop.lua")

# The engine writes the sum with two decimals, the others as a whole number.
sum=$(sed 's/\.00$//' "$work/engine.out")
for other in bc mawk lua; do
  [ "$(cat "$work/$other.out")" = "$sum" ] || { echo "script_loop: $other gives $(cat "$work/$other.out"), the engine $sum" >&2; exit 1; }
done
awk -v e="$engine_s" -v b="$bc_s" -v m="$mawk_s" -v l="$lua_s" 'BEGIN {
  printf "engine: %.3f s\n", e
  printf "bc -l: %.3f s\n", b
  printf "mawk: %.3f s\n", m
  printf "lua5.4: %.3f s\n", l
  printf "the engine takes %.2f times as long as Lua, %.2f times mawk, %.2f times bc -l\n", e / l, e / m, e / b
}'
