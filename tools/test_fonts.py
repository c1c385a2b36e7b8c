#!/usr/bin/env python3
"""Writes the font files the tests read: "NQ Block" "Heavy" (PostScript name "NQBlock-Heavy"), a TrueType font of
its own whose letters H and I are solid blocks, so that text drawn with it shows far more ink than with a system
face, and so that no system font folder has its names.

Usage: test_fonts.py [output directory]   (default: tests/data/fonts next to this script's folder)
Needs the Python fontTools package (Debian: python3-fonttools).
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS = 1000
ASCENT, DESCENT, CAP = 800, -200, 700


def blocks(rects):
    pen = TTGlyphPen(None)
    for x0, y0, x1, y1 in rects:
        pen.moveTo((x0, y0))
        pen.lineTo((x0, y1))
        pen.lineTo((x1, y1))
        pen.lineTo((x1, y0))
        pen.closePath()
    return pen.glyph()


def build(path):
    # Letters as blocks: H a solid square of 700 units, I a bar of 300; clockwise contours (TrueType fill).
    glyphs = {
        ".notdef": (blocks([(50, 0, 450, CAP)]), 500),
        "space": (blocks([]), 300),
        "H": (blocks([(40, 0, 740, CAP)]), 780),
        "I": (blocks([(40, 0, 340, CAP)]), 380),
    }
    order = list(glyphs)
    fb = FontBuilder(UNITS, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x20: "space", ord("H"): "H", ord("I"): "I"})
    fb.setupGlyf({name: glyph for name, (glyph, _) in glyphs.items()})
    metrics = {}
    for name, (glyph, advance) in glyphs.items():
        glyph.recalcBounds(fb.font["glyf"])
        metrics[name] = (advance, getattr(glyph, "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT)
    fb.setupNameTable({"familyName": "NQ Block", "styleName": "Heavy", "psName": "NQBlock-Heavy",
                       "uniqueFontIdentifier": "NQBlock-Heavy test font", "fullName": "NQ Block Heavy"})
    fb.setupOS2(sTypoAscender=ASCENT, sTypoDescender=DESCENT, usWinAscent=ASCENT, usWinDescent=-DESCENT,
                usWeightClass=900, sCapHeight=CAP)
    fb.setupPost()
    fb.save(path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "tests", "data", "fonts")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "NQBlock-Heavy.ttf")
    build(path)
    print("wrote %s (%d bytes)" % (path, os.path.getsize(path)))


if __name__ == "__main__":
    main()
