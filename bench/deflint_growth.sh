#!/usr/bin/env bash
# deflint over a game folder grown by one kind of large input, to show how
# its time grows with the input: run it at N and at 2N and compare.
#   deflint_growth.sh DEFLINT STARTER KIND N
# STARTER is the starter game's folder, copied and grown by KIND:
#   exits    MAP1.DEF holds N exits to MAP1.DEF itself, each spelling it
#            differently ("d1/../MAP1.DEF", "d2/../MAP1.DEF", ...)
#   nodes    WHAT.TLK holds N nodes, each jumping to the next without
#            showing a line, the last one showing a line
#   gotomap  WHAT.TLK holds N nodes, each sending the player to a place of
#            MAP1.DEF with GoToMap, the map spelled differently each time
#   while    MAP1.DEF holds N exits to itself, and its "#map" block a
#            "#while" whose condition never changes, which the engine's
#            walk never leaves (deflint ends it with its walk budget)
# Prints "deflint: SECONDS s for N KIND" for one run, and fails when
# deflint does not answer as a finished check does (status 0 or 1).
set -eu
deflint=$1 starter=$2 kind=$3 n=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game=$work/game
cp -r "$starter" "$game"

# The starter's MAP1.DEF with the lines of the file given inserted before
# the "#map" block's closer (the file's last line).
grow_map() {
  head -n -1 "$game/MAP1.DEF" >"$work/map"
  cat "$1" >>"$work/map"
  echo "#end" >>"$work/map"
  mv "$work/map" "$game/MAP1.DEF"
}

# Folders d1 ... dN, so that each spelling through one of them names a file.
spelling_folders() { (cd "$game" && seq -f 'd%.0f' "$n" | xargs mkdir); }

case $kind in
  exits | while)
    spelling_folders
    awk -v n="$n" 'BEGIN { for (i = 1; i <= n; i++)
      printf "    #exit\n        X %d\n        Map \"d%d/../MAP1.DEF\"\n        ToX 16\n        ToY 16\n    #end\n", i % 20 * 16, i }' >"$work/lines"
    if [ "$kind" = while ]; then printf '    #while 1\n    #endwhile\n' >>"$work/lines"; fi
    grow_map "$work/lines"
    ;;
  nodes)
    awk -v n="$n" 'BEGIN { printf "#node main\ncallnode n1\n#end\n"
      for (i = 1; i < n; i++) printf "#node n%d\ncallnode n%d\n#end\n", i, i + 1
      printf "#node n%d\n\\The end.\nendconv\n#end\n", n }' >"$game/WHAT.TLK"
    ;;
  gotomap)
    spelling_folders
    awk -v n="$n" 'BEGIN { printf "#node main\n\\Off you go.\nendconv\n#end\n"
      for (i = 1; i <= n; i++)
        printf "#node n%d\n_expr GoToMap(\"d%d/../MAP1.DEF\", %d, 16, 1)\nendconv\n#end\n", i, i, i % 20 * 16 }' >"$game/WHAT.TLK"
    ;;
  *) echo "deflint_growth.sh: no kind $kind" >&2; exit 2 ;;
esac

start=$(date +%s%N)
status=0
"$deflint" "$game" >"$work/out" 2>&1 || status=$?
end=$(date +%s%N)
if [ "$status" -gt 1 ]; then
  echo "deflint_growth.sh: deflint ended with status $status: $(head -3 "$work/out")" >&2
  exit 1
fi
awk -v t=$(( end - start )) -v n="$n" -v k="$kind" 'BEGIN { printf "deflint: %.4f s for %d %s\n", t / 1e9, n, k }'
