#!/usr/bin/env python3
"""Writes the plug-in's built-in effect definition files.

Reads, from the Markdown document given as the first argument, the summary table of the definition files
(rows "| FILE.json | "match" | core version | ... |") and the parameter lists that follow it
("- FILE.json: "Name" id (type T) [-NNNN]; ..."), including the block form of JX_Quick3D.json, then writes one
JSON definition per file; the summary row decides "core_version" and whether parameters carry engine match
names. Every file's parameters are checked against its row (count, index range, count per type code) before
anything is written.

With --effect-streams PROGRAM (the engine's tools/effect_streams, built into build/bin), every parameter of an
effect the engine draws is given the match name of the engine stream it sets and that stream's default: the
listed engine number where the document gives engine match names, else the one stream whose display name is the
parameter's (ignoring case and blanks), else the stream numbered by the host index. A parameter that reaches no
stream, or a stream another parameter of the effect reaches, stops the run.

With --exported-defaults DOCUMENT (the Markdown document with the 3D effect's stream tables, whose last column
is the "Exported default"), the parameters of "JX_Quick3D.json" take the default listed for their engine number,
in place of the engine stream's (its streams are created without one).

Every parameter of a file outside NO_DEFAULTS carries a "default": a parameter that no engine stream or listed
default gives one takes its NEUTRAL_DEFAULTS value; one missing there too stops the run.

Usage: effect_definitions.py DOCUMENT [output directory] [--effect-streams PROGRAM] [--exported-defaults DOCUMENT]
       (default output: Resources/effectDefines/effects next to this script's parent folder)
Run by hand; the output is committed and packed into the plug-in's resources.
"""
import collections
import json
import os
import re
import subprocess
import sys

HOST_RANGE = ["0.0", "9999.99"]
PLUGIN_RANGE = ["0.0", "9999.99"]
# Flags of single parameters: (file, parameter name) -> members added after "type".
FLAGS = {
    ("radial_blur.json", "type"): {"force_integer": True, "disable_animation": False},
    ("radial_blur.json", "amount"): {"disable_animation": False},
    ("JX_Face_Touch.json", "Skin Blur"): {"disable_animation": False},
}

# Files whose parameters carry no "default".
NO_DEFAULTS = {"radial_blur.json", "JX_Face_Touch.json", "JX_Shape_Echo.json"}

# Values of the parameters that neither an engine stream nor the 3D effect's tables give one: what the control
# shows when the effect is first applied (switches off, menus at their first entry, offsets and random amounts 0,
# percentages 100, identity transforms). The converter does not read them.
NEUTRAL_DEFAULTS = {
    "ADBE_Angle_Control.json": {"Angle": 0},
    "ADBE_Checkbox_Control.json": {"Checkbox": 0},
    "ADBE_Color_Control.json": {"Color": [1, 0, 0, 1]},
    "ADBE_Layer_Control.json": {"Layer": 0},
    "ADBE_Point3D_Control.json": {"3D Point": [0, 0, 0]},
    "ADBE_Point_Control.json": {"Point": [0, 0]},
    "ADBE_Slider_Control.json": {"Slider": 0},
    "CC_Image_Wipe.json": {"Auto Softness": 1},
    "CC_Light_Wipe.json": {"Completion": 0, "Center": [0, 0], "Intensity": 100, "Shape": 1, "Direction": 0,
                           "Color from Source": 0, "Color": [1, 1, 1, 1], "Reverse Transition": 0},
    "JX_Camera_Blur.json": {"Gamma": 1},
    "JX_Color_Curve.json": {"Presets": 1, "Channel": 1, "Lock X": 0},
    "JX_Color_Studio.json": {"Lock X": 0},
    "JX_Dynamic_Frame.json": {"Margin Mode": 1, "Frame Width": 100, "Frame Height": 100},
    "JX_Hue_Saturation_New.json": {"Channel Control": 1},
    "JX_Levels.json": {"Channel": 1},
    "JX_Pixel_Screen.json": {"Evolution": 0},
    "JX_Quick3D.json": {"Enable Replication": 0, "Rows": 1, "Row Interval": 100, "Columns": 1,
                        "Column Interval": 100, "Depths": 1, "Depth Interval": 100, "Position Random": 0,
                        "Scale Random": 0, "Rotation Random": 0, "Random Seed": 0, "Enable": 0, "Layer": 1,
                        "Intensity": 100, "Show Model 1 Control": 1, "Show Model 2 Control": 0,
                        "Show Depth Material Control": 0, "Output": 1, "M1LLAnchor": [0, 0, 0],
                        "M1LLPosition": [0, 0, 0], "M1LLScale": [100, 100, 100], "M1LLOrientation": [0, 0, 0],
                        "M1LLRotation": [0, 0, 0], "M2LLAnchor": [0, 0, 0], "M2LLPosition": [0, 0, 0],
                        "M2LLScale": [100, 100, 100], "M2LLOrientation": [0, 0, 0], "M2LLRotation": [0, 0, 0]},
    "JX_Star_Glow.json": {"Star Shape": 1, "Glow Size": 10, "Quality": 1, "Threshold": 80, "Alpha": 100},
    "JX_SuperGrid.json": {"AA": 1, "Scroll": 0},
}

