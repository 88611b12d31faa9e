#!/usr/bin/env bash
# Installs what Tarn needs, builds it, and runs the demo game. Without a
# display the demo runs a few seconds' worth of frames under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build --target tarn --target example_demo
if [ -n "${DISPLAY:-}" ]; then
  exec ./build/tarn build/examples/demo
else
  echo "No display: running 300 frames of the demo under Xvfb."
  exec xvfb-run -a -s "-screen 0 1024x768x24" ./build/tarn --frames 300 build/examples/demo
fi
