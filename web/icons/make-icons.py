#!/usr/bin/env python3
"""Draws the app icons (a belt buckle on a dark tile) as PNG files, with no
image library: run it after changing the drawing and commit the output."""
import math
import struct
import zlib


def colour_at(x, y, n):
    u, v = (x + 0.5) / n * 2 - 1, (y + 0.5) / n * 2 - 1
    r = math.hypot(u, v)
    band = abs(v) < 0.16 and abs(u) < 0.95
    if r < 0.42:
        return (0xE0, 0x30, 0x30) if r < 0.30 else (0xF5, 0xF5, 0xF5)
    if r < 0.55:
        return (0x30, 0x30, 0x38)
    if band:
        return (0x60, 0x60, 0x6C)
    return (0x14, 0x18, 0x2A)


def png(n, path):
    rows = b"".join(b"\x00" + bytes(c for x in range(n) for c in colour_at(x, y, n)) for y in range(n))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


for size in (180, 192, 512):
    png(size, f"icon-{size}.png")