ENTRY = re.compile(r'^"([^"]*)" (\d+)(?: \(type (\d+)\))?(?: \[-(\d{4})\])?$')
ROW = re.compile(r'^\| (\S+\.json) \| "([^"]+)" \| (none|"[^"]*") \| (\d+) \| (\d+)-(\d+) \| ([^|]+) \| (yes|no) \|$')
LIST = re.compile(r'^- (\S+\.json): (.*)$')
SERIES = re.compile(
    r'^"(\D+)(\d+)" to "\D+(\d+)" \(type (\d+)\) at (\d+), (\d+), \.\.\., (\d+), '
    r'each followed by "(\D+)(\d+)" to "\D+(\d+)" at (\d+), (\d+), \.\.\., (\d+)$'
)
SAME_BLOCK = re.compile(r'^the same (\d+) names and types, each at its (.+) index \+ (\d+)$')
SAME_PREFIX = re.compile(r'^and the same \w+ with (.+) at (.+)$')


class DefinitionError(Exception):
    pass


def entry(text, default_type=5):
    match = ENTRY.match(text.strip())
    if not match:
        raise DefinitionError("not a parameter entry: %r" % text)
    name, index, kind, number = match.groups()
    return {"name": name, "param_id": int(index), "type": int(kind) if kind else default_type,
            "number": int(number) if number else None}


def segments(text):
    return [part.strip() for part in text.rstrip(".;").split(";") if part.strip()]


def ranges(text):
    """'274 to 279, 282 to 287 and 290 to 295' -> [(274, 279), ...]."""
    out = []
    for part in re.split(r", | and ", text):
        bounds = re.match(r"^(\d+) to (\d+)$", part.strip())
        if not bounds:
            raise DefinitionError("not a range: %r" % part)
        out.append((int(bounds.group(1)), int(bounds.group(2))))
    return out


def series(match):
    head, first, last, kind, i0, i1, _, follow, _, _, j0, j1, _ = match.groups()
    first, last, step = int(first), int(last), int(i1) - int(i0)
    out = []
    for n in range(first, last + 1):
        at = int(i0) + (n - first) * step
        out.append({"name": "%s%d" % (head, n), "param_id": at, "type": int(kind), "number": None})
        out.append({"name": "%s%d" % (follow, n), "param_id": int(j0) + (n - first) * (int(j1) - int(j0)),
                    "type": 5, "number": None})
    return out


