#!/usr/bin/env python3
"""Writes the built-in collage grid layouts.

Every layout is built from split rules applied to the unit square:
  ("cols", fractions, children)  cuts a region into columns at the given fractions of its top and bottom sides
                                 (a pair (top, bottom) gives a slanted cut); each child is a rule or None (a cell)
  ("rows", fractions, children)  the same with rows, cut across the left and right sides
  ("grid", xs, ys)               full-width and full-height lines that cross; inner corners are crossing points
  ("diag", "\\" or "/")          splits a region into two triangles along a diagonal
A cut ending on a layout edge makes an absolute point; one ending on an earlier cut makes a point that slides on
that cut's vector. The table keeps the identifiers N-M in order and checks the bounds the engine relies on.

Usage: grid_layouts.py [output directory]   (default: Render/effects/image next to this script)
Writes SuperGridLayouts.json there; the build compiles it in (cmake/EmbedGridLayouts.cmake).
"""
import itertools
import json
import os
import sys

COUNTS = [(1, 2), (2, 10), (3, 14), (4, 16), (5, 14), (6, 10), (7, 13), (8, 13), (9, 12)]
EDGES = {"LEFT_TOP": (0.0, 0.0), "RIGHT_TOP": (1.0, 0.0), "RIGHT_BOTTOM": (1.0, 1.0), "LEFT_BOTTOM": (0.0, 1.0)}
MAX_POINT_ENTRIES, MAX_CORNERS, MAX_VECTOR_POINTS, MAX_VECTORS = 24, 16, 9, 8


def num(v):
    v = round(v, 6)
    return int(v) if v == int(v) else v


