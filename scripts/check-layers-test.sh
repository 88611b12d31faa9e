#!/usr/bin/env bash
# Tests scripts/check-layers.sh on a copy of the tracked tree: the clean copy
# passes, and each wrong include planted in it (one at a time) fails the
# check, which names the planted line; so do a folder the layer table does not
# know, and a layer the docs do not name.
set -uo pipefail
cd "$(dirname "$0")/.."

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
git ls-files -z src tools scripts docs | xargs -0 cp --parents -t "$copy" || exit 1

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
plant "a module includes SFML" src/Audio/Audio.cpp '#include <SFML/Audio/Sound.hpp>'
plant "the engine's window includes SFML" src/Core/Window/Window.cpp '#include <SFML/Window/Window.hpp>'
plant "a module includes the desktop platform's own header" src/Input/Input.cpp '#include "DesktopEvents.h"'
plant "the platform seam includes SFML" src/Platform/PlatformWindow.h '#include <SFML/Window/Event.hpp>'

# unlisted WHAT FILE CONTENT: adds a file the table or the docs do not know
# of, runs the check, removes it.
unlisted() {
  local what="$1" file="$2" content="$3"
  mkdir -p "$(dirname "$copy/$file")"
  echo "$content" > "$copy/$file"
  if output=$(bash "$copy/scripts/check-layers.sh" "$copy" 2>&1); then
    echo "not caught: $what ($file)"
    status=1
  else
    echo "caught: $what"
  fi
  rm "$copy/$file"
}
unlisted "a folder with no row" src/Graphics/Shaders/Shader.cpp '#include <string>'

# row WHAT ROW [FILE]: adds a row to the layer table (and the file), runs the
# check, puts both back.
row() {
  local what="$1" line="$2" file="${3:-}"
  cp "$copy/src/layers.txt" "$copy/src/layers.txt.clean"
  echo "$line" >> "$copy/src/layers.txt"
  if [ -n "$file" ]; then
    mkdir -p "$(dirname "$copy/$file")"
    echo '#include <string>' > "$copy/$file"
  fi
  if output=$(bash "$copy/scripts/check-layers.sh" "$copy" 2>&1); then
    echo "not caught: $what ($line)"
    status=1
  else
    echo "caught: $what"
  fi
  mv "$copy/src/layers.txt.clean" "$copy/src/layers.txt"
  [ -z "$file" ] || rm "$copy/$file"
}
row "a layer the docs do not name" "src/Graphics/Shaders tarn_shaders" src/Graphics/Shaders/Shader.cpp
row "a row whose folder holds no sources" "src/Audio/Mixer tarn_mixer"

[ "$status" -eq 0 ] && echo "layer check: the clean tree passes and every planted mistake fails it"
exit "$status"
