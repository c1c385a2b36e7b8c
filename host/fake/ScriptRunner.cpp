/*
 * Evaluates a script in a fresh QJSEngine against a mock `app` copied from a Project, and hands
 * its value back as text. RunMockScript first checks the application object and the free address
 * space, then evaluates kPrelude, whose constructors Prototype looks up, so nothing can be built
 * before it. ItemObject then copies each item and PropertyObject walks each layer's streams, text
 * bounds included, before the script starts. The C++ builders and the prelude's methods share
 * underscore properties such as `_children` and `_keys`; a name changed on one side must change on
 * the other. The Project is only read, so what a script assigns stays in the mock.
 */
#include "ScriptRunner.h"

#include <sys/mman.h>

#include <cmath>
#include <new>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QJSValue>

namespace HostStandIn {

namespace {

// The classes of the mock: their methods live on the prototypes, the data on plain properties set from C++,
// so no project text is ever part of script source.
const char* const kPrelude = R"(
var PropertyType = {PROPERTY: 1, INDEXED_GROUP: 2, NAMED_GROUP: 3};
function Property() {}
function AVLayer() {}
Property.prototype.property = function (i) {
    if (typeof i === "string") {
        for (var k = 0; k < this._children.length; k++) {
            if (this._children[k].matchName === i || this._children[k].name === i) {
                return this._children[k];
            }
        }
        return null;
    }
    return i >= 1 && i <= this._children.length ? this._children[i - 1] : null;
};
var ParagraphJustification = {LEFT_JUSTIFY: 7413, RIGHT_JUSTIFY: 7414, CENTER_JUSTIFY: 7415,
    FULL_JUSTIFY_LASTLINE_LEFT: 7416, FULL_JUSTIFY_LASTLINE_RIGHT: 7417, FULL_JUSTIFY_LASTLINE_CENTER: 7418,
    FULL_JUSTIFY_LASTLINE_FULL: 7419};
function TextDocument() {}
// The index of the key in force at a composition time (-1 without keys): keys hold layer times, which run from
// the layer's offset at its stretch; times within half a tick of the composition's time scale are one time.
Property.prototype._keyAt = function (time) {
    var layerTime = (time - this._offset) / this._stretch;
    var found = -1;
    for (var k = 0; k < this._keys.length; k++) {
        if (k === 0 || this._keys[k][0] <= layerTime + this._halfTick) {
            found = k;
        }
    }
    return found;
};
// A text document leaf: the style and characters of the key in force at the time (the static ones without keys).
Property.prototype.valueAtTime = function (time, preExpression) {
    if (!this._document) {
        return undefined;
    }
    var style = this._document;
    var text = this._text;
    var k = this._keyAt(time);
    if (k >= 0) {
        text = this._keys[k][1];
        style = this._keys[k][2];
    }
    var doc = new TextDocument();
    for (var key in style) {
        doc[key] = style[key];
    }
    if (typeof doc.justification === "string") {
        doc.justification = ParagraphJustification[doc.justification];
    }
    doc.text = text;
    return doc;
};
AVLayer.prototype = Object.create(Property.prototype);
// The fixture's "source_rect" at every time, else the bounds of the characters the source text shows then.
AVLayer.prototype.sourceRectAtTime = function (time, extents) {
    var r = this._sourceRect;
    var text = this.property("ADBE Text Properties");
    var leaf = text ? text.property("ADBE Text Document") : null;
    if (!r && leaf && leaf._document) {
        var k = leaf._keyAt(time);
        r = k >= 0 ? leaf._keys[k][3] : leaf._bounds;
    }
    r = r || [0, 0, 0, 0];
    return {left: r[0], top: r[1], width: r[2], height: r[3]};
};
function CompItem() {}
CompItem.prototype.layer = function (i) {
    return i >= 1 && i <= this._layers.length ? this._layers[i - 1] : null;
};
function FootageItem() {}
function FolderItem() {}
function Project() {}
Project.prototype.item = function (i) {
    return i >= 1 && i <= this._items.length ? this._items[i - 1] : null;
};
function File(path) { this.fsName = String(path); this.exists = false; this._content = ""; }
File.prototype.open = function (mode) { this._open = this.exists && mode === "r"; return this._open; };
File.prototype.read = function () { return this._open ? this._content : ""; };
File.prototype.close = function () { this._open = false; return true; };
)";

// The constructor must be one the prelude defines as a global, and the prelude must have run in
// this engine.
QJSValue Prototype(QJSEngine& engine, const char* constructor)
{
    return engine.globalObject().property(constructor).property("prototype");
}

// How a layer's times meet its composition's, and the bounds of its text, for the leaves of its streams.
struct LayerTiming {
    // Borrowed for one PropertyObject walk; null gives text leaves an offset of 0 and a stretch of
    // 1.
    const Layer* layer = nullptr;
    double halfTick = 0; // half a tick of the composition's time scale, in layer time
    // Borrowed as well; a null pointer or an empty function leaves the bounds at four zeros.
    const TextBoundsFunction* textBounds = nullptr;
};

// The order of the numbers is kept, which matters for rectangles: sourceRectAtTime reads left,
// top, width and height from positions 0 to 3.
QJSValue Numbers(QJSEngine& engine, const std::vector<double>& numbers)
{
    QJSValue array = engine.newArray(static_cast<uint>(numbers.size()));
    for (size_t i = 0; i < numbers.size(); ++i) {
        array.setProperty(static_cast<quint32>(i), numbers[i]);
    }
    return array;
}

// Copies a node and, by recursion, its whole subtree. The constructor applies to this node alone:
// a layer is its own root group, made as an AVLayer, while what lies below it is a plain Property.
// The index is 1-based, as scripts count.
QJSValue PropertyObject(
    QJSEngine& engine, const StreamNode& node, int index, const char* constructor, const LayerTiming& timing)
{
    QJSValue property = engine.newObject();
    property.setPrototype(Prototype(engine, constructor));
    property.setProperty("name", node.name);
    property.setProperty("matchName", node.matchName);
    property.setProperty("propertyIndex", index);
    // These are the prelude's PropertyType numbers; a grouping other than "indexed" or "named"
    // counts as a plain property.
    const int type = node.grouping == "indexed" ? 2 : node.grouping == "named" ? 3 : 1;
    property.setProperty("propertyType", type);
    // A count given by the node wins over the number of key records: with keyCount 5 and no
    // records, numKeys is 5 while a text leaf's `_keys` stays empty. Groups report 0.
    property.setProperty(
        "numKeys", type == 1 ? (node.hasKeyCount ? node.keyCount : static_cast<int>(node.keys.size())) : 0);
    QJSValue children = engine.newArray(static_cast<uint>(node.children.size()));
    for (size_t i = 0; i < node.children.size(); ++i) {
        // The child at position 0 gets propertyIndex 1, matching property(1), which reads
        // `_children[0]`.
        children.setProperty(static_cast<quint32>(i),
            PropertyObject(engine, node.children[i], static_cast<int>(i) + 1, "Property", timing));
    }
    property.setProperty("_children", children);
    property.setProperty("numProperties", static_cast<int>(node.children.size()));
    // Only these leaves get `_document`, which the prelude tests before it touches the keys or the
    // bounds; valueAtTime of another node is undefined.
    if (node.type == 12 && node.grouping == "leaf") {
        // Called while the mock is built, never from the script, so a layer's text is measured
        // once for the static text and once per key.
        const auto bounds = [&](double layerTime) {
            return timing.layer && timing.textBounds && *timing.textBounds
                ? Numbers(engine, (*timing.textBounds)(*timing.layer, layerTime))
                : Numbers(engine, {0, 0, 0, 0});
        };
        property.setProperty("_document", engine.toScriptValue(node.document.toVariantMap()));
        property.setProperty("_text", node.text);
        // `_keyAt` turns composition time into layer time with these two: at offset 1 and stretch
        // 2, composition time 5 is layer time 2, so of keys at 0, 2 and 3 the second is in force.
        property.setProperty("_offset", timing.layer ? timing.layer->offset : 0.0);
        property.setProperty("_stretch", timing.layer ? timing.layer->stretch : 1.0);
        property.setProperty("_halfTick", timing.halfTick);
        // Used only for a leaf without keys, since `_keyAt` finds a key at every time once there
        // is one.
        property.setProperty("_bounds", bounds(0));
        QJSValue keys = engine.newArray(static_cast<uint>(node.keys.size()));
        // Each key is an array of time, text, style and bounds, read by position in the prelude.
        // `_keyAt` takes the last entry that is not later than the time asked for, so the keys
        // must stand in ascending order of time.
        for (size_t i = 0; i < node.keys.size(); ++i) {
            QJSValue key = engine.newArray(4);
            key.setProperty(0, node.keys[i].time);
            key.setProperty(1, node.keys[i].text);
            key.setProperty(2, engine.toScriptValue(node.styleOf(&node.keys[i]).toVariantMap()));
            key.setProperty(3, bounds(node.keys[i].time));
            keys.setProperty(static_cast<quint32>(i), key);
        }
        property.setProperty("_keys", keys);
    }
    return property;
}

// Only a composition gets layers; other items carry just an id and a name. A type that is neither
// "comp" nor "folder" becomes a FootageItem.
QJSValue ItemObject(QJSEngine& engine, const Item& item, const TextBoundsFunction& textBounds)
{
    const char* constructor = item.type == "comp" ? "CompItem" : item.type == "folder" ? "FolderItem" : "FootageItem";
    QJSValue object = engine.newObject();
    object.setPrototype(Prototype(engine, constructor));
    object.setProperty("id", item.id);
    object.setProperty("name", item.name);
    if (item.type == "comp") {
        QJSValue layers = engine.newArray(static_cast<uint>(item.comp.layers.size()));
        for (size_t i = 0; i < item.comp.layers.size(); ++i) {
            const Layer& layer = item.comp.layers[i];
            LayerTiming timing;
            timing.layer = &layer;
            // Half a tick in composition seconds, divided by the stretch to become layer seconds:
            // time scale 25 and stretch 2 give 0.5 / 25 / 2 = 0.01. The absolute value keeps the
            // tolerance positive on a layer with negative stretch.
            timing.halfTick = 0.5 / item.comp.timeScale / std::fabs(layer.stretch);
            // Only a layer without a fixture rectangle needs its text's bounds.
            timing.textBounds = layer.sourceRect.size() == 4 ? nullptr : &textBounds;
            QJSValue object = PropertyObject(engine, layer.streams, static_cast<int>(i) + 1, "AVLayer", timing);
            // Replaces the name PropertyObject took from the root stream node; inside this loop
            // `object` is the layer, not the item.
            object.setProperty("name", layer.name);
            object.setProperty("index", static_cast<int>(i) + 1);
            object.setProperty("id", layer.id);
            // Without exactly four numbers `_sourceRect` stays undefined, and sourceRectAtTime
            // falls through to the text's bounds.
            if (layer.sourceRect.size() == 4) {
                object.setProperty("_sourceRect", Numbers(engine, layer.sourceRect));
            }
            layers.setProperty(static_cast<quint32>(i), object);
        }
        object.setProperty("_layers", layers);
        object.setProperty("numLayers", static_cast<int>(item.comp.layers.size()));
    }
    return object;
}

// The address space the script engine takes as it starts (about 11 MB), with a mock project of an ordinary size
// and a wide margin. The engine does not survive an allocation that fails (it ends the process), so a script that
// finds less room fails as an allocation of the host fails, before the engine starts.
constexpr size_t kScriptRoom = size_t(32) << 20;

// A probe, not a reservation: the range is given back at once, for the engine to take.
bool RoomForScript()
{
    // PROT_NONE with MAP_NORESERVE claims addresses without committing memory, so the call tests
    // the address space rather than free RAM.
    void* room = ::mmap(nullptr, kScriptRoom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) {
        return false;
    }
    ::munmap(room, kScriptRoom);
    return true;
}

} // namespace

