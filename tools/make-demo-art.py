#!/usr/bin/env python3
"""Draws the demo game's pictures (procedurally, no outside art) as PNG files.

Usage: tools/make-demo-art.py OUTPUT_FOLDER
"""
import math
import struct
import sys
import zlib
from pathlib import Path


def png(path, width, height, pixel):
    """Writes an RGBA PNG; pixel(x, y) returns (r, g, b, a)."""
    rows = b"".join(
        b"\0" + bytes(channel for x in range(width) for channel in pixel(x, y)) for y in range(height)
    )

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    Path(path).write_bytes(
        b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    )


def walker(x, y):
    """Four 16 x 16 frames of a round walker whose feet swing."""
    frame, fx = divmod(x, 16)
    cx, cy = 7.5, 6.5
    if (fx - cx) ** 2 + (y - cy) ** 2 <= 30:
        eye = fx in (9, 10) and y in (4, 5)
        return (20, 20, 40, 255) if eye else (250, 200, 60, 255)
    swing = (0, 2, 0, -2)[frame]
    if y >= 12 and (fx in (4 + swing, 5 + swing) or fx in (10 - swing, 11 - swing)):
        return (120, 70, 30, 255)
    return (0, 0, 0, 0)


def star(x, y):
    """A five-pointed star, 32 x 32."""
    dx, dy = x - 15.5, y - 15.5
    r = math.hypot(dx, dy)
    a = math.atan2(dy, dx)
    edge = 9 + 6 * math.cos(5 * a)
    if r <= edge:
        shade = int(255 - r * 4)
        return (255, shade, 80, 255)
    return (0, 0, 0, 0)


def sky(x, y):
    """A 64 x 64 tile of night sky that repeats seamlessly."""
    base = (10, 14 + y // 4, 40 + y // 2, 255)
    seed = (x * 73856093) ^ (y * 19349663)
    return (230, 230, 255, 255) if seed % 97 == 0 else base


def wipe(x, y):
    """A diagonal wipe: alpha falls from the top-left corner to the bottom-right."""
    alpha = 255 - (x + y) * 255 // 126
    return (5, 5, 15, max(alpha, 0))


def wall(x, y):
    edge = x in (0, 15) or y in (0, 15) or y == 7 or (x == 7 and y < 7) or (x == 3 and y > 7)
    return (90, 90, 110, 255) if edge else (140, 140, 160, 255)


def main():
    out = Path(sys.argv[1])
    (out / "gfx").mkdir(parents=True, exist_ok=True)
    png(out / "gfx/walker.png", 64, 16, walker)
    png(out / "gfx/star.png", 32, 32, star)
    png(out / "gfx/sky.png", 64, 64, sky)
    png(out / "gfx/wipe.png", 64, 64, wipe)
    png(out / "gfx/wall.png", 16, 16, wall)


if __name__ == "__main__":
    main()