def block_params(lines):
    """The sub-bullets of a block-form list (JX_Quick3D.json)."""
    params, blocks = [], {}
    for line in lines:
        body = line.strip()[2:]
        label, default_type = None, 5
        if not body.startswith('"'):
            label, body = body.split(": ", 1)
            kind = re.search(r"\(type (\d+)\)", label)
            default_type = int(kind.group(1)) if kind else 5
            label = re.sub(r",.*|\s*\(.*", "", label).strip()
        block = []
        for part in segments(body):
            same = SAME_BLOCK.match(part)
            prefix = SAME_PREFIX.match(part)
            repeated = SERIES.match(part)
            if same:
                source = blocks[same.group(2).replace("-", " ")]
                if len(source) != int(same.group(1)):
                    raise DefinitionError("block %s has %d entries, not %s" % (label, len(source), same.group(1)))
                block += [dict(p, param_id=p["param_id"] + int(same.group(3)), number=None) for p in source]
            elif prefix:
                names = re.findall(r'"([^"]+)"', prefix.group(1))
                spans = ranges(prefix.group(2))
                if len(names) != len(spans):
                    raise DefinitionError("prefixes and ranges differ: %r" % part)
                base = list(block)
                old = base[0]["name"].split(" ")[0]
                for name, (start, end) in zip(names, spans):
                    if end - start + 1 != len(base):
                        raise DefinitionError("range %d to %d does not fit %d entries" % (start, end, len(base)))
                    for p in base:
                        block.append(dict(p, name=name + p["name"][len(old):],
                                          param_id=start + p["param_id"] - base[0]["param_id"], number=None))
            elif repeated:
                block += series(repeated)
            else:
                block.append(entry(part, default_type))
        if label:
            blocks[label] = block
        params += block
    return params


def engine_numbers(text):
    """'h for 4 to 51; 308 for 55; h - 1 for 56 to 64 and for 68 to 115; ...' -> function of the host index."""
    rules = []
    for part in segments(text):
        expr, spans = part.split(" for ", 1)
        for span in spans.split(" and for "):
            bounds = [int(v) for v in re.findall(r"\d+", span)]
            low, high = bounds[0], bounds[-1]
            expr = expr.strip()
            if expr == "h":
                rules.append((low, high, lambda h: h))
            elif re.match(r"^h [+-] \d+$", expr):
                delta = int(expr[4:]) * (1 if expr[2] == "+" else -1)
                rules.append((low, high, lambda h, d=delta: h + d))
            elif expr.isdigit():
                rules.append((low, high, lambda h, n=int(expr): n))
            else:
                raise DefinitionError("not a number rule: %r" % part)

    def number(h):
        for low, high, rule in rules:
            if low <= h <= high:
                return rule(h)
        raise DefinitionError("no engine number for host index %d" % h)

    return number


def parse(text):
    lines = text.splitlines()
    start = next((i for i, line in enumerate(lines) if line.startswith("# ") and "Built-in effect definitions" in line),
                 None)
    if start is None:
        raise DefinitionError("no heading naming the built-in effect definitions")
    lines = lines[start + 1:]
    end = next((i for i, line in enumerate(lines) if line.startswith("# ")), len(lines))
    lines = lines[:end]
    body = "\n".join(lines)

    rows = collections.OrderedDict()
    for line in lines:
        match = ROW.match(line.strip())
        if match:
            name, match_name, core, count, low, high, kinds, engine = match.groups()
            types = {int(k): int(v) for k, v in (pair.split(":") for pair in kinds.split(","))}
            rows[name] = {"match_name": match_name, "core_version": None if core == "none" else core.strip('"'),
                          "count": int(count), "low": int(low), "high": int(high), "types": types,
                          "engine": engine == "yes"}
    exception = re.search(r'except "([^"]+\.json)", whose "define_version" is (\d+)', body)
    versions = {exception.group(1): int(exception.group(2))} if exception else {}

    params = {}
    i = 0
    while i < len(lines):
        line = lines[i]
        match = LIST.match(line)
        if match:
            params[match.group(1)] = [entry(part) for part in segments(match.group(2))]
        elif line.startswith("- ") and re.match(r"^- \S+\.json \(", line):
            name = line[2:].split(" ", 1)[0]
            sub = []
            while i + 1 < len(lines) and lines[i + 1].startswith("  - "):
                i += 1
                sub.append(lines[i])
            params[name] = block_params(sub)
            rule = re.search(r"Engine match-name numbers, by host index h: (.*)", lines[i + 1])
            if rule:
                number = engine_numbers(rule.group(1))
                for p in params[name]:
                    p["number"] = number(p["param_id"])
                i += 1
        i += 1
    return rows, params, versions


