// Reads the colour and opacity stops of a shape gradient from the saved project file. Called with the full
// path of the gradient's colour stream as a string literal; returns JSON text: one {"c": [...], "o": [...]}
// per keyframe, or [] when the path does not lead to a property.
(function GradientReader(fullPath) {
    var GRAD_COLORS = "ADBE Vector Grad Colors";
    var GRAD_FILL = "ADBE Vector Graphic - G-Fill";
    var GRAD_STROKE = "ADBE Vector Graphic - G-Stroke";
    var MAP_START = "<prop.map";
    var MAP_END = "</prop.map>";

    function isGroup(property) {
        return property.propertyType === PropertyType.INDEXED_GROUP
            || property.propertyType === PropertyType.NAMED_GROUP;
    }

    function utf8Bytes(text) {
        return unescape(encodeURIComponent(text));
    }

    function round3(value) {
        var number = Number(value);
        if (isNaN(number)) {
            number = 0;
        }
        return Math.round(number * 1000) / 1000;
    }

    // A minimal XML reader: elements with their children and text; attributes are skipped.
    function parseXml(text) {
        var root = {tag: "", children: [], text: ""};
        var stack = [root];
        var token = /<!--[\s\S]*?-->|<\?[\s\S]*?\?>|<\/([^\s>]+)\s*>|<([^\s\/>]+)[^>]*?(\/?)>|([^<]+)/g;
        var match;
        while ((match = token.exec(text)) !== null) {
            var top = stack[stack.length - 1];
            if (match[1] !== undefined) {
                if (stack.length > 1) {
                    stack.pop();
                }
            } else if (match[2] !== undefined) {
                var element = {tag: match[2], children: [], text: ""};
                top.children.push(element);
                if (match[3] !== "/") {
                    stack.push(element);
                }
            } else if (match[4] !== undefined) {
                top.text += match[4];
            }
        }
        return root.children.length > 0 ? root.children[0] : null;
    }

    function elements(node, tag) {
        var found = [];
        if (node) {
            for (var i = 0; i < node.children.length; ++i) {
                if (node.children[i].tag === tag) {
                    found.push(node.children[i]);
                }
            }
        }
        return found;
    }

    // Follows [tag, index] steps; null when one is missing.
    function walk(node, steps) {
        for (var i = 0; node && i < steps.length; ++i) {
            node = elements(node, steps[i][0])[steps[i][1]] || null;
        }
        return node;
    }

    var LIST_STEPS = [["prop.list", 0], ["prop.pair", 0], ["prop.list", 0]];
    var NUMBER_STEPS = [["prop.list", 0], ["prop.pair", 0], ["array", 0]];

    function stopsOf(pair) {
        return elements(walk(pair, LIST_STEPS), "prop.pair");
    }

    function numbersOf(stop) {
        var floats = elements(walk(stop, NUMBER_STEPS), "float");
        var numbers = [];
        for (var i = 0; i < floats.length; ++i) {
            numbers.push(Number(floats[i].text));
        }
        return numbers;
    }

    function number(numbers, i) {
        return round3(i < numbers.length ? numbers[i] : 0);
    }

    // 1. The property the path names.
    var parts = String(fullPath).split("$$");
    var root = /^(-?\d+):(-?\d+)-(-?\d+)$/.exec(parts[0]);
    if (!root) {
        return "[]";
    }
    var compId = Number(root[1]);
    var layerIndex = Number(root[3]);
    var comp = null;
    for (var itemIndex = app.project.numItems; itemIndex >= 1; --itemIndex) {
        var item = app.project.item(itemIndex);
        if (item.id === compId) {
            comp = item instanceof CompItem ? item : null;
            break;
        }
    }
    if (!comp || layerIndex < 0 || layerIndex + 1 > comp.numLayers) {
        return "[]";
    }
    var layer = comp.layer(layerIndex + 1);
    var resolved = [];
    var current = layer;
    for (var p = 1; p < parts.length; ++p) {
        if (!isGroup(current)) {
            return "[]";
        }
        var step = /^(-?\d+):([\s\S]*)$/.exec(parts[p]);
        if (!step) {
            return "[]";
        }
        var next = null;
        for (var k = 1; k <= current.numProperties; ++k) {
            var child = current.property(k);
            if (child.matchName === step[2] && child.propertyIndex === Number(step[1]) + 1) {
                next = child;
                break;
            }
        }
        if (!next) {
            return "[]";
        }
        resolved.push(next);
        current = next;
    }
    if (resolved.length === 0 || isGroup(current)) {
        return "[]";
    }

    // 2. The saved project's bytes.
    var content = "<no file>";
    var file = app.project.file;
    if (file) {
        file.encoding = "BINARY";
        if (file.open("r")) {
            content = file.read();
            file.close();
        }
    }

    // 3. The gradient's place: the composition, the layer and the groups on the way, by name.
    var names = [comp.name, layer.name];
    for (var r = 0; r < resolved.length - 1; ++r) {
        var matchName = resolved[r].matchName;
        if (matchName !== "ADBE Root Vectors Group" && matchName !== "ADBE Vectors Group") {
            names.push(resolved[r].name);
        }
    }
    var position = 0;
    for (var n = 0; n < names.length; ++n) {
        var bytes = utf8Bytes(names[n]);
        var from = position + 1;
        var at = content.indexOf(bytes + "LIST", from);
        if (at < 0) {
            at = content.indexOf(bytes + " LIST", from);
        }
        if (at < 0) {
            at = content.indexOf(bytes, from);
        }
        position = at;
    }

    // 4. The next gradient group ends the search.
    var start = Math.max(position, 0);
    var gradientAt = content.indexOf(GRAD_COLORS, start);
    var fillAt = content.indexOf(GRAD_FILL, start);
    var strokeAt = content.indexOf(GRAD_STROKE, start);
    var bound = fillAt >= 0 && strokeAt >= 0 ? Math.min(fillAt, strokeAt) : (fillAt >= 0 ? fillAt : strokeAt);
    var hasGradient = content.indexOf(GRAD_COLORS) >= 0;

    // 5. One gradient per keyframe.
    var keyCount = current.numKeys > 0 ? current.numKeys : 1;
    var gradients = [];
    var hasOpacity = false;
    var searchFrom = Math.max(gradientAt, 0);
    var lastEnd = -1;
    for (var key = 0; key < keyCount; ++key) {
        var mapAt = content.indexOf(MAP_START, searchFrom);
        var endAt = mapAt >= 0 ? content.indexOf(MAP_END, mapAt) : -1;
        if (!hasGradient || mapAt < 0 || endAt < 0 || (bound >= 0 && mapAt > bound)) {
            gradients.push({colors: [[0, 1, 1, 1], [1, 0, 0, 0]], opacities: []});
            searchFrom = lastEnd >= 0 ? lastEnd : 0;
            continue;
        }
        var xml = parseXml(content.substring(mapAt, endAt + MAP_END.length).replace(/[\r\n]/g, ""));
        var pairs = elements(walk(xml, [["prop.list", 0], ["prop.pair", 0], ["prop.list", 0]]), "prop.pair");

        var opacities = [];
        var opacityStops = stopsOf(pairs[0]);
        for (var o = 0; o < opacityStops.length; ++o) {
            var stop = numbersOf(opacityStops[o]);
            var at0 = number(stop, 0);
            var mid = number(stop, 1);
            var opacity = number(stop, 2);
            if (opacity !== 1) {
                hasOpacity = true;
            }
            opacities.push([at0, opacity]);
            if (o + 1 < opacityStops.length) {
                var nextStop = numbersOf(opacityStops[o + 1]);
                var at1 = number(nextStop, 0);
                var opacity1 = number(nextStop, 2);
                opacities.push([round3(at0 + (at1 - at0) * mid), round3(opacity + (opacity1 - opacity) * 0.5)]);
            }
        }

        var colourStops = [];
        var colourElements = stopsOf(pairs[1]);
        for (var c = 0; c < colourElements.length; ++c) {
            var numbers = numbersOf(colourElements[c]);
            colourStops.push([number(numbers, 0), number(numbers, 1), number(numbers, 2), number(numbers, 3),
                number(numbers, 4)]);
        }
        colourStops.sort(function (a, b) { return a[0] - b[0]; });
        var colors = [];
        for (var s = 0; s < colourStops.length; ++s) {
            var a = colourStops[s];
            colors.push([a[0], a[2], a[3], a[4]]);
            if (s + 1 < colourStops.length) {
                var b = colourStops[s + 1];
                colors.push([round3(a[0] + (b[0] - a[0]) * a[1]), round3((a[2] + b[2]) / 2),
                    round3((a[3] + b[3]) / 2), round3((a[4] + b[4]) / 2)]);
            }
        }
        gradients.push({colors: colors, opacities: opacities});
        lastEnd = endAt;
        searchFrom = endAt;
    }

    // 6. Every keyframe gets as many stops as the fullest one: copies of its last stop just below it.
    function equalise(stops, count) {
        if (stops.length === 0) {
            return;
        }
        var last = stops[stops.length - 1];
        var missing = count - stops.length;
        for (var m = missing; m >= 1; --m) {
            var copy = last.slice();
            copy[0] = round3(last[0] - 0.001 * m);
            stops.splice(stops.length - 1, 0, copy);
        }
    }
    var colourCount = 0;
    var opacityCount = 0;
    for (var g = 0; g < gradients.length; ++g) {
        colourCount = Math.max(colourCount, gradients[g].colors.length);
        opacityCount = Math.max(opacityCount, gradients[g].opacities.length);
    }

    // 7. The flat lists.
    var out = [];
    for (var e = 0; e < gradients.length; ++e) {
        equalise(gradients[e].colors, colourCount);
        if (hasOpacity) {
            equalise(gradients[e].opacities, opacityCount);
        }
        var flatColors = [];
        for (var fc = 0; fc < gradients[e].colors.length; ++fc) {
            flatColors = flatColors.concat(gradients[e].colors[fc]);
        }
        var flatOpacities = [];
        if (hasOpacity) {
            for (var fo = 0; fo < gradients[e].opacities.length; ++fo) {
                flatOpacities = flatOpacities.concat(gradients[e].opacities[fo]);
            }
        }
        out.push({c: flatColors, o: flatOpacities});
    }
    return JSON.stringify(out);
})(%1)
