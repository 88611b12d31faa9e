#!/usr/bin/env bash
# Installs what building and running Tarn need (not the test toolchain),
# builds tarn and tarn-pack, runs the demo game and says where the programs
# are. Without a display the demo runs a few seconds' worth of frames under
# Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build --target tarn --target tarn-pack --target example_demo
status=0
if [ -n "${DISPLAY:-}" ]; then
  ./build/tarn build/examples/demo || status=$?
else
  echo "No display: running 300 frames of the demo under Xvfb."
  xvfb-run -a -s "-screen 0 1024x768x24" ./build/tarn --frames 300 build/examples/demo || status=$?
fi
echo
echo "The programs:"
echo "  $PWD/build/tarn"
echo "  $PWD/build/tarn-pack"
echo "To run them by name, put their folder on the PATH (docs/getting-started.md):"
echo "  export PATH=\"$PWD/build:\$PATH\""
exit "$status"
