#!/usr/bin/env bash
# Checks a built tarn .deb: its control data, its contents, that Debian 12's
# archive can satisfy its dependencies, and that the unpacked programs run an
# example. The package is unpacked with dpkg -x into a scratch folder rather
# than installed, so the machine is left as it was. Needs an X server.
#   tests/install/deb-test.sh PACKAGE.deb
set -euo pipefail
package="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "deb test: $*" >&2; exit 1; }

info=$(dpkg-deb --info "$package")
for field in "Package: tarn" "Section: games" "Recommends: libgl1-mesa-dri"; do
  grep -q "^ $field" <<< "$info" || fail "the control data lacks '$field'"
done
depends=$(dpkg-deb --field "$package" Depends)
for library in libluajit-5.1-2 libsfml-window2.5 libsfml-system2.5 libx11-6 libstdc++6; do
  grep -q "$library" <<< "$depends" || fail "Depends lacks $library: $depends"
done

contents=$(dpkg-deb --contents "$package")
for file in ./usr/bin/tarn ./usr/bin/tarn-pack ./usr/share/man/man1/tarn.1.gz ./usr/share/man/man1/tarn-pack.1.gz \
            ./usr/share/doc/tarn/README.md ./usr/share/doc/tarn/docs/getting-started.md \
            ./usr/share/doc/tarn/examples/tilemap/main.lua ./usr/share/doc/tarn/examples/packed/game.pak; do
  grep -q " $file\$" <<< "$contents" || fail "$file is not in the package"
done

# Every dependency has a candidate in the configured Debian archive, and apt
# would install the package as it stands.
IFS=',' read -ra groups <<< "$depends"
for group in "${groups[@]}"; do
  found=no
  IFS='|' read -ra alternatives <<< "$group"
  for alternative in "${alternatives[@]}"; do
    name=$(awk '{print $1}' <<< "$alternative")
    policy=$(apt-cache policy "$name" 2>/dev/null)
    if grep -q 'Candidate: [0-9]' <<< "$policy"; then found=yes; fi
  done
  [ "$found" = yes ] || fail "no Debian package satisfies '$group'"
done
apt-get install --simulate --no-install-recommends "$(realpath "$package")" > "$scratch/apt.log" 2>&1 \
  || { cat "$scratch/apt.log"; fail "apt would not install the package"; }

dpkg -x "$package" "$scratch/root"
readelf -S "$scratch/root/usr/bin/tarn" | grep -q '\.debug_info' && fail "usr/bin/tarn is not stripped"
examples="$scratch/root/usr/share/doc/tarn/examples"
"$scratch/root/usr/bin/tarn" --frames 30 --fixed-dt 0.02 --exit-on-error "$examples/tilemap"
out=$("$scratch/root/usr/bin/tarn" --frames 2 --exit-on-error "$examples/packed/game.pak" deb)
[ "$out" = "packed game: 17 live cells, deb" ] || fail "the packed example said: $out"
echo "deb test: $(basename "$package") is complete, installable, and its tarn runs the examples"
