"""Sprites per frame in headless Chromium (software WebGL, no frame-rate
limit): bench/frames' "plain" scene at 1,000 and 10,000 sprites drawn by a
hand-written WebGL page (the baseline), by C++ through Emscripten's legacy GL
emulation (the engine's OpenGL 1.1 calls) and by C++ through GLES 2 directly.
The cases alternate, round after round, so drift of a busy machine touches
all alike; each figure is the median over the rounds, and each ratio is
against the baseline of the same run.

    python3 bench/web/bench.py [--build build-web] [--rounds 5] [--frames 300] [--warmup 60] [--counts 1000,10000]

Needs the web build with benchmarks (its bench/web folder).
"""

import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
from browser import UNTHROTTLED_FLAGS, Browser  # noqa: E402
from serve import Server  # noqa: E402

CASES = [
    ("WebGL page", "webgl.html?"),
    ("legacy GL emulation", "program.html?program=bench_web_sprites_legacy&"),
    ("GLES 2 direct", "program.html?program=bench_web_sprites_direct&"),
]


def sprite_pixels(page):
    """How many of the canvas's pixels show the sprites' orange."""
    _, _, rows = page.pixels("#canvas")
    return sum(1 for row in rows for x in range(0, len(row), 4)
               if row[x] > 200 and 100 < row[x + 1] < 160 and row[x + 2] < 50)


def measure(browser, url, timeout, check):
    """Frames per second of one run; with check, also that it drew the sprites
    (a way of drawing that shows nothing must not report a speed)."""
    page = browser.open(url)
    try:
        result = page.wait_for("document.body.dataset.result", timeout=timeout)
        if not result.startswith("fps "):
            raise RuntimeError(f"{url}: {result}\n{page.messages()}")
        if check and sprite_pixels(page) < 10000:
            raise RuntimeError(f"{url}: no sprites on the canvas\n{page.messages()}")
    finally:
        page.close()
    return float(result.split()[1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build-web")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--frames", type=int, default=300)
    parser.add_argument("--warmup", type=int, default=60)
    parser.add_argument("--counts", default="1000,10000")
    options = parser.parse_args()
    folder = os.path.join(options.build, "bench", "web")
    if not os.path.exists(os.path.join(folder, "bench_web_sprites_direct.js")):
        sys.exit(f"no benchmark programs in {folder}: build the web build with benchmarks first (docs/web.md)")
    counts = [int(count) for count in options.counts.split(",")]
    fps = {(name, count): [] for name, _ in CASES for count in counts}
    with Server(folder) as server, Browser(UNTHROTTLED_FLAGS, window_size=(900, 700)) as browser:
        for round_number in range(options.rounds):
            for count in counts:
                for name, path in CASES:
                    query = f"count={count}&frames={options.frames}&warmup={options.warmup}"
                    fps[(name, count)].append(
                        measure(browser, server.url(path + query), timeout=600, check=round_number == 0))
            print(f"round {round_number + 1} of {options.rounds} done", file=sys.stderr, flush=True)
    # The ratio is also taken round by round (cases of one round ran close in
    # time): its median resists a machine whose load changes between rounds.
    print(f"{'sprites':>8}  {'case':<22} {'fps (median)':>12}  {'vs WebGL page':>13}  {'per round':>9}  all rounds")
    for count in counts:
        baseline = fps[(CASES[0][0], count)]
        for name, _ in CASES:
            values = fps[(name, count)]
            median = statistics.median(values)
            paired = statistics.median(value / base for value, base in zip(values, baseline))
            rounds = " ".join(f"{value:.1f}" for value in values)
            print(f"{count:>8}  {name:<22} {median:>12.1f}  {median / statistics.median(baseline):>12.2f}x"
                  f"  {paired:>8.2f}x  {rounds}")


if __name__ == "__main__":
    main()
