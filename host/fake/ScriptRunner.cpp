#include "ScriptRunner.h"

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
// A text document leaf: the style and characters of the key in force at the time (the static ones without keys).
Property.prototype.valueAtTime = function (time, preExpression) {
    if (!this._document) {
        return undefined;
    }
    var style = this._document;
    var text = this._text;
    for (var k = 0; k < this._keys.length; k++) {
        if (k === 0 || this._keys[k][0] <= time) {
            text = this._keys[k][1];
            style = this._keys[k][2];
        }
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
AVLayer.prototype.sourceRectAtTime = function (time, extents) {
    var r = this._sourceRect;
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

QJSValue Prototype(QJSEngine& engine, const char* constructor)
{
    return engine.globalObject().property(constructor).property("prototype");
}

QJSValue PropertyObject(QJSEngine& engine, const StreamNode& node, int index, const char* constructor)
{
    QJSValue property = engine.newObject();
    property.setPrototype(Prototype(engine, constructor));
    property.setProperty("name", node.name);
    property.setProperty("matchName", node.matchName);
    property.setProperty("propertyIndex", index);
    const int type = node.grouping == "indexed" ? 2 : node.grouping == "named" ? 3 : 1;
    property.setProperty("propertyType", type);
    property.setProperty(
        "numKeys", type == 1 ? (node.hasKeyCount ? node.keyCount : static_cast<int>(node.keys.size())) : 0);
    QJSValue children = engine.newArray(static_cast<uint>(node.children.size()));
    for (size_t i = 0; i < node.children.size(); ++i) {
        children.setProperty(
            static_cast<quint32>(i), PropertyObject(engine, node.children[i], static_cast<int>(i) + 1, "Property"));
    }
    property.setProperty("_children", children);
    property.setProperty("numProperties", static_cast<int>(node.children.size()));
    if (node.type == 12 && node.grouping == "leaf") {
        property.setProperty("_document", engine.toScriptValue(node.document.toVariantMap()));
        property.setProperty("_text", node.text);
        QJSValue keys = engine.newArray(static_cast<uint>(node.keys.size()));
        for (size_t i = 0; i < node.keys.size(); ++i) {
            QJSValue key = engine.newArray(3);
            key.setProperty(0, node.keys[i].time);
            key.setProperty(1, node.keys[i].text);
            key.setProperty(2, engine.toScriptValue(node.styleOf(&node.keys[i]).toVariantMap()));
            keys.setProperty(static_cast<quint32>(i), key);
        }
        property.setProperty("_keys", keys);
    }
    return property;
}

QJSValue ItemObject(QJSEngine& engine, const Item& item)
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
            QJSValue object = PropertyObject(engine, layer.streams, static_cast<int>(i) + 1, "AVLayer");
            object.setProperty("name", layer.name);
            object.setProperty("index", static_cast<int>(i) + 1);
            object.setProperty("id", layer.id);
            QJSValue rect = engine.newArray(4);
            for (quint32 k = 0; k < 4; ++k) {
                rect.setProperty(k, k < layer.sourceRect.size() ? layer.sourceRect[k] : 0.0);
            }
            object.setProperty("_sourceRect", rect);
            layers.setProperty(static_cast<quint32>(i), object);
        }
        object.setProperty("_layers", layers);
        object.setProperty("numLayers", static_cast<int>(item.comp.layers.size()));
    }
    return object;
}

} // namespace

bool RunMockScript(const Project& project, const QString& hostVersion, const std::string& script, std::string* result,
    std::string* error)
{
    // Inside the host the plug-in has made the application object; without one the engine cannot start.
    if (!QCoreApplication::instance()) {
        *error = "no application object to run a script in";
        return false;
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
    if (project.path.isEmpty()) {
        mockProject.setProperty("file", QJSValue(QJSValue::NullValue));
    } else {
        QJSValue file = engine.newObject();
        file.setPrototype(Prototype(engine, "File"));
        file.setProperty("fsName", project.path);
        QFile onDisk(project.path);
        const bool exists = onDisk.open(QIODevice::ReadOnly);
        file.setProperty("exists", exists);
        // The file's bytes, one character each, zero bytes included.
        const QByteArray bytes = exists ? onDisk.readAll() : QByteArray();
        file.setProperty("_content", QString::fromLatin1(bytes.constData(), bytes.size()));
        mockProject.setProperty("file", file);
    }
    QJSValue items = engine.newArray(static_cast<uint>(project.items.size()));
    for (size_t i = 0; i < project.items.size(); ++i) {
        items.setProperty(static_cast<quint32>(i), ItemObject(engine, project.items[i]));
    }
    mockProject.setProperty("_items", items);
    mockProject.setProperty("numItems", static_cast<int>(project.items.size()));
    app.setProperty("project", mockProject);
    engine.globalObject().setProperty("app", app);

    const QJSValue value = engine.evaluate(QString::fromStdString(script));
    if (value.isError()) {
        *error = value.toString().toStdString();
        return false;
    }
    *result = value.isUndefined() ? std::string() : value.toString().toStdString();
    return true;
}

} // namespace HostStandIn
