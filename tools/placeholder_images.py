#!/usr/bin/env python3
"""Writes the plug-in's placeholder pictures (PNG and one ICO) into Resources/icons, and the pictures that
editing-module compositions start from into Resources/imgs/imgs: the identity colour look-up image (64 levels
per channel, 8 x 8 tiles of 64 x 64, RGB), two footage stills per composition ratio, a sticker picture with
transparency and a sign-board picture for text bubbles.

Every picture is a flat tile: a fill derived from its name, a lighter border and a centred square mark;
"active" variants (names ending in "a" or "_a" beside a normal one) are brighter. The banner is a wide
two-tone band. The ratio buttons go into Resources/ratios, the asset editor's tool and badge pictures ("_sel"
the brighter variant of "_nor") into Resources/tools/tools. Run from the repository root:
python3 tools/placeholder_images.py [ICON_FOLDER [MODULE_PICTURE_FOLDER [RATIO_FOLDER [TOOL_FOLDER]]]]
"""
import hashlib
import math
import os
import struct
import sys
import zlib

# name: (width, height, active)
PICTURES = {
    "down_arrow.png": (24, 24, False),
    "about.png": (128, 128, False),
    "editsdk.png": (40, 40, False),
    "templatesdk.png": (40, 40, False),
    "T.png": (32, 32, False),
    "banner.png": (4096, 70, False),
}
for normal, active in [("nt", "nta"), ("dt", "dta"), ("ft", "fta"), ("st", "sta"), ("ct", "cta"), ("f", "fa"),
                       ("sticker", "stickera"), ("va", "vaa"), ("ve", "vea"), ("sa", "saa"), ("ts", "tsa"),
                       ("tb", "tba"), ("ta", "taa"), ("vt", "vta")]:
    PICTURES["tpls/%s.png" % normal] = (40, 40, False)
    PICTURES["tpls/%s.png" % active] = (40, 40, True)
for kind in ["text", "image_seq", "img", "video", "comp"]:
    PICTURES["%s.png" % kind] = (32, 32, False)
for mark in ["volumn_on", "volumn_off", "matte_dst", "matte_src"]:
    PICTURES["%s.png" % mark] = (20, 20, False)
for control in ["play", "pause", "restart"]:
    PICTURES["%s.png" % control] = (24, 24, False)
    PICTURES["%sa.png" % control] = (24, 24, True)
for section in ["do_tpl", "do_products", "do_tutorial", "do_whishlist"]:
    PICTURES["%s.png" % section] = (44, 44, False)
    PICTURES["%s_a.png" % section] = (44, 44, True)

# The asset editor's tool buttons, decoration badges, transparency switch and lock mark.
TOOL_PICTURES = {"locked.png": (15, 15, False)}
for tool, size in [("yidong", 30), ("xuanzhuan", 30), ("maodian", 30), ("chufa", 30), ("beijing", 30),
                   ("qianjing", 30), ("transparent", 15)]:
    TOOL_PICTURES["%s_nor.png" % tool] = (size, size, False)
    TOOL_PICTURES["%s_sel.png" % tool] = (size, size, True)


def base_colour(name):
    digest = hashlib.sha1(name.replace("_a.png", ".png").encode()).digest()
    return [64 + digest[i] % 128 for i in range(3)]