// Each false return sets the error and leaves the result untouched; on success the error is
// untouched. A script that ends in null yields the text "null", not an empty string.
bool RunMockScript(const Project& project, const QString& hostVersion, const std::string& script, std::string* result,
    std::string* error, const TextBoundsFunction& textBounds)
{
    // Inside the host the plug-in has made the application object; without one the engine cannot start.
    if (!QCoreApplication::instance()) {
        *error = "no application object to run a script in";
        return false;
    }
    // Thrown rather than reported through the error text, so a caller can tell lack of memory from
    // a script that failed.
    if (!RoomForScript()) {
        throw std::bad_alloc();
    }
    QJSEngine engine;
    const QJSValue prelude = engine.evaluate(kPrelude);
    if (prelude.isError()) {
        *error = prelude.toString().toStdString();
        return false;
    }
    QJSValue app = engine.newObject();
    app.setProperty("version", hostVersion);

    QJSValue mockProject = engine.newObject();
    mockProject.setPrototype(Prototype(engine, "Project"));
    // A project without a path has a null `file`, not a File with an empty name.
    if (project.path.isEmpty()) {
        mockProject.setProperty("file", QJSValue(QJSValue::NullValue));
    } else {
        // The File constructor does not run here, so the fields it would set are set by hand; the
        // prototype supplies open, read and close.
        QJSValue file = engine.newObject();
        file.setPrototype(Prototype(engine, "File"));
        file.setProperty("fsName", project.path);
        QFile onDisk(project.path);
        // A file that cannot be opened for reading counts as not existing, and the script's open
        // then returns false.
        const bool exists = onDisk.open(QIODevice::ReadOnly);
        file.setProperty("exists", exists);
        // The file's bytes, one character each, zero bytes included.
        const QByteArray bytes = exists ? onDisk.readAll() : QByteArray();
        // No UTF-8 is decoded: a two-byte character in the file reaches the script as two
        // characters.
        file.setProperty("_content", QString::fromLatin1(bytes.constData(), bytes.size()));
        mockProject.setProperty("file", file);
    }
    QJSValue items = engine.newArray(static_cast<uint>(project.items.size()));
    // The order of the project's items is the script's numbering: item(1) is the first one here.
    for (size_t i = 0; i < project.items.size(); ++i) {
        items.setProperty(static_cast<quint32>(i), ItemObject(engine, project.items[i], textBounds));
    }
    mockProject.setProperty("_items", items);
    mockProject.setProperty("numItems", static_cast<int>(project.items.size()));
    app.setProperty("project", mockProject);
    engine.globalObject().setProperty("app", app);

    // Runs in the prelude's global scope, so the script sees its constructors and enumerations
    // directly.
    const QJSValue value = engine.evaluate(QString::fromStdString(script));
    if (value.isError()) {
        *error = value.toString().toStdString();
        return false;
    }
    *result = value.isUndefined() ? std::string() : value.toString().toStdString();
    return true;
}

} // namespace HostStandIn
