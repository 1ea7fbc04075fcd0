# The name a game goes by in the files made for players (the page's title
# and storage, the archives of make dist), for the scripts that source it.

# The name made fit for file names, HTML and a storage path: letters,
# digits, - _ . and space are kept, every other byte becomes _.
safe_name() {
  LC_ALL=C printf '%s' "$1" | LC_ALL=C tr -c 'A-Za-z0-9 _.-' '_'
}

# The "Title" of the first "#map" block of the game folder's MAP1.DEF,
# trimmed and unquoted; nothing when it has none.
game_title() {
  LC_ALL=C awk '
    { sub(/\r$/, ""); sub(/\/\/.*/, "") }
    $1 == "#map" && depth == 0 { inmap = 1 }
    inmap && $1 == "Title" {
      sub(/^[ \t]*Title[ \t]*/, ""); sub(/[ \t]+$/, "")
      if ($0 ~ /^".*"$/) $0 = substr($0, 2, length($0) - 2)
      if ($0 != "") { print; exit }
    }
    $1 == "#end" && inmap { exit }
  ' "$1/MAP1.DEF"
}
