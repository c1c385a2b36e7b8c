// The style of a text layer's source text at a time, as a JSON text. %1 is the composition's item id, %2 the
// layer's index from 1, %3 the time in seconds; all three are numbers.
(function (compId, layerIndex, time) {
    if (typeof JSON !== "object") {
        JSON = {};
    }
    if (typeof JSON.stringify !== "function") {
        JSON.stringify = function stringify(value) {
            if (value === null || value === undefined) {
                return "null";
            }
            if (typeof value === "number") {
                return isFinite(value) ? String(value) : "null";
            }
            if (typeof value === "boolean") {
                return value ? "true" : "false";
            }
            if (typeof value === "string") {
                return '"' + value.replace(/[\\"\u0000-\u001f]/g, function (c) {
                    var code = c.charCodeAt(0).toString(16);
                    return c === '"' ? '\\"' : c === "\\" ? "\\\\" : "\\u" + "0000".substr(code.length) + code;
                }) + '"';
            }
            var parts = [];
            var i;
            if (value instanceof Array) {
                for (i = 0; i < value.length; i++) {
                    parts.push(stringify(value[i]));
                }
                return "[" + parts.join(",") + "]";
            }
            for (i in value) {
                if (value.hasOwnProperty(i) && value[i] !== undefined && typeof value[i] !== "function") {
                    parts.push(stringify(String(i)) + ":" + stringify(value[i]));
                }
            }
            return "{" + parts.join(",") + "}";
        };
    }
    if (typeof JSON.parse !== "function") {
        JSON.parse = function (text) {
            return eval("(" + text + ")");
        };
    }

    var comp = null;
    for (var i = 1; i <= app.project.numItems; i++) {
        if (app.project.item(i).id === compId) {
            comp = app.project.item(i);
            break;
        }
    }
    if (!comp) {
        return JSON.stringify({});
    }
    var layer = comp.layer(layerIndex);
    var doc = layer.property("ADBE Text Properties").property("ADBE Text Document").valueAtTime(time, false);

    function hex(color) {
        var text = "#";
        for (var c = 0; c < 3; c++) {
            var digits = Math.round(255 * color[c]).toString(16);
            text += digits.length < 2 ? "0" + digits : digits;
        }
        return text;
    }

    function direction(locs) {
        var slopes = [];
        if (!locs) {
            return 0;
        }
        for (var k = 0; k + 3 < locs.length; k += 4) {
            if (locs[k] > 3.4e38) {
                continue;
            }
            var dx = locs[k + 2] - locs[k];
            if (dx === 0) {
                return 1;
            }
            slopes.push(Math.abs((locs[k + 3] - locs[k + 1]) / dx));
        }
        if (slopes.length === 0) {
            return 0;
        }
        var sum = 0;
        for (var s = 0; s < slopes.length; s++) {
            sum += slopes[s];
        }
        return sum / slopes.length > 1 ? 1 : 0;
    }

    var out = {};
    out.text = doc.text;
    out.font = doc.font;
    out.fontFamily = doc.fontFamily;
    out.fontStyle = doc.fontStyle;
    out.fontLocation = doc.fontLocation;
    var os = typeof $ !== "undefined" && $.os ? String($.os) : "";
    if (os.toLowerCase().indexOf("mac") < 0 && app.project.file && app.project.file.parent) {
        var temp = new File(app.project.file.parent.fsName + "/jx_temp.txt");
        if (temp.open && temp.open("w")) {
            temp.write(JSON.stringify(out));
            temp.close();
        }
    }
    out.fontSize = doc.fontSize;
    out.pointText = doc.pointText;
    out.boxText = doc.boxText;
    if (doc.boxText) {
        out.boxTextPos = doc.boxTextPos;
        out.boxTextSize = doc.boxTextSize;
    }
    if (doc.applyFill) {
        out.fill = hex(doc.fillColor);
        out.applyFill = true;
    } else {
        out.fill = "#000000";
        out.applyFill = false;
    }
    if (doc.applyStroke) {
        out.stroke = hex(doc.strokeColor);
        out.strokeWidth = doc.strokeWidth;
        out.strokeOverFill = doc.strokeOverFill;
    } else {
        out.stroke = "#000000";
        out.strokeWidth = 0;
        out.strokeOverFill = false;
    }
    out.baselineShift = doc.baselineShift ? doc.baselineShift : 0;
    var j = doc.justification;
    if (j === ParagraphJustification.LEFT_JUSTIFY) {
        out.align = 0;
    } else if (j === ParagraphJustification.RIGHT_JUSTIFY || j === ParagraphJustification.FULL_JUSTIFY_LASTLINE_RIGHT) {
        out.align = 1;
    } else if (j === ParagraphJustification.CENTER_JUSTIFY
        || j === ParagraphJustification.FULL_JUSTIFY_LASTLINE_CENTER) {
        out.align = 2;
    } else {
        out.align = 3;
    }
    out.characterSpace = doc.tracking;
    out.leading = doc.leading;
    out.fauxBold = doc.fauxBold;
    out.fauxItalic = doc.fauxItalic;
    out.direction = direction(doc.baselineLocs);
    var rect = layer.sourceRectAtTime(time, false);
    out.sourcerect = [rect.left, rect.top, rect.width, rect.height];

    var animators = layer.property("ADBE Text Properties").property("ADBE Text Animators");
    if (animators && animators.numProperties > 0) {
        app.beginUndoGroup("get " + layer.name + " text direction");
        var copy = layer.duplicate();
        copy.locked = false;
        var copyAnimators = copy.property("ADBE Text Properties").property("ADBE Text Animators");
        while (copyAnimators.numProperties > 0) {
            copyAnimators.property(1).remove();
        }
        var copyDoc = copy.property("ADBE Text Properties").property("ADBE Text Document").valueAtTime(time, false);
        out.direction = direction(copyDoc.baselineLocs);
        copy.remove();
        app.endUndoGroup();
    }
    return JSON.stringify(out);
})(%1, %2, %3);