def pixels(name, width, height, active):
    r, g, b = base_colour(name)
    if active:
        r, g, b = [min(255, c + 80) for c in (r, g, b)]
    rows = []
    if name == "banner.png":
        for y in range(height):
            row = bytearray()
            for x in range(width):
                band = (x // 256) % 2
                row += bytes((30 + 20 * band, 60 + 30 * band, 110 + 40 * band, 255))
            rows.append(bytes(row))
        return rows
    if name == "down_arrow.png":
        for y in range(height):
            row = bytearray()
            for x in range(width):
                inside = y >= 8 and y <= 16 and abs(x - width // 2) <= (16 - y)
                row += bytes((220, 220, 220, 255) if inside else (0, 0, 0, 0))
            rows.append(bytes(row))
        return rows
    border = max(1, width // 16)
    mark = width // 4
    for y in range(height):
        row = bytearray()
        for x in range(width):
            edge = x < border or y < border or x >= width - border or y >= height - border
            centre = abs(x - width // 2) < mark // 2 + 1 and abs(y - height // 2) < mark // 2 + 1
            if edge:
                row += bytes((min(255, r + 60), min(255, g + 60), min(255, b + 60), 255))
            elif centre:
                row += bytes((240, 240, 240, 255))
            else:
                row += bytes((r, g, b, 255))
        rows.append(bytes(row))
    return rows


def png(width, height, rows, alpha=True):
    """rows: one bytes object per row, 4 (alpha) or 3 bytes per pixel; every row filtered "Sub"."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    bpp = 4 if alpha else 3
    raw = bytearray()
    for row in rows:
        raw.append(1)
        raw += bytes((row[i] - (row[i - bpp] if i >= bpp else 0)) & 0xFF for i in range(len(row)))
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(
        b"IEND", b"")


RATIOS = {"1_1": (500, 500), "3_4": (540, 720), "4_3": (720, 540), "16_9": (960, 540), "9_16": (540, 960)}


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


def ico(size, rows):
    # One 32-bit BMP image: bottom-up BGRA rows, then an all-clear AND mask.
    xor = b"".join(bytes(c for i in range(0, len(row), 4) for c in (row[i + 2], row[i + 1], row[i], row[i + 3]))
                   for row in reversed(rows))
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22) + image


def module_pictures(out):
    os.makedirs(out, exist_ok=True)
    pictures = {"lookup.png": (512, 512, lookup(), False), "hsticker.png": (318, 318, sticker(), True),
                "hbubble.png": (318, 318, bubble(), True)}
    for name, (width, height) in RATIOS.items():
        pictures["video1_%s.png" % name] = (width, height, still(width, height, False), False)
        pictures["video2_%s.png" % name] = (width, height, still(width, height, True), False)
    for name, (width, height, rows, alpha) in sorted(pictures.items()):
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(width, height, rows, alpha))


def ratio_pictures(out):
    """The ratio buttons of the composition-creation dialog: a frame of the ratio's shape inside a 50 x 50 tile."""
    os.makedirs(out, exist_ok=True)
    for name, (width, height) in RATIOS.items():
        scale = 40.0 / max(width, height)
        w, h = int(width * scale), int(height * scale)
        for active in (False, True):
            ink = (90, 170, 255, 255) if active else (200, 200, 200, 255)
            rows = []
            for y in range(50):
                row = bytearray()
                for x in range(50):
                    inside = abs(x - 24.5) <= w / 2 and abs(y - 24.5) <= h / 2
                    edge = inside and (abs(x - 24.5) > w / 2 - 2 or abs(y - 24.5) > h / 2 - 2)
                    row += bytes(ink) if edge else bytes((0, 0, 0, 0))
                rows.append(bytes(row))
            with open(os.path.join(out, "ratio%s%s.png" % (name, "a" if active else "")), "wb") as f:
                f.write(png(50, 50, rows))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("Resources", "icons")
    module_pictures(sys.argv[2] if len(sys.argv) > 2 else os.path.join("Resources", "imgs", "imgs"))
    ratio_pictures(sys.argv[3] if len(sys.argv) > 3 else os.path.join("Resources", "ratios"))
    for name, (width, height, active) in sorted(PICTURES.items()):
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png(width, height, pixels(name, width, height, active)))
    tools = sys.argv[4] if len(sys.argv) > 4 else os.path.join("Resources", "tools", "tools")
    os.makedirs(tools, exist_ok=True)
    for name, (width, height, active) in sorted(TOOL_PICTURES.items()):
        with open(os.path.join(tools, name), "wb") as f:
            f.write(png(width, height, pixels(name.replace("_sel", "_nor"), width, height, active)))
    with open(os.path.join(out, "icon.ico"), "wb") as f:
        f.write(ico(32, pixels("icon.ico", 32, 32, False)))


if __name__ == "__main__":
    main()
