#!/usr/bin/env bash
# Keeps every layer's includes to what it may see (docs/architecture.md):
# Lua only in the script base and the modules' *Bindings.cpp files; OpenGL,
# SFML and X only in the window, the game shell and the modules that draw,
# play or read devices; no Core file below the game shell includes a module.
# Prints each offending line and exits 1 when there is one.
set -uo pipefail
cd "$(dirname "$0")/.."

lua='#include <(lua\.hpp|lua\.h|lauxlib\.h|lualib\.h)>'
platform='#include <(GL/|SFML/|X11/|AL/)'
modules='#include "(Graphics|IO|AI|Audio|Input)/'

# The files that must not match: everything under src except the allowed ones.
files_except() {
  git ls-files 'src/*.h' 'src/*.cpp' | grep -Ev "$1"
}

status=0
# check WHAT PATTERN ALLOWED-FILES [ALLOWED-INCLUDES]
check() {
  local what="$1" pattern="$2" allowed="$3" allowedIncludes="${4:-^$}"
  local hits
  hits=$(files_except "$allowed" | xargs grep -HnE "$pattern" 2>/dev/null | grep -Ev "$allowedIncludes")
  if [ -n "$hits" ]; then
    echo "$what:"
    echo "$hits"
    status=1
  fi
}

check "Lua outside the script base and the bindings" "$lua" \
  '^src/Core/(Binding|LuaState|CoreBindings)\.(h|cpp)$|Bindings\.cpp$'
check "OpenGL, SFML or X below the window and outside the modules that need them" "$platform" \
  '^src/(Graphics|Audio|Input)/|^src/Core/(Window|FrameCapture|Game|ScriptedGame|ErrorScreen)\.(h|cpp)$|^src/main\.cpp$'
check "a Core file below the game shell includes a module" "$modules" \
  '^src/(Graphics|IO|AI|Audio|Input)/|^src/Core/(Game|GameLocation|ScriptedGame|ErrorScreen)\.(h|cpp)$|^src/main\.cpp$'
# (the exception types are plain standard-library classes)
check "the files and path-search layers include something above the standard library" '#include "(Core|Graphics|Audio|Input)/' \
  '^src/(Core|Graphics|Audio|Input)/|^src/main\.cpp$|^src/IO/IO(Bindings)?\.(h|cpp)$|^src/AI/AI(Bindings)?\.(h|cpp)$' \
  '"Core/Exceptions\.h"'

[ "$status" -eq 0 ] && echo "layers: every include is where it belongs"
exit "$status"
