#!/usr/bin/env bash
# Installs what Tarn needs, builds it twice (plain, and with AddressSanitizer +
# UndefinedBehaviorSanitizer) and runs every test of both builds under Xvfb,
# runs every test that goes through Lua once more on the other Lua runtime,
# builds and checks the Debian package, runs the path-finding tests under
# ThreadSanitizer, then fuzzes the archive reader, the image decoder, the
# font baker, the gamepad mapping parser, the sound decoder, text layout,
# bitmap fonts cut from pictures, the developer-mode hand-over of kept data
# and the input recording parser, and builds the web build and runs its tests
# in node and Chromium.
# Each of those is one step; the command ends with one "steps: N passed,
# N failed" line, and exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests || exit 1

bash scripts/build.sh build -DTARN_WARNINGS_AS_ERRORS=ON || exit 1
bash scripts/build.sh build-asan -DTARN_SANITIZE=ON -DTARN_BENCHMARKS=OFF -DTARN_WARNINGS_AS_ERRORS=ON || exit 1
# The other Lua runtime (PUC Lua 5.1): only the programs whose tests run Lua.
bash scripts/build.sh build-lua5.1 -DTARN_LUA=lua5.1 -DTARN_BENCHMARKS=OFF -DTARN_WARNINGS_AS_ERRORS=ON \
  --target tarn_script_tests --target tarn_input_tests --target tarn_game_tests || exit 1

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

passed=0
failed=0
failures=()
# step NAME COMMAND...: runs one step; it passes when the command succeeds.
step() {
  local name="$1"
  shift
  echo "== $name"
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "== failed: $name"
    failed=$((failed + 1))
    failures+=("$name")
  fi
}

# suite FOLDER [ctest selection...]: the tests of a build tree under Xvfb,
# logged to FOLDER/ctest[selection].log too.
suite() {
  local folder="$1"
  shift
  xvfb-run -a -s "-screen 0 1024x768x24" \
    bash -c 'folder="$1"; shift; glxinfo -B 2>/dev/null | grep -m1 "OpenGL renderer" || true;
             ctest --test-dir "$folder" --output-on-failure --timeout 300 -j2 "$@"' _ "$folder" "$@" 2>&1 |
    tee "$folder/ctest${1:+$1}.log"
}

