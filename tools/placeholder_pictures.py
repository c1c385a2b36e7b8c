#!/usr/bin/env python3
"""Writes the placeholder pictures that editing-module compositions start from into Resources/imgs/imgs/:
the identity colour look-up image (64 levels per channel, 8 x 8 tiles of 64 x 64, RGB), two footage stills per
composition ratio, a sticker picture with transparency and a sign-board picture for text bubbles.
Run by hand; the pictures are committed. Usage: tools/placeholder_pictures.py [out folder]"""
import math
import os
import struct
import sys
import zlib

RATIOS = {"1_1": (500, 500), "3_4": (540, 720), "4_3": (720, 540), "16_9": (960, 540), "9_16": (540, 960)}


def png(path, width, height, rows, alpha):
    """rows: one bytes object per row, 3 or 4 bytes per pixel."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    bpp = 4 if alpha else 3
    # Filter "Sub" on every row: each byte minus the same byte of the pixel to its left.
    raw = bytearray()
    for row in rows:
        raw.append(1)
        raw += bytes((row[i] - (row[i - bpp] if i >= bpp else 0)) & 0xFF for i in range(len(row)))
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                  + chunk(b"IEND", b""))


def level(n):
    return int(math.floor(n * 255 / 63 + 0.5))


def lookup():
    rows = []
    for y in range(512):
        row = bytearray()
        for x in range(512):
            row += bytes((level(x % 64), level(y % 64), level((y // 64) * 8 + x // 64)))
        rows.append(bytes(row))
    return rows


def still(width, height, second):
    """A calm two-colour gradient with a centred disc; the second still of a ratio is tinted differently."""
    top, bottom = ((40, 90, 160), (200, 150, 90)) if not second else ((150, 60, 90), (60, 160, 140))
    radius = min(width, height) * 0.25
    rows = []
    for y in range(height):
        t = y / max(1, height - 1)
        base = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        row = bytearray()
        for x in range(width):
            inside = (x - width / 2) ** 2 + (y - height / 2) ** 2 <= radius * radius
            row += bytes((240, 240, 235)) if inside else bytes(base)
        rows.append(bytes(row))
    return rows


def sticker():
    rows = []
    for y in range(318):
        row = bytearray()
        for x in range(318):
            d = math.hypot(x - 158.5, y - 158.5)
            row += bytes((250, 190, 40, 255)) if d <= 120 else bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return rows


def bubble():
    """A sign board: dark frame, a blank light area for the text, transparent around it."""
    rows = []
    for y in range(318):
        row = bytearray()
        for x in range(318):
            if 39 <= y <= 278 and 19 <= x <= 298:
                blank = 59 <= y <= 258 and 39 <= x <= 278
                row += bytes((255, 255, 250, 255)) if blank else bytes((70, 50, 40, 255))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return rows


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Resources", "imgs", "imgs")
    os.makedirs(out, exist_ok=True)
    png(os.path.join(out, "lookup.png"), 512, 512, lookup(), False)
    for name, (width, height) in RATIOS.items():
        png(os.path.join(out, "video1_%s.png" % name), width, height, still(width, height, False), False)
        png(os.path.join(out, "video2_%s.png" % name), width, height, still(width, height, True), False)
    png(os.path.join(out, "hsticker.png"), 318, 318, sticker(), True)
    png(os.path.join(out, "hbubble.png"), 318, 318, bubble(), True)


if __name__ == "__main__":
    main()
