#!/usr/bin/env bash
# Installs a build tree into a temporary prefix, stripped, and runs what was
# installed: the examples with the installed tarn, a game fused by the
# installed tarn-pack. Needs an X server.
#   tests/install/install-test.sh BUILD_FOLDER
set -euo pipefail
build="$1"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --strip > "$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"

for program in tarn tarn-pack; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing"
  readelf -S "$prefix/bin/$program" | grep -q '\.debug_info' && fail "bin/$program is not stripped"
  gzip -t "$prefix/share/man/man1/$program.1.gz" || fail "the man page of $program is missing"
done
docs="$prefix/share/doc/tarn"
for file in README.md gamecontrollerdb-LICENSE docs/getting-started.md docs/io.md examples/demo/main.lua examples/demo/assets.pak \
            examples/tilemap/main.lua examples/packed/game.pak examples/packed/source/main.lua; do
  [ -f "$docs/$file" ] || fail "share/doc/tarn/$file is missing"
done

cd "$prefix"
"$prefix/bin/tarn" --frames 30 --fixed-dt 0.02 --exit-on-error --screenshot shot.png "$docs/examples/tilemap"
[ -s shot.png ] || fail "the installed tarn wrote no screenshot"
out=$("$prefix/bin/tarn" --frames 2 --exit-on-error "$docs/examples/packed/game.pak" installed)
[ "$out" = "packed game: 17 live cells, installed" ] || fail "the packed example said: $out"
# The installed tarn-pack finds the installed tarn beside it.
"$prefix/bin/tarn-pack" fuse "$docs/examples/packed/game.pak" -o "$prefix/packed-game" > /dev/null
out=$("$prefix/packed-game" --frames 2 --exit-on-error fused)
[ "$out" = "packed game: 17 live cells, fused" ] || fail "the fused example said: $out"
echo "install test: installed and ran tarn and tarn-pack from $prefix"