# Mesa unloads its driver before the leak check runs, so leaks inside it cannot
# be told from ours by name: tests that open a window run without leak
# detection (every other sanitizer check stays on).
asan_display_suite() { ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" suite build-asan -L display; }

# Formatting is automatic: the sources must be as clang-format leaves them.
formatting() {
  clang-format-14 --dry-run --Werror $(git ls-files '*.cpp' '*.h' 2>/dev/null ||
    find src tests tools bench -name '*.cpp' -o -name '*.h') ||
    { echo "run: clang-format-14 -i \$(git ls-files '*.cpp' '*.h')"; return 1; }
}

# Each layer includes only what it may see; the check catches planted wrong includes.
layers() { bash scripts/check-layers.sh && bash scripts/check-layers-test.sh; }

# The Debian package of the plain build: its control data and contents, that
# Debian's archive satisfies its dependencies, and its unpacked tarn running
# the examples.
package() {
  cmake --build build --target deb > build/package.log 2>&1 || { cat build/package.log; return 1; }
  xvfb-run -a -s "-screen 0 1024x768x24" bash tests/install/deb-test.sh "$(ls -t build/tarn_*.deb | head -1)"
}

# Everything with threads, under ThreadSanitizer.
tsan() {
  bash scripts/build.sh build-tsan -DTARN_SANITIZE_THREAD=ON -DTARN_BENCHMARKS=OFF -DTARN_WARNINGS_AS_ERRORS=ON \
    --target tarn_ai_tests || return 1
  TSAN_OPTIONS="halt_on_error=1" ./build-tsan/tests/tarn_ai_tests > build-tsan/tsan.log 2>&1 ||
    { cat build-tsan/tsan.log; return 1; }
  tail -n 3 build-tsan/tsan.log
}

# fuzz TARGET SEEDS SECONDS: arbitrary bytes under libFuzzer.
fuzz() {
  CC=clang CXX=clang++ bash scripts/build.sh build-fuzz -DTARN_FUZZ=ON -DTARN_TESTS=OFF -DTARN_BENCHMARKS=OFF \
    --target "$1" || return 1
  local corpus status=0
  corpus=$(mktemp -d)
  UBSAN_OPTIONS="$UBSAN_OPTIONS:suppressions=$PWD/tests/fuzz/ubsan-stb.supp" \
    ./build-fuzz/"$1" -max_total_time="$3" -print_final_stats=1 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/ \
    "$corpus" "$2" > build-fuzz/"$1".log 2>&1 || status=1
  rm -rf "$corpus"
  if [ "$status" -eq 0 ]; then tail -n 12 build-fuzz/"$1".log; else cat build-fuzz/"$1".log; fi
  return "$status"
}

# The web build: Emscripten and Chromium from Debian's packages, the pure
# layers and the script layer in WebAssembly, run in node and in headless
# Chromium through our own driver (tests/web, docs/web.md).
web() {
  bash scripts/setup.sh --web || return 1
  bash scripts/build.sh build-web -DCMAKE_TOOLCHAIN_FILE=cmake/WebToolchain.cmake -DTARN_WARNINGS_AS_ERRORS=ON \
    -DTARN_PACK_PROGRAM="$PWD/build/tarn-pack" || return 1
  suite build-web
}

step "tests of build" suite build
step "tests of build-asan without a display" suite build-asan -LE display
step "tests of build-asan with a display" asan_display_suite
# Every test of the programs built there (the others are placeholders).
step "tests of build-lua5.1" suite build-lua5.1 -E '_NOT_BUILT$|^InstallTest[.]'
step "formatting" formatting
step "layers" layers
step "Debian package" package
step "path finding under ThreadSanitizer" tsan
# The archive reader, the image decoder, the font baker, the gamepad mapping
# parser, the sound decoder, text layout, bitmap fonts cut from pictures, the
# developer-mode hand-over and the recording parser (a minute, half a minute,
# half a minute, 20 seconds, half a minute, half a minute, 20 seconds, 20
# seconds, 20 seconds).
step "fuzzing with archive_fuzzer" fuzz archive_fuzzer tests/fuzz/seeds "${TARN_FUZZ_SECONDS:-60}"
step "fuzzing with image_fuzzer" fuzz image_fuzzer tests/fuzz/image-seeds "${TARN_IMAGE_FUZZ_SECONDS:-30}"
step "fuzzing with font_fuzzer" fuzz font_fuzzer tests/fuzz/font-seeds "${TARN_FONT_FUZZ_SECONDS:-30}"
step "fuzzing with mapping_fuzzer" fuzz mapping_fuzzer tests/fuzz/mapping-seeds "${TARN_MAPPING_FUZZ_SECONDS:-20}"
step "fuzzing with sound_fuzzer" fuzz sound_fuzzer tests/fuzz/sound-seeds "${TARN_SOUND_FUZZ_SECONDS:-30}"
step "fuzzing with text_fuzzer" fuzz text_fuzzer tests/fuzz/text-seeds "${TARN_TEXT_FUZZ_SECONDS:-30}"
step "fuzzing with strip_fuzzer" fuzz strip_fuzzer tests/fuzz/strip-seeds "${TARN_STRIP_FUZZ_SECONDS:-20}"
step "fuzzing with kept_data_fuzzer" fuzz kept_data_fuzzer tests/fuzz/kept-seeds "${TARN_KEPT_FUZZ_SECONDS:-20}"
step "fuzzing with recording_fuzzer" fuzz recording_fuzzer tests/fuzz/recording-seeds \
  "${TARN_RECORDING_FUZZ_SECONDS:-20}"
step "tests of build-web" web

for name in "${failures[@]}"; do echo "failed: $name"; done
echo "steps: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