def check(name, row, params):
    ids = [p["param_id"] for p in params]
    types = collections.Counter(p["type"] for p in params)
    found = (len(params), min(ids), max(ids), dict(types))
    wanted = (row["count"], row["low"], row["high"], row["types"])
    if found != wanted:
        raise DefinitionError("%s: parameters give %r, the summary %r" % (name, found, wanted))


# The stream tables of the 3D effect: the paragraph that opens each, and per copy of the block the engine number
# of a row's offset.
EXPORTED_BLOCKS = [
    ("Model block.", [lambda o: o, lambda o: o + 63]),
    ("Model-layer block.", [lambda o: 134 + o, lambda o: 142 + o]),
    ("Material block.", [lambda o: o, lambda o: o + 55]),
    ("Map-layer block.", [lambda o, k=k: 264 + 8 * k + o for k in range(4)]),
    ("Render and blend settings.", [lambda n: n]),
]
EXPORTED_EFFECT = "JX_Quick3D"


def listed_value(text):
    """'1', '(1, 0, 0, 1)' -> 1, [1, 0, 0, 1]; 'none' -> None."""
    text = text.strip()
    if text == "none":
        return None
    if text.startswith("("):
        return [rounded(float(v)) for v in text.strip("()").split(",")]
    return rounded(float(text))


def exported_defaults(text):
    """The engine number -> default of every stream the tables list with one."""
    lines = text.splitlines()
    out = {}
    for opening, copies in EXPORTED_BLOCKS:
        start = next((i for i, line in enumerate(lines) if line.startswith(opening)), None)
        if start is None:
            raise DefinitionError("no table opened by %r" % opening)
        i = start + 1
        while i < len(lines) and not lines[i].startswith("|"):
            i += 1
        rows = 0
        i += 2  # the heading and the rule
        while i < len(lines) and lines[i].startswith("|"):
            cells = [c.strip() for c in lines[i].strip().strip("|").split("|")]
            key, value = cells[0], cells[-1]
            series = re.match(r"^(\d+) \+ (\d+)\(i-1\), i = 1\.\.(\d+)$", key)
            if series:
                first, step, count = (int(v) for v in series.groups())
                offsets = [first + step * n for n in range(count)]
                values = [listed_value(v) for v in value.split(",")] if not value.startswith("(") else None
                if values is None or len(values) != count:
                    values = [listed_value(value)] * count
            elif key.isdigit():
                offsets, values = [int(key)], [value]
                values = [v.strip() for v in value.split(" / ")]
                values = [listed_value(v) for v in values]
            else:
                raise DefinitionError("not a stream row: %r" % lines[i])
            for copy, number in enumerate(copies):
                for n, offset in enumerate(offsets):
                    if series:
                        v = values[n]
                    else:
                        v = values[copy] if len(values) == len(copies) else values[0]
                    if v is not None:
                        out[number(offset)] = v
            rows += 1
            i += 1
        if not rows:
            raise DefinitionError("the table opened by %r has no rows" % opening)
    return out


def effect_streams(program, match_names):
    """The engine's streams per match name, as tools/effect_streams prints them."""
    try:
        result = subprocess.run([program] + sorted(match_names), check=True, stdout=subprocess.PIPE)
    except (OSError, subprocess.CalledProcessError) as error:
        raise DefinitionError("cannot run %s: %s" % (program, error))
    return json.loads(result.stdout.decode("utf-8"))


def compact(text):
    return re.sub(r"\s+", "", text).lower()


def rounded(value):
    if isinstance(value, list):
        return [rounded(v) for v in value]
    if isinstance(value, float):
        value = float("%.6g" % value)
        return int(value) if value.is_integer() else value
    return value


def zero(kind, stream_type):
    if stream_type == 60 and kind != 9:
        return ""
    return {1: [0, 0, 0], 2: [0, 0, 0], 3: [0, 0], 4: [0, 0], 6: [0, 0, 0, 0]}.get(kind, 0)