class Builder:
    def __init__(self):
        self.points = []        # point objects in creation order
        self.pos = dict(EDGES)  # point id -> normalised position
        self.vectors = []       # vector objects
        self.lines = {}         # line key -> (start id, end id, vector id or None)
        self.frames = []
        self.buttons = []

    def _new_id(self):
        return "P%d" % (len(self.points) + 5)

    def vector_of(self, line):
        start, end, vid = self.lines[line]
        if vid is None:
            vid = "V%d" % (len(self.vectors) + 1)
            self.vectors.append({"end": end, "id": vid, "start": start})
            self.lines[line] = (start, end, vid)
        return vid

    def point_on(self, side, t):
        """A point at fraction t of a region side (a, b, line): absolute on a layout edge, else on the line."""
        a, b, line = side
        pa, pb = self.pos[a], self.pos[b]
        p = (pa[0] + (pb[0] - pa[0]) * t, pa[1] + (pb[1] - pa[1]) * t)
        pid = self._new_id()
        if line is None:
            self.points.append({"id": pid, "x": num(p[0]), "y": num(p[1])})
        else:
            start, end, _ = self.lines[line]
            s, e = self.pos[start], self.pos[end]
            d = (e[0] - s[0], e[1] - s[1])
            scalar = ((p[0] - s[0]) * d[0] + (p[1] - s[1]) * d[1]) / (d[0] * d[0] + d[1] * d[1])
            self.points.append({"id": pid, "scalar": num(scalar), "vector": self.vector_of(line)})
        self.pos[pid] = p
        return pid

    def new_line(self, a, b):
        key = len(self.lines)
        self.lines[key] = (a, b, None)
        return key

    def cross(self, line1, line2):
        pid = self._new_id()
        (a, b, _), (c, d, _) = self.lines[line1], self.lines[line2]
        p1, p2, p3, p4 = self.pos[a], self.pos[b], self.pos[c], self.pos[d]
        den = (p1[0] - p2[0]) * (p3[1] - p4[1]) - (p1[1] - p2[1]) * (p3[0] - p4[0])
        A = p1[0] * p2[1] - p1[1] * p2[0]
        B = p3[0] * p4[1] - p3[1] * p4[0]
        self.points.append({"crossVector": self.vector_of(line1), "id": pid, "movable": "NO",
                            "vector": self.vector_of(line2)})
        self.pos[pid] = ((A * (p3[0] - p4[0]) - (p1[0] - p2[0]) * B) / den,
                         (A * (p3[1] - p4[1]) - (p1[1] - p2[1]) * B) / den)
        return pid

    def button(self, direction, a, b):
        self.buttons.append({"direction": direction, "displayPoints": [a, b],
                             "id": "B%d" % (len(self.buttons) + 1), "moveWith": []})

    def frame(self, ids):
        self.frames.append({"id": "F%d" % (len(self.frames) + 1), "polygon": list(ids)})

    # A region: corners tl, tr, br, bl and the line each side lies on (None for a layout edge).
    def build(self, rule, tl, tr, br, bl, top=None, right=None, bottom=None, left=None):
        if rule is None:
            self.frame([tl, tr, br, bl])
            return
        kind = rule[0]
        if kind == "diag":
            if rule[1] == "\\":
                self.frame([tl, tr, br])
                self.frame([tl, br, bl])
            else:
                self.frame([tl, tr, bl])
                self.frame([tr, br, bl])
            return
        if kind == "grid":
            xs, ys = rule[1], rule[2]
            tops = [self.point_on((tl, tr, top), x) for x in xs]
            bottoms = [self.point_on((bl, br, bottom), x) for x in xs]
            lefts = [self.point_on((tl, bl, left), y) for y in ys]
            rights = [self.point_on((tr, br, right), y) for y in ys]
            vlines = [self.new_line(t, b) for t, b in zip(tops, bottoms)]
            hlines = [self.new_line(l, r) for l, r in zip(lefts, rights)]
            for t, b in zip(tops, bottoms):
                self.button("LEFT_RIGHT", t, b)
            for l, r in zip(lefts, rights):
                self.button("UP_DOWN", l, r)
            rows = [[tl] + tops + [tr]]
            for j, hl in enumerate(hlines):
                rows.append([lefts[j]] + [self.cross(hl, vl) for vl in vlines] + [rights[j]])
            rows.append([bl] + bottoms + [br])
            for j in range(len(rows) - 1):
                for i in range(len(rows[j]) - 1):
                    self.frame([rows[j][i], rows[j][i + 1], rows[j + 1][i + 1], rows[j + 1][i]])
            return
        fractions, children = rule[1], rule[2]
        cuts = [f if isinstance(f, tuple) else (f, f) for f in fractions]
        if kind == "cols":
            a_side, b_side, direction = (tl, tr, top), (bl, br, bottom), "LEFT_RIGHT"
        else:
            a_side, b_side, direction = (tl, bl, left), (tr, br, right), "UP_DOWN"
        ends = [(self.point_on(a_side, fa), self.point_on(b_side, fb)) for fa, fb in cuts]
        lines = [self.new_line(a, b) for a, b in ends]
        for a, b in ends:
            self.button(direction, a, b)
        outer_first, outer_last = (left, right) if kind == "cols" else (top, bottom)
        firsts = [(a_side[0], b_side[0], outer_first)] + [(a, b, l) for (a, b), l in zip(ends, lines)]
        lasts = [(a, b, l) for (a, b), l in zip(ends, lines)] + [(a_side[1], b_side[1], outer_last)]
        for child, (a0, b0, l0), (a1, b1, l1) in zip(children, firsts, lasts):
            if kind == "cols":
                self.build(child, a0, a1, b1, b0, top, l1, bottom, l0)
            else:
                self.build(child, a0, b0, b1, a1, l0, right, l1, left)
        return

    def layout(self, lid):
        return {"frames": self.frames, "id": lid, "moveButtons": self.buttons, "points": self.points,
                "vectors": self.vectors}


def make(lid, rule):
    b = Builder()
    b.build(rule, "LEFT_TOP", "RIGHT_TOP", "RIGHT_BOTTOM", "LEFT_BOTTOM")
    return b.layout(lid)


