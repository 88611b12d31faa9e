#!/usr/bin/env bash
# Tests scripts/check-layers.sh on a copy of the tracked tree: the clean copy
# passes, and each wrong include planted in it (one at a time) fails the
# check, which names the planted line.
set -uo pipefail
cd "$(dirname "$0")/.."

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
git ls-files -z src tools scripts | xargs -0 cp --parents -t "$copy" || exit 1

status=0
if ! output=$(bash "$copy/scripts/check-layers.sh" "$copy" 2>&1); then
  echo "the clean tree fails the layer check:"
  echo "$output"
  status=1
fi

# plant WHAT FILE INCLUDE: appends the include to the file, runs the check,
# puts the file back.
plant() {
  local what="$1" file="$2" include="$3"
  cp "$copy/$file" "$copy/$file.clean"
  echo "$include" >> "$copy/$file"
  local line
  line=$(wc -l < "$copy/$file")
  if output=$(bash "$copy/scripts/check-layers.sh" "$copy" 2>&1); then
    echo "not caught: $what ($file: $include)"
    status=1
  elif ! grep -qF "$file:$line: $include" <<< "$output"; then
    echo "caught, but the planted line is not named: $what"
    echo "$output"
    status=1
  else
    echo "caught: $what"
  fi
  mv "$copy/$file.clean" "$copy/$file"
}

plant "the path search includes the AI module" src/AI/Paths/Pathfinder.cpp '#include "AI.h"'
plant "the files layer includes the AI module" src/IO/Files/Archive.cpp '#include "AI.h"'
plant "font baking includes OpenGL" src/Graphics/Fonts/FontBaker.cpp '#include <GL/gl.h>'
plant "a module includes a sibling module" src/AI/AI.cpp '#include "Graphics.h"'
plant "an include climbs out of its folder" src/IO/IO.cpp '#include "../Core/Script/Binding.h"'
plant "a path that goes down, then climbs out" src/IO/IO.cpp '#include "Files/../../Core/Base/Exceptions.h"'
plant "a name no project header has" src/IO/IO.cpp '#include "lua.hpp"'

[ "$status" -eq 0 ] && echo "layer check: the clean tree passes and every planted include fails it"
exit "$status"
