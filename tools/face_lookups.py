#!/usr/bin/env python3
"""Writes Render/core/FaceLookupImages.inc: the face beauty effect's four colour lookup images as base64 PNG
text.

Usage: tools/face_lookups.py [OUTPUT]

- SKIN_LUT (512 x 512 RGBA, 64 levels in 8 x 8 tiles of 64 x 64): evens and slightly lightens skin. A colour
  is weighted by how skin-like its chroma is (an ellipse of half axes 24 and 20 around Cb 110, Cr 150 of 255 in YCbCr); for skin,
  the wanted colour pulls Cb and Cr 35 % of the way to that centre and lifts Y by 10 % of what is left to
  white. The filter moves away from the table by its intensity (it is negated), so the table holds the
  mirror image 2 c - wanted: complexion 100 gives the wanted colour, 50 half way. Other colours stay.
- BG_LUT (512 x 512 RGB, the same layout): the identity: the background keeps its colours.
- MIN_LUT (289 x 17 RGB, 17 levels in 17 tiles of 17 x 17 side by side): cooler, for negative cold/warm:
  red r ** 1.15, green g ** 1.03, blue b ** (1 / 1.2); black and white stay.
- MAX_LUT (the same layout): warmer, for positive cold/warm: the inverse powers.
"""

import base64
import os
import struct
import sys
import zlib

SKIN_CB = 110.0 / 255.0
SKIN_CR = 150.0 / 255.0
SKIN_RADII = (24.0 / 255.0, 20.0 / 255.0)
EVEN = 0.35
LIGHTEN = 0.10
COOL = (1.15, 1.03, 1.0 / 1.2)


def clamp(v):
    return min(max(v, 0.0), 1.0)


def smooth(t):
    t = clamp(t)
    return t * t * (3.0 - 2.0 * t)


def to_ycbcr(r, g, b):
    y = 0.299 * r + 0.587 * g + 0.114 * b
    return y, 0.5 + (b - y) * 0.564, 0.5 + (r - y) * 0.713


def to_rgb(y, cb, cr):
    r = y + (cr - 0.5) / 0.713
    b = y + (cb - 0.5) / 0.564
    g = (y - 0.299 * r - 0.114 * b) / 0.587
    return r, g, b


def skin_weight(y, cb, cr):
    """1 for skin chroma, falling to 0 outside the ellipse; dark colours are left alone."""
    d = ((cb - SKIN_CB) / SKIN_RADII[0]) ** 2 + ((cr - SKIN_CR) / SKIN_RADII[1]) ** 2
    return smooth((1.4 - d ** 0.5) / 0.4) * smooth((y - 0.08) / 0.15)


def skin(r, g, b):
    y, cb, cr = to_ycbcr(r, g, b)
    w = skin_weight(y, cb, cr)
    wanted = to_rgb(y + LIGHTEN * w * (1.0 - y), cb + EVEN * w * (SKIN_CB - cb), cr + EVEN * w * (SKIN_CR - cr))
    return tuple(clamp(2.0 * c - clamp(t)) for c, t in zip((r, g, b), wanted))


def cooler(r, g, b):
    return tuple(c ** p for c, p in zip((r, g, b), COOL))


def warmer(r, g, b):
    return tuple(c ** (1.0 / p) for c, p in zip((r, g, b), COOL))


def byte(v):
    return int(round(clamp(v) * 255.0))


def png(width, height, channels, pixel):
    raw = bytearray()
    for y in range(height):
        raw.append(1)  # each byte less the one a pixel to its left
        left = [0] * channels
        for x in range(width):
            values = pixel(x, y)
            for c in range(channels):
                raw.append((values[c] - left[c]) & 255)
                left[c] = values[c]

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if channels == 4 else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def cube64(channels, colour):
    """Blue level s is tile (s mod 8, s div 8); red runs along x and green down y inside a tile."""
    table = {}
    for b in range(64):
        for g in range(64):
            for r in range(64):
                table[r, g, b] = tuple(byte(v) for v in colour(r / 63.0, g / 63.0, b / 63.0)) + (255,)
    return png(512, 512, channels, lambda x, y: table[x % 64, y % 64, y // 64 * 8 + x // 64])


def cube17(colour):
    """Blue level l is the tile at column l; red runs along x and green down y inside a tile."""
    return png(289, 17, 3, lambda x, y: tuple(byte(v) for v in colour((x % 17) / 16.0, y / 16.0, (x // 17) / 16.0)))


def literal(name, data):
    text = base64.b64encode(data).decode("ascii")
    lines = ['const char* const %s =' % name]
    lines += ['    "%s"' % text[i:i + 100] for i in range(0, len(text), 100)]
    lines[-1] += ";"
    return "\n".join(lines)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "Render/core/FaceLookupImages.inc")
    images = [
        ("kSkinLookup", cube64(4, skin)),
        ("kBackgroundLookup", cube64(3, lambda r, g, b: (r, g, b))),
        ("kCoolerLookup", cube17(cooler)),
        ("kWarmerLookup", cube17(warmer)),
    ]
    parts = ["// Written by tools/face_lookups.py; do not edit.",
             "// The face beauty lookups as base64 PNG text: skin, background, cooler, warmer."]
    parts += [literal(name, data) for name, data in images]
    with open(output, "w", encoding="ascii") as f:
        f.write("\n".join(parts) + "\n")
    print("wrote", output, ", ".join("%s %d bytes" % (n, len(d)) for n, d in images))


if __name__ == "__main__":
    main()
