#!/usr/bin/env bash
# Installs what Tarn needs, builds it twice (plain, and with AddressSanitizer +
# UndefinedBehaviorSanitizer) and runs every test of both builds under Xvfb,
# runs every test that goes through Lua once more on the other Lua runtime,
# builds and checks the Debian package, runs the path-finding tests under
# ThreadSanitizer, then fuzzes the archive reader, the image decoder, the
# font baker, the gamepad mapping parser, the sound decoder, text layout,
# bitmap fonts cut from pictures and the developer-mode hand-over of kept data.
# Ends with one "N passed, N failed" line; exits non-zero on any failure.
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
status=0
# run_suite FOLDER [ctest selection...]
run_suite() {
  local folder="$1"
  shift
  echo "== tests of $folder $*"
  local log="$folder/ctest${1:+$1}.log"
  xvfb-run -a -s "-screen 0 1024x768x24" \
    bash -c 'folder="$1"; shift; glxinfo -B 2>/dev/null | grep -m1 "OpenGL renderer" || true;
             ctest --test-dir "$folder" --output-on-failure --timeout 300 -j2 "$@"' _ "$folder" "$@" 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  local summary
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  if [ -z "$summary" ]; then
    status=1
    return
  fi
  local total fails
  fails=$(echo "$summary" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/')
  total=$(echo "$summary" | sed -E 's/.* tests failed out of ([0-9]+).*/\1/')
  passed=$((passed + total - fails))
  failed=$((failed + fails))
}

run_suite build
run_suite build-asan -LE display
# Mesa unloads its driver before the leak check runs, so leaks inside it cannot
# be told from ours by name: tests that open a window run without leak
# detection (every other sanitizer check stays on).
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" run_suite build-asan -L display
# Every test of the programs built there (the others are placeholders).
run_suite build-lua5.1 -E '_NOT_BUILT$|^InstallTest[.]'

# Formatting is automatic: the sources must be as clang-format leaves them.
echo "== formatting"
if clang-format-14 --dry-run --Werror $(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests tools bench -name '*.cpp' -o -name '*.h'); then
  passed=$((passed + 1))
else
  echo "run: clang-format-14 -i \$(git ls-files '*.cpp' '*.h')"
  failed=$((failed + 1))
fi

# Each layer includes only what it may see; the check catches planted wrong includes.
echo "== layers"
if bash scripts/check-layers.sh && bash scripts/check-layers-test.sh; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
fi

# The Debian package of the plain build: its control data and contents, that
# Debian's archive satisfies its dependencies, and its unpacked tarn running
# the examples.
echo "== Debian package"
if cmake --build build --target package > build/package.log 2>&1 &&
   xvfb-run -a -s "-screen 0 1024x768x24" bash tests/install/deb-test.sh "$(ls -t build/tarn_*.deb | head -1)"; then
  passed=$((passed + 1))
else
  cat build/package.log
  failed=$((failed + 1))
fi

# Everything with threads, under ThreadSanitizer.
echo "== path finding under ThreadSanitizer"
if bash scripts/build.sh build-tsan -DTARN_SANITIZE_THREAD=ON -DTARN_BENCHMARKS=OFF -DTARN_WARNINGS_AS_ERRORS=ON \
     --target tarn_ai_tests; then
  if TSAN_OPTIONS="halt_on_error=1" ./build-tsan/tests/tarn_ai_tests > build-tsan/tsan.log 2>&1; then
    tail -n 3 build-tsan/tsan.log
    passed=$((passed + $(grep -c '^\[       OK \]' build-tsan/tsan.log)))
  else
    cat build-tsan/tsan.log
    failed=$((failed + 1))
  fi
else
  failed=$((failed + 1))
fi

# The archive reader, the image decoder, the font baker, the gamepad mapping
# parser, the sound decoder, text layout, bitmap fonts cut from pictures and
# the developer-mode hand-over take arbitrary bytes under libFuzzer (a minute,
# half a minute, half a minute, 20 seconds, half a minute, half a minute,
# 20 seconds, 20 seconds).
# fuzz TARGET SEEDS SECONDS
fuzz() {
  echo "== fuzzing with $1"
  if CC=clang CXX=clang++ bash scripts/build.sh build-fuzz -DTARN_FUZZ=ON -DTARN_TESTS=OFF -DTARN_BENCHMARKS=OFF \
       --target "$1"; then
    local corpus
    corpus=$(mktemp -d)
    if UBSAN_OPTIONS="$UBSAN_OPTIONS:suppressions=$PWD/tests/fuzz/ubsan-stb.supp" \
       ./build-fuzz/"$1" -max_total_time="$3" -print_final_stats=1 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/ \
         "$corpus" "$2" > build-fuzz/"$1".log 2>&1; then
      tail -n 12 build-fuzz/"$1".log
      passed=$((passed + 1))
    else
      cat build-fuzz/"$1".log
      failed=$((failed + 1))
    fi
    rm -rf "$corpus"
  else
    failed=$((failed + 1))
  fi
}
fuzz archive_fuzzer tests/fuzz/seeds "${TARN_FUZZ_SECONDS:-60}"
fuzz image_fuzzer tests/fuzz/image-seeds "${TARN_IMAGE_FUZZ_SECONDS:-30}"
fuzz font_fuzzer tests/fuzz/font-seeds "${TARN_FONT_FUZZ_SECONDS:-30}"
fuzz mapping_fuzzer tests/fuzz/mapping-seeds "${TARN_MAPPING_FUZZ_SECONDS:-20}"
fuzz sound_fuzzer tests/fuzz/sound-seeds "${TARN_SOUND_FUZZ_SECONDS:-30}"
fuzz text_fuzzer tests/fuzz/text-seeds "${TARN_TEXT_FUZZ_SECONDS:-30}"
fuzz strip_fuzzer tests/fuzz/strip-seeds "${TARN_STRIP_FUZZ_SECONDS:-20}"
fuzz kept_data_fuzzer tests/fuzz/kept-seeds "${TARN_KEPT_FUZZ_SECONDS:-20}"

# The web build: Emscripten and Chromium from Debian's packages, the pure
# layers and the script layer in WebAssembly, run in node and in headless
# Chromium through our own driver (tests/web, docs/web.md).
echo "== web build"
if bash scripts/setup.sh --web &&
   bash scripts/build.sh build-web -DCMAKE_TOOLCHAIN_FILE=cmake/WebToolchain.cmake -DTARN_WARNINGS_AS_ERRORS=ON \
     -DTARN_PACK_PROGRAM="$PWD/build/tarn-pack"; then
  run_suite build-web
else
  failed=$((failed + 1))
fi

echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ] || status=1
exit "$status"