# Layouts given literally.
FIXED = {
    "2-1": {
        "frames": [{"id": "F1", "polygon": ["LEFT_TOP", "P5", "P6", "LEFT_BOTTOM"]},
                   {"id": "F2", "polygon": ["P5", "RIGHT_TOP", "RIGHT_BOTTOM", "P6"]}],
        "id": "2-1",
        "moveButtons": [{"direction": "LEFT_RIGHT", "displayPoints": ["P5", "P6"], "id": "B1", "moveWith": []}],
        "points": [{"id": "P5", "x": 0.5, "y": 0}, {"id": "P6", "x": 0.5, "y": 1}],
    },
    "3-1": {
        "frames": [{"id": "F1", "polygon": ["LEFT_TOP", "RIGHT_TOP", "P6", "P5"]},
                   {"id": "F2", "polygon": ["P5", "P7", "P8", "LEFT_BOTTOM"]},
                   {"id": "F3", "polygon": ["P7", "P6", "RIGHT_BOTTOM", "P8"]}],
        "id": "3-1",
        "moveButtons": [{"direction": "UP_DOWN", "displayPoints": ["P5", "P6"], "id": "B1", "moveWith": []},
                        {"direction": "LEFT_RIGHT", "displayPoints": ["P7", "P8"], "id": "B2", "moveWith": []}],
        "points": [{"id": "P5", "x": 0, "y": 0.5}, {"id": "P6", "x": 1, "y": 0.5},
                   {"id": "P7", "scalar": 0.5, "vector": "V1"}, {"id": "P8", "x": 0.5, "y": 1}],
        "vectors": [{"end": "P6", "id": "V1", "start": "P5"}],
    },
    "6-10": {
        "frames": [{"id": "F1", "polygon": ["LEFT_TOP", "P5", "P12", "P7"]},
                   {"id": "F2", "polygon": ["P5", "RIGHT_TOP", "P6", "P11"]},
                   {"id": "F3", "polygon": ["P11", "P6", "P8", "P12"]},
                   {"id": "F4", "polygon": ["P7", "P12", "P10", "LEFT_BOTTOM"]},
                   {"id": "F5", "polygon": ["P12", "P8", "P9", "P13"]},
                   {"id": "F6", "polygon": ["P13", "P9", "RIGHT_BOTTOM", "P10"]}],
        "id": "6-10",
        "moveButtons": [{"direction": "LEFT_RIGHT", "displayPoints": ["P5", "P10"], "id": "B1", "moveWith": []},
                        {"direction": "UP_DOWN", "displayPoints": ["P7", "P8"], "id": "B2", "moveWith": []},
                        {"direction": "UP_DOWN", "displayPoints": ["P11", "P6"], "id": "B3", "moveWith": []},
                        {"direction": "UP_DOWN", "displayPoints": ["P13", "P9"], "id": "B4", "moveWith": []}],
        "points": [{"id": "P5", "x": 0.65, "y": 0}, {"id": "P6", "x": 1, "y": 0.25},
                   {"id": "P7", "x": 0, "y": 0.5}, {"id": "P8", "x": 1, "y": 0.5},
                   {"id": "P9", "x": 1, "y": 0.75}, {"id": "P10", "x": 0.65, "y": 1},
                   {"id": "P11", "scalar": 0.25, "vector": "V1"},
                   {"crossVector": "V2", "id": "P12", "movable": "NO", "vector": "V1"},
                   {"id": "P13", "scalar": 0.75, "vector": "V1"}],
        "vectors": [{"end": "P10", "id": "V1", "start": "P5"}, {"end": "P8", "id": "V2", "start": "P7"}],
    },
}


def even(k):
    return [round(i / k, 6) for i in range(1, k)]


