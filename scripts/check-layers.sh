#!/usr/bin/env bash
# Keeps every layer's includes to what it may see (docs/architecture.md).
#   scripts/check-layers.sh [ROOT]   (ROOT: the source tree, by default this one)
# Each folder of src/ and tools/ is one build target; the layer table
# (src/layers.txt) names the project folders and the system libraries each
# may include (its own folder always). A quoted include names a header by its
# bare file name and resolves to the folder that holds it; "../" and any
# other path that leaves the including file's folder is refused, as is a
# name no project header has.
# System headers outside the named libraries (the standard library, POSIX)
# are open to every layer.
# Every row's folder must hold sources and be named in docs/architecture.md,
# so that the tree, the table and the docs agree.
# Prints each offending line and exits 1 when there is one.
set -uo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root" || exit 1

# The layer table (src/layers.txt): folder, target, then what the folder may
# include: project folders, then system libraries. The target column is the
# build's, not the check's.
table=$(grep -v '^[[:space:]]*#' src/layers.txt | awk 'NF { $2 = ""; print }') || exit 1

sources=$(find src tools -type f \( -name '*.h' -o -name '*.cpp' \) | LC_ALL=C sort)
headers=$(echo "$sources" | grep '\.h$')
# file:line:text of every include line
includes=$(echo "$sources" | xargs grep -HnE '^[[:space:]]*#[[:space:]]*include' /dev/null)

status=0
docs=$(cat docs/architecture.md 2>/dev/null)
while read -r folder _; do
  [ -n "$folder" ] || continue
  if ! grep -q "^$folder/[^/]*\$" <<< "$sources"; then
    echo "$folder: has a row in src/layers.txt but holds no sources"
    status=1
  fi
  # Named as itself, not as the start of a longer path.
  if ! grep -qE "(^|[^[:alnum:]/])$folder([^[:alnum:]/]|/[^[:alnum:]]|\$)" <<< "$docs"; then
    echo "$folder: docs/architecture.md does not name it"
    status=1
  fi
done <<< "$table"

awk -v table="$table" -v headers="$headers" '
function fail(where, text, why) {
  printf "%s: %s\n    %s\n", where, text, why
  failed = 1
}
# The system library a <header> belongs to, or "" for the standard library and POSIX.
function library(name) {
  if (name ~ /^(lua\.hpp|lua\.h|lauxlib\.h|lualib\.h|luaconf\.h)$/) return "lua"
  if (name ~ /^GL\// || name == "SFML/OpenGL.hpp") return "gl"
  if (name ~ /^SFML\/Audio/) return "sfml-audio"
  if (name ~ /^SFML\/Window/) return "sfml-window"
  if (name ~ /^SFML\//) return "sfml-system"
  if (name ~ /^X11\//) return "x11"
  if (name ~ /^AL\//) return "openal"
  if (name ~ /^stb_[a-z_]*\.h$/ || name ~ /^stb\//) return "stb"
  return ""
}
function folder_of(path) {
  return path ~ /\// ? substr(path, 1, match(path, /\/[^\/]*$/) - 1) : "."
}
# The path from folder to relative, or "" when it climbs out of folder.
function inside(folder, relative,    parts, n, i, out) {
  if (relative ~ /^\//) return ""
  n = split(relative, parts, "/")
  out = folder
  for (i = 1; i <= n; i++) {
    if (parts[i] == "..") return ""
    if (parts[i] == "." || parts[i] == "") continue
    out = out "/" parts[i]
  }
  return out
}
BEGIN {
  n = split(table, rows, "\n")
  for (i = 1; i <= n; i++) {
    m = split(rows[i], cells, /[ \t]+/)
    if (m == 0 || cells[1] == "") continue
    known[cells[1]] = 1
    for (j = 2; j <= m; j++) allowed[cells[1], cells[j]] = 1
  }
  n = split(headers, list, "\n")
  for (i = 1; i <= n; i++) {
    if (list[i] == "") continue
    isHeader[list[i]] = 1
    name = list[i]; sub(/.*\//, "", name)
    folder = folder_of(list[i])
    if (name in home && home[name] != folder)
      fail(list[i], "(header)", "another header has this name: " home[name] "/" name " (bare-name includes need one)")
    home[name] = folder
  }
}
{
  file = $0; sub(/:.*/, "", file)
  rest = substr($0, length(file) + 2)
  lineNo = rest; sub(/:.*/, "", lineNo)
  text = substr(rest, length(lineNo) + 2)
  where = file ":" lineNo
  folder = folder_of(file)
  if (!(folder in known)) {
    if (!(folder in reported)) fail(file, "(folder)", folder " has no row in the layer table, src/layers.txt")
    reported[folder] = 1
    next
  }
  if (!match(text, /["<][^">]*[">]/)) { fail(where, text, "an include this check cannot read"); next }
  quote = substr(text, RSTART, 1)
  name = substr(text, RSTART + 1, RLENGTH - 2)
  target = ""
  if (quote == "\"" || (name !~ /\// && name in home)) {
    if (name ~ /\//) {
      path = inside(folder, name)
      if (path == "") { fail(where, text, "leaves its own folder: include headers by their bare file name"); next }
      if (!(path in isHeader)) { fail(where, text, "names no project header"); next }
      target = folder_of(path)
    } else if (name in home) {
      target = home[name]
    } else {
      fail(where, text, "names no project header (system headers go in <>)")
      next
    }
    if (target != folder && !allowed[folder, target])
      fail(where, text, folder " may not include " target)
  } else {
    lib = library(name)
    if (lib != "" && !allowed[folder, lib])
      fail(where, text, folder " may not include " lib)
  }
}
END {
  if (failed) exit 1
}
' <<< "$includes" || status=1
[ "$status" -eq 0 ] && echo "layers: every include is where it belongs"
exit "$status"
