#!/usr/bin/env python3
"""Writes kept-data forms as fuzzing seeds: every kind of value, exact
numbers, shared tables, a table holding itself, tables as keys and the
deepest nesting kept (the form: src/Core/Script/KeptData.h)."""
import os
import struct
import sys


def count(n):
    out = b""
    while True:
        low = n & 0x7F
        n >>= 7
        out += bytes([low | 0x80 if n else low])
        if not n:
            return out


def number(x):
    return b"d" + struct.pack("<d", x)


def string(s):
    return b"s" + count(len(s)) + s


def table(*pairs):
    return b"{" + b"".join(k + v for k, v in pairs) + b"}"


def ref(n):
    return b"@" + count(n)


seeds = {
    "nil": b"n",
    "booleans": table((number(1), b"t"), (number(2), b"f")),
    "numbers": table(*[(number(i + 1), number(x)) for i, x in enumerate(
        [0.0, -0.0, 1.5, -2.25, 2.0**53 + 2, 5e-324, 1.7976931348623157e308,
         float("inf"), float("-inf"), float("nan"), 0.1 + 0.2])]),
    "strings": table((string(b"name"), string(b"a\0b\n\"\\\xff")), (string(b""), string(b"x" * 200))),
    # t = {t, t} five times: each level refers to the one below twice.
    "shared": b"".join(b"{" + number(1) for _ in range(5)) + b"{}" + number(2) + ref(6) + b"}"
    + b"".join(number(2) + ref(5 - i) + b"}" for i in range(4)),
    "cycle": table((string(b"self"), ref(1)), (string(b"kids"), table((number(1), table((string(b"parent"), ref(1))))))),
    "table-key": table((table((number(1), string(b"key"))), ref(2)), (string(b"other"), table((number(1), ref(2))))),
    "deepest": (b"{" + number(1)) * 99 + b"{}" + b"}" * 99,
}

folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "kept-seeds")
os.makedirs(folder, exist_ok=True)
for name, form in seeds.items():
    with open(os.path.join(folder, name + ".kept"), "wb") as f:
        f.write(form)
