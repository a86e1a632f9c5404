#!/usr/bin/env python3
"""Draws the source images of the demo map 1001 (blocks and alpha) as PNG files.

The block image: white is walkable, black is blocked; red marks cells with bit 1 (shallow water),
blue cells with bit 2 (a safe zone). The alpha image: grey values over the tree grove.
Run it from this folder; then `mrv map build . 1001 --out ../MapAttr`.
"""
import struct
import zlib

W, H = 120, 80


def png(path, w, h, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(data)


def blocked(x, y):
    if x in (0, W - 1) or y in (0, H - 1):
        return True
    # A wall across the middle with three gaps.
    if x == 60 and not (10 <= y <= 13 or 38 <= y <= 41 or 66 <= y <= 69):
        return True
    # A room in the lower left with one door on its right side.
    if (y == 50 and 10 <= x <= 40) or (y == 72 and 10 <= x <= 40) or (x == 10 and 50 <= y <= 72):
        return True
    if x == 40 and 50 <= y <= 72 and not (60 <= y <= 62):
        return True
    # Rocks in the upper right.
    if (x - 90) ** 2 + (y - 20) ** 2 <= 36 or (x - 100) ** 2 + (y - 55) ** 2 <= 25:
        return True
    # A thin diagonal fence: passable only diagonally past its corners.
    if 70 <= x <= 80 and y == x - 40 and x % 2 == 0:
        return True
    return False


def block_pixel(x, y):
    water = 20 <= x <= 45 and 18 <= y <= 30
    safe = 12 <= x <= 38 and 52 <= y <= 70
    if blocked(x, y):
        return (0, 0, 0)
    if water:
        return (255, 110, 110)
    if safe:
        return (110, 110, 255)
    return (255, 255, 255)


def alpha_pixel(x, y):
    d = ((x - 85) ** 2 + (y - 70) ** 2) ** 0.5
    v = 0 if d > 8 else int(255 - d * 20)
    return (v, v, v)


png("1001.blocks.png", W, H, block_pixel)
png("1001.alpha.png", W, H, alpha_pixel)
