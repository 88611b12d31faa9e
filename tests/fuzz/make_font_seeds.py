#!/usr/bin/env python3
"""Writes small TrueType files as fuzzing seeds: a few outlines (a simple
glyph, a composite of it), with character maps in formats 4, 6 and 12."""
import struct
import sys


def table_directory(tables):
    tags = sorted(tables)
    count = len(tags)
    head = struct.pack(">IHHHH", 0x00010000, count, 16, 0, count * 16 - 16)
    offset = 12 + 16 * count
    records, body = b"", b""
    for tag in tags:
        data = tables[tag]
        records += struct.pack(">4sIII", tag.encode(), 0, offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return head + records + body


def simple_glyph():
    # A triangle: one contour of three on-curve points, coordinates as 16-bit deltas.
    flags = bytes([0x01, 0x01, 0x01])
    xs = struct.pack(">hhh", 0, 400, 400)
    ys = struct.pack(">hhh", 0, 700, -700)
    return struct.pack(">hhhhh", 1, 0, 0, 800, 700) + struct.pack(">HH", 2, 0) + flags + xs + ys


def composite_glyph():
    # Glyph 1 twice, the second moved right.
    part = struct.pack(">HHbb", 0x0002 | 0x0020, 1, 0, 0)
    last = struct.pack(">HHhh", 0x0002 | 0x0001, 1, 400, 0)
    return struct.pack(">hhhhh", -1, 0, 0, 1200, 700) + part + last


def font(cmap_subtable):
    glyphs = [b"", simple_glyph(), composite_glyph()]
    glyf, loca = b"", [0]
    for g in glyphs:
        glyf += g + b"\0" * (-len(g) % 2)
        loca.append(len(glyf))
    tables = {
        "head": struct.pack(">IIIIHHQQhhhhHHhhh", 0x00010000, 0, 0, 0x5F0F3CF5, 0, 1000, 0, 0, 0, -200, 1200, 800,
                            0, 8, 2, 1, 0),
        "hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 0, 1200, 0, 0, 1200, 1, 0, 0, 0, 0, 0, 0, 0,
                            3),
        "maxp": struct.pack(">IH", 0x00005000, len(glyphs)),
        "hmtx": struct.pack(">HhHhHh", 500, 0, 900, 0, 1300, 0),
        "loca": b"".join(struct.pack(">I", o) for o in loca),
        "glyf": glyf,
        "cmap": struct.pack(">HHHHI", 0, 1, 3, 10 if cmap_subtable[:2] == b"\0\x0c" else 1, 12) + cmap_subtable,
    }
    return table_directory(tables)


def format4():
    # 'A' and 'B' to glyphs 1 and 2 by delta through a range offset of 0, 'a'..'z' through the glyph array, then the end mark.
    segments = [(65, 66, 1 - 65, 0), (97, 122, 0, 1), (0xFFFF, 0xFFFF, 1, 0)]
    n = len(segments)
    ends = b"".join(struct.pack(">H", s[1]) for s in segments)
    starts = b"".join(struct.pack(">H", s[0]) for s in segments)
    deltas = b"".join(struct.pack(">h", s[2]) for s in segments)
    glyph_ids = struct.pack(">" + "H" * 26, *([2] * 26))
    offsets = struct.pack(">HHH", 0, 4, 0)  # segment 1: its glyphs start 4 bytes on, after the last offset
    body = ends + b"\0\0" + starts + deltas + offsets + glyph_ids
    return struct.pack(">HHHHHHH", 4, 14 + len(body), 0, n * 2, 4, 1, n * 2 - 4) + body


def format6():
    ids = [1 if c % 2 else 2 for c in range(32, 256)]
    return struct.pack(">HHHHH", 6, 10 + 2 * len(ids), 0, 32, len(ids)) + struct.pack(">" + "H" * len(ids), *ids)


def format12():
    groups = [(32, 33, 1), (65, 66, 1)]
    body = b"".join(struct.pack(">III", *g) for g in groups)
    return struct.pack(">HHIII", 12, 0, 16 + len(body), 0, len(groups)) + body


folder = sys.argv[1] if len(sys.argv) > 1 else "."
for name, subtable in (("format4.ttf", format4()), ("format6.ttf", format6()), ("format12.ttf", format12())):
    with open(f"{folder}/{name}", "wb") as out:
        # The fuzzer reads the pixel size from the first byte.
        out.write(bytes([24]) + font(subtable))