def strips(kind, parts):
    """Strips of the given cell counts, each strip cut evenly the other way."""
    other = "rows" if kind == "cols" else "cols"
    children = [None if n == 1 else (other, even(n), [None] * n) for n in parts]
    return (kind, even(len(parts)), children)


def candidates(n):
    """Split rules with n cells, most regular first."""
    out = []
    for kind in ("cols", "rows"):
        out.append((kind, even(n), [None] * n))
    for r in range(2, n):
        if n % r == 0 and n // r > 1:
            out.append(("grid", even(n // r), even(r)))
    comps = [c for k in range(2, n) for c in itertools.product(range(1, n), repeat=k) if sum(c) == n]
    comps.sort(key=lambda c: (len(c), [-x for x in c]))
    for c in comps:
        for kind in ("cols", "rows"):
            out.append(strips(kind, c))
    if n >= 2:
        # Two triangles in one strip of an otherwise regular split.
        for kind in ("cols", "rows"):
            for d in ("\\", "/"):
                k = n - 1
                children = [("diag", d)] + [None] * (k - 1)
                out.append((kind, even(k), children) if k > 1 else ("diag", d))
    # Slanted and uneven cuts.
    for kind in ("cols", "rows"):
        for lean in (0.15, -0.15):
            cuts = [(max(0.05, f - lean), min(0.95, f + lean)) for f in even(n)]
            out.append((kind, cuts, [None] * n))
        if n == 2:
            for f in (1 / 3, 2 / 3):
                out.append((kind, [round(f, 6)], [None, None]))
    return out


def check(layout):
    listed = {p["id"] for p in layout["points"]}
    named = {i for f in layout["frames"] for i in f["polygon"]}
    edges = {i for i in named if i in EDGES and i not in listed}
    corners = sum(1 for p in layout["points"] if "x" in p) + len(edges)
    vec_points = sum(1 for p in layout["points"] if "scalar" in p)
    n = int(layout["id"].split("-")[0])
    ok = (len(layout["frames"]) == n and len(layout["points"]) <= MAX_POINT_ENTRIES and corners <= MAX_CORNERS
          and vec_points <= MAX_VECTOR_POINTS and len(layout.get("vectors", [])) <= MAX_VECTORS
          and all(3 <= len(f["polygon"]) <= 8 for f in layout["frames"]))
    return ok


def signature(layout):
    return json.dumps([layout["points"], layout["frames"]], sort_keys=True)


def table():
    layouts = []
    for n, variants in COUNTS:
        fixed = {int(k.split("-")[1]): v for k, v in FIXED.items() if k.startswith("%d-" % n)}
        seen = {signature(v) for v in fixed.values()}
        pool = iter(candidates(n)) if n > 1 else iter([])
        for m in range(1, variants + 1):
            lid = "%d-%d" % (n, m)
            if m in fixed:
                layouts.append(fixed[m])
                continue
            if n == 1:
                if m == 1:
                    layout = {"frames": [{"id": "F1", "polygon": ["LEFT_TOP", "RIGHT_TOP", "RIGHT_BOTTOM",
                                                                   "LEFT_BOTTOM"]}],
                              "id": lid, "moveButtons": [], "points": []}
                else:
                    layout = {"frames": [{"id": "F1", "polygon": ["P5", "RIGHT_BOTTOM", "LEFT_BOTTOM"]}],
                              "id": lid, "moveButtons": [], "points": [{"id": "P5", "x": 0.5, "y": 0}]}
                layouts.append(layout)
                continue
            while True:
                layout = make(lid, next(pool))
                if check(layout) and signature(layout) not in seen:
                    break
            seen.add(signature(layout))
            layouts.append(layout)
    for layout in layouts:
        if not layout.get("vectors"):
            layout.pop("vectors", None)
        assert check(layout), layout["id"]
    return layouts


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "Render", "effects", "image")
    text = json.dumps(table(), indent=2, sort_keys=True) + "\n"
    with open(os.path.join(out_dir, "SuperGridLayouts.json"), "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
