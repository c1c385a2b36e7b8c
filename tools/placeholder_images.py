#!/usr/bin/env python3
"""Writes the plug-in's placeholder pictures (PNG and one ICO) into Resources/icons, and the pictures that
editing-module compositions start from into Resources/imgs/imgs: the identity colour look-up image (64 levels
per channel, 8 x 8 tiles of 64 x 64, RGB), two footage stills per composition ratio, a sticker picture with
transparency and a sign-board picture for text bubbles.

Most pictures are flat tiles: a fill derived from its name, a lighter border and a centred square mark;
"active" variants (names ending in "a" or "_a" beside a normal one) are brighter. The banner is a wide
two-tone band. Pictures that stand for something are drawn as it: the sticker anchor grid (nine points with
the named one marked, "_active" in the highlight colour), the alignment buttons (bars against the edge or the
centre line they align to), the fold arrows, the colour picker, the designer's avatar, the gift, the red
notice dot, the avatar button and the wishlist marks. The ratio buttons go into Resources/ratios, the asset
editor's tool and badge pictures ("_sel" the brighter variant of "_nor") into Resources/tools/tools. Run from
the repository root:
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


ANCHORS = ["top_left", "top_center", "top_right", "center_left", "center", "center_right", "bottom_left",
           "bottom_center", "bottom_right"]
HIGHLIGHT = (43, 136, 205, 255)
CLEAR = (0, 0, 0, 0)


def canvas(width, height):
    return [[CLEAR] * width for _ in range(height)]


def fill_rect(image, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(len(image), y1 + 1)):
        for x in range(max(0, x0), min(len(image[0]), x1 + 1)):
            image[y][x] = colour


def fill_disc(image, cx, cy, radius, colour):
    for y in range(len(image)):
        for x in range(len(image[0])):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                image[y][x] = colour


def to_rows(image):
    return [b"".join(bytes(p) for p in row) for row in image]


def anchor_grid(index, active):
    """A 30 x 30 frame with its nine anchor points; the named one is a large dot."""
    ink = HIGHLIGHT if active else (200, 200, 200, 255)
    image = canvas(30, 30)
    for edge in (3, 26):
        fill_rect(image, 3, edge, 26, edge, (120, 120, 120, 255))
        fill_rect(image, edge, 3, edge, 26, (120, 120, 120, 255))
    for i in range(9):
        cx, cy = 3.5 + 11.5 * (i % 3), 3.5 + 11.5 * (i // 3)
        fill_disc(image, cx, cy, 4.5 if i == index else 2, ink if i == index else (160, 160, 160, 255))
    return to_rows(image)


def alignment(kind):
    """20 x 20: the line aligned to and two bars of different length against it."""
    ink, line = (220, 220, 220, 255), HIGHLIGHT
    image = canvas(20, 20)
    if kind in ("left", "right", "horizontal"):
        x = {"left": 2, "right": 17, "horizontal": 10}[kind]
        fill_rect(image, x, 1, x, 18, line)
        for top, length in ((4, 12), (11, 7)):
            x0 = 3 if kind == "left" else (16 - length if kind == "right" else 10 - length // 2)
            fill_rect(image, x0, top, x0 + length - 1, top + 4, ink)
    else:
        y = {"top": 2, "bottom": 17, "vertical": 10}[kind]
        fill_rect(image, 1, y, 18, y, line)
        for left, length in ((4, 12), (11, 7)):
            y0 = 3 if kind == "top" else (16 - length if kind == "bottom" else 10 - length // 2)
            fill_rect(image, left, y0, left + 4, y0 + length - 1, ink)
    return to_rows(image)


def arrow(open_):
    """12 x 12 fold arrow: pointing down when open, right when closed."""
    image = canvas(12, 12)
    for i in range(5):
        if open_:
            fill_rect(image, 2 + i, 4 + i, 9 - i, 4 + i, (220, 220, 220, 255))
        else:
            fill_rect(image, 4 + i, 2 + i, 4 + i, 9 - i, (220, 220, 220, 255))
    return to_rows(image)


def colour_picker():
    """24 x 24 eyedropper: a diagonal tube with a bulb at the top right and a drop at the tip."""
    image = canvas(24, 24)
    for t in range(13):
        fill_rect(image, 5 + t, 17 - t, 6 + t, 18 - t, (220, 220, 220, 255))
    fill_disc(image, 18.5, 5.5, 4, (150, 150, 150, 255))
    fill_disc(image, 4, 20, 2.5, HIGHLIGHT)
    return to_rows(image)


def avatar(size, active=False):
    """A head and shoulders on a round tile."""
    image = canvas(size, size)
    fill_disc(image, size / 2, size / 2, size / 2, HIGHLIGHT if active else (110, 110, 120, 255))
    fill_disc(image, size / 2, size * 0.38, size * 0.18, (235, 235, 235, 255))
    for y in range(int(size * 0.62), size):
        for x in range(size):
            inside = (x + 0.5 - size / 2) ** 2 + (y + 0.5 - size / 2) ** 2 <= (size / 2) ** 2
            if inside and abs(x + 0.5 - size / 2) <= size * 0.3:
                image[y][x] = (235, 235, 235, 255)
    return to_rows(image)


def gift():
    """24 x 24: a box with a ribbon cross and a bow."""
    image = canvas(24, 24)
    fill_rect(image, 3, 9, 20, 21, (205, 70, 70, 255))
    fill_rect(image, 2, 6, 21, 9, (225, 90, 90, 255))
    fill_rect(image, 10, 6, 13, 21, (250, 210, 80, 255))
    fill_disc(image, 8.5, 4.5, 2.5, (250, 210, 80, 255))
    fill_disc(image, 15.5, 4.5, 2.5, (250, 210, 80, 255))
    return to_rows(image)


def dot(size, colour):
    image = canvas(size, size)
    fill_disc(image, size / 2, size / 2, size / 2, colour)
    return to_rows(image)


def mark(kind):
    """16 x 16 wishlist marks: a coloured status dot, a calendar or a tag."""
    statuses = {"unhandled": (175, 121, 75, 255), "accepted": (108, 162, 30, 255), "developing": (245, 177, 32, 255),
                "finished": (245, 130, 32, 255), "rejected": (204, 72, 72, 255)}
    if kind in statuses:
        return dot(16, statuses[kind])
    image = canvas(16, 16)
    if kind == "date":
        fill_rect(image, 1, 3, 14, 14, (200, 200, 200, 255))
        fill_rect(image, 1, 3, 14, 5, (204, 72, 72, 255))
        for x in (4, 8, 12):
            fill_rect(image, x - 1, 8, x, 9, (90, 90, 90, 255))
            fill_rect(image, x - 1, 11, x, 12, (90, 90, 90, 255))
    else:
        for y in range(3, 13):
            fill_rect(image, 2, y, 10 + min(y - 3, 12 - y) // 2, y, (160, 160, 200, 255))
        fill_disc(image, 5, 8, 1.2, CLEAR)
    return to_rows(image)


# Drawn pictures: name -> (width, height, rows) in Resources/icons, and in Resources/tools/tools.
def drawn_icons():
    pictures = {}
    for i, name in enumerate(ANCHORS):
        pictures["%s.png" % name] = (30, 30, anchor_grid(i, False))
        pictures["%s_active.png" % name] = (30, 30, anchor_grid(i, True))
    pictures["avatar.png"] = (64, 64, avatar(64))
    pictures["set_avator.png"] = (100, 100, avatar(100))
    pictures["set_avator_a.png"] = (100, 100, avatar(100, True))
    pictures["gift.png"] = (24, 24, gift())
    pictures["red_dot.png"] = (8, 8, dot(8, (230, 40, 40, 255)))
    for kind in ["unhandled", "accepted", "developing", "finished", "rejected", "date", "type"]:
        pictures["whish_%s.png" % kind] = (16, 16, mark(kind))
    return pictures


def drawn_tools():
    pictures = {"fold_open.png": (12, 12, arrow(True)), "fold_close.png": (12, 12, arrow(False)),
                "color-picker.png": (24, 24, colour_picker())}
    for kind in ["left", "horizontal", "right", "top", "vertical", "bottom"]:
        pictures["align_%s.png" % kind] = (20, 20, alignment(kind))
    return pictures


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
    for name, (width, height, rows) in sorted(drawn_icons().items()):
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(width, height, rows))
    tools = sys.argv[4] if len(sys.argv) > 4 else os.path.join("Resources", "tools", "tools")
    os.makedirs(tools, exist_ok=True)
    for name, (width, height, active) in sorted(TOOL_PICTURES.items()):
        with open(os.path.join(tools, name), "wb") as f:
            f.write(png(width, height, pixels(name.replace("_sel", "_nor"), width, height, active)))
    for name, (width, height, rows) in sorted(drawn_tools().items()):
        with open(os.path.join(tools, name), "wb") as f:
            f.write(png(width, height, rows))
    with open(os.path.join(out, "icon.ico"), "wb") as f:
        f.write(ico(32, pixels("icon.ico", 32, 32, False)))


if __name__ == "__main__":
    main()