def engine_parameters(name, row, params, streams):
    """Gives each parameter the engine match name and default of the stream it sets ("engine", "default")."""
    by_name = {s["match_name"]: s for s in streams}
    taken = {}
    for p in params:
        if row["engine"]:
            key = "%s-%04d" % (row["match_name"], p["number"] if p["number"] is not None else p["param_id"])
        else:
            same = [s for s in streams if compact(s["name"]) == compact(p["name"])]
            key = same[0]["match_name"] if len(same) == 1 else "%s-%04d" % (row["match_name"], p["param_id"])
        stream = by_name.get(key)
        if stream is None and not row["engine"]:
            raise DefinitionError("%s: %r (host index %d) reaches no engine stream" % (name, p["name"], p["param_id"]))
        if stream is not None and key in taken:
            raise DefinitionError("%s: %r and %r both reach %s" % (name, taken[key], p["name"], key))
        taken[key] = p["name"]
        p["engine"] = key
        if stream is not None and name not in NO_DEFAULTS:
            default = stream["default"]
            if p["type"] == 9 or default is None:
                # A layer parameter starts at no layer (id 0), whatever the engine keeps its reference in.
                p["default"] = zero(p["type"], stream["type"])
            else:
                p["default"] = rounded(default)


def definition(name, row, params, versions):
    out = []
    for p in params:
        item = collections.OrderedDict(name=p["name"])
        if p.get("engine"):
            item["match_name"] = p["engine"]
        elif row["engine"]:
            number = p["number"] if p["number"] is not None else p["param_id"]
            item["match_name"] = "%s-%04d" % (row["match_name"], number)
        item["param_id"] = p["param_id"]
        item["type"] = p["type"]
        if "default" in p:
            item["default"] = p["default"]
        item.update(FLAGS.get((name, p["name"]), {}))
        out.append(item)
    document = collections.OrderedDict(match_name=row["match_name"])
    if row["core_version"] is not None:
        document["core_version"] = row["core_version"]
    document["defines"] = [collections.OrderedDict(host_version=HOST_RANGE, plugin_version=PLUGIN_RANGE,
                                                   define_version=versions.get(name, 1), params=out)]
    return document


def option(argv, name):
    """The value of --name and argv without it; (None, argv) when absent, (False, argv) when it has no value."""
    if name not in argv:
        return None, argv
    at = argv.index(name)
    if at + 1 >= len(argv):
        return False, argv
    return argv[at + 1], argv[:at] + argv[at + 2:]


def main(argv):
    program, argv = option(argv, "--effect-streams")
    listed, argv = option(argv, "--exported-defaults")
    if program is False or listed is False:
        sys.stderr.write(__doc__)
        return 2
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    folder = argv[2] if len(argv) > 2 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), os.pardir, "Resources", "effectDefines", "effects")
    with open(argv[1], encoding="utf-8") as source:
        rows, params, versions = parse(source.read())
    if not rows:
        raise DefinitionError("no summary rows found")
    if set(rows) != set(params):
        raise DefinitionError("files without a list: %s; lists without a row: %s"
                        % (sorted(set(rows) - set(params)), sorted(set(params) - set(rows))))
    streams = effect_streams(program, {row["match_name"] for row in rows.values()}) if program else {}
    exported = {}
    if listed:
        with open(listed, encoding="utf-8") as source:
            exported = exported_defaults(source.read())
    documents = {}
    for name, row in rows.items():
        check(name, row, params[name])
        if row["match_name"] in streams:
            engine_parameters(name, row, params[name], streams[row["match_name"]])
        if row["match_name"] == EXPORTED_EFFECT and exported:
            for p in params[name]:
                if p["type"] != 9 and p["number"] in exported:
                    p["default"] = exported[p["number"]]
        if name not in NO_DEFAULTS:
            neutral = NEUTRAL_DEFAULTS.get(name, {})
            for p in params[name]:
                if "default" not in p:
                    if p["name"] not in neutral:
                        raise DefinitionError("%s: %r (host index %d) has no default"
                                              % (name, p["name"], p["param_id"]))
                    p["default"] = neutral[p["name"]]
        documents[name] = definition(name, row, params[name], versions)
    os.makedirs(folder, exist_ok=True)
    for name, document in documents.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as out:
            out.write(json.dumps(document, indent=4, ensure_ascii=False) + "\n")
    print("wrote %d definition files to %s" % (len(documents), os.path.normpath(folder)))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except DefinitionError as error:
        sys.stderr.write("effect_definitions.py: %s\n" % error)
        sys.exit(1)
