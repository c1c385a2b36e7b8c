/*
 * Turns typed property values, keyframes, editable template members and layer query results into
 * JSON, and reads single values back from it. The methods that take a JsonWriter append to a
 * document the caller has open, while those that return a string build a whole document inside one
 * jsonText call. Keyframes and editable properties pass their values through writePropertyData,
 * whose false result becomes null in the output. The methods share no state; what ties them
 * together is the array shapes that writePropertyData writes and toPropertyValue expects.
 */
#include "runtime/KeyframeDataHelper.h"

#include "core/JsonParse.h"
#include "properties/KeyframeData.h"
#include "runtime/CatchLayerMatrix.h"
#include "runtime/CatchLayerProperty.h"
#include "runtime/CatchTextBox.h"
#include "template/TemplateEditableGroup.h"
#include "template/TemplateEditableProp.h"

#include <rapidjson/pointer.h>

#include <algorithm>

namespace NQVideoEngine {
namespace Core {

namespace {

// Reads count adjacent floats, so the caller answers for the length of the array. A count of 0
// gives [] without touching the pointer, which lets an empty vector pass its data().
void writeNumbers(JsonWriter& w, const float* values, size_t count)
{
    w.StartArray();
    for (size_t i = 0; i < count; ++i) {
        PropertyJson::writeDouble(w, values[i]);
    }
    w.EndArray();
}

// The coordinates are copied into a local array because writeNumbers needs them side by side; the
// point (3, 4) is written as x first, then y.
void writePoint(JsonWriter& w, const Vec2T<float>& point)
{
    const float values[2] = {point.x, point.y};
    writeNumbers(w, values, 2);
}

// The value, or null where it has no form, so that a member written before it stays well formed.
void writeMemberValue(JsonWriter& w, const std::shared_ptr<PropertyValue>& value)
{
    if (!KeyframeDataHelper::writePropertyData(value, w)) {
        w.Null();
    }
}

// The string at "/key" of the asset JSON, or empty.
std::string assetKey(const std::string& assetJson)
{
    rapidjson::Document document;
    // Asset text that does not parse counts as an asset without a key, so one bad record does not
    // stop the others from being written.
    if (!JsonParse::parse(document, assetJson, "keyframe asset")) {
        return std::string();
    }
    const rapidjson::Value* key = rapidjson::Pointer("/key").Get(document);
    // The length is passed along so that a key holding a zero character is not cut short. A key
    // that is absent or not a string, such as a number, gives the empty string.
    return key != nullptr && key->IsString() ? std::string(key->GetString(), key->GetStringLength()) : std::string();
}

// Writes keys and values only, so the caller must have an object open and must close it.
void writeMemberHead(JsonWriter& w, const TemplateEditableMember& member)
{
    w.Key("id");
    PropertyJson::writeString(w, member.id);
    w.Key("name");
    PropertyJson::writeString(w, member.name);
    w.Key("groupId");
    PropertyJson::writeString(w, member.groupId);
    w.Key("index");
    w.Int(member.index);
}

} // namespace

// False is returned before anything has been written, so the caller can still put another value,
// such as null, in the same place.
bool KeyframeDataHelper::writePropertyData(std::shared_ptr<PropertyValue> value, JsonWriter& w)
{
    if (!value) {
        return false;
    }
    switch (value->type()) {
    // Spatial and plain vectors have the same JSON form, so the type code has to travel separately
    // if toPropertyValue is to tell them apart again.
    case PropertyValue::kSpatial3D:
    case PropertyValue::k3D: {
        const Vec3T<float> v = value->vec3();
        const float values[3] = {v.x, v.y, v.z};
        writeNumbers(w, values, 3);
        return true;
    }
    case PropertyValue::kSpatial2D:
    case PropertyValue::k2D:
        writePoint(w, value->vec2());
        return true;
    case PropertyValue::kOneD:
        // A single number is still wrapped in an array, because toPropertyValue reads it back as a
        // list of one.
        w.StartArray();
        PropertyJson::writeDouble(w, value->number());
        w.EndArray();
        return true;
    case PropertyValue::kColor: {
        const ColorT<float> c = value->color();
        const float values[4] = {c.r, c.g, c.b, c.a};
        writeNumbers(w, values, 4);
        return true;
    }
    case PropertyValue::kText:
        PropertyJson::writeString(w, value->text());
        return true;
    default:
        return false;
    }
}

// The type decides how many numbers the JSON must supply and which value is built from them. With
// k2D and [3, 4], v[0] is 3 and v[1] is 4, and the comparison with kSpatial2D passes false, giving
// a plain 2-D value.
PropertyValue KeyframeDataHelper::toPropertyValue(int type, std::string json)
{
    // Text is handled before parsing because it need not be JSON: a plain word would fail to
    // parse. Quotes or escapes in it therefore stay part of the text.
    if (type == PropertyValue::kText) {
        return PropertyValue(json);
    }
    rapidjson::Document document;
    if (!JsonParse::parse(document, json, "keyframe value")) {
        return PropertyValue();
    }
    // Left uninitialised, so its elements may be used only after readNumbers has returned true.
    double v[4];
    switch (type) {
    case PropertyValue::kSpatial3D:
    case PropertyValue::k3D:
        if (PropertyJson::readNumbers(document, 3, v)) {
            return PropertyValue(
                Vec3T<float>(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])),
                type == PropertyValue::kSpatial3D);
        }
        break;
    case PropertyValue::kSpatial2D:
    case PropertyValue::k2D:
        if (PropertyJson::readNumbers(document, 2, v)) {
            return PropertyValue(
                Vec2T<float>(static_cast<float>(v[0]), static_cast<float>(v[1])), type == PropertyValue::kSpatial2D);
        }
        break;
    case PropertyValue::kOneD:
        if (PropertyJson::readNumbers(document, 1, v)) {
            // The detour through float gives a number the same precision as vector and colour
            // components: 0.1 comes back as about 0.100000001.
            return PropertyValue(static_cast<double>(static_cast<float>(v[0])), PropertyValue::kOneD);
        }
        break;
    case PropertyValue::kColor:
        if (PropertyJson::readNumbers(document, 4, v)) {
            return PropertyValue(ColorT<float>(static_cast<float>(v[0]), static_cast<float>(v[1]),
                static_cast<float>(v[2]), static_cast<float>(v[3])));
        }
        break;
    default:
        break;
    }
    // Reached by a type without a case as well as by numbers that could not be read, so the caller
    // cannot tell the two apart.
    return PropertyValue();
}

// A null keyframe still writes one value, so the array or member it stands in stays well formed.
void KeyframeDataHelper::writeKeyframeData(const std::shared_ptr<KeyframeData>& keyframe, JsonWriter& w)
{
    if (!keyframe) {
        w.Null();
        return;
    }
    w.StartObject();
    w.Key("interpolatorType");
    w.Int(keyframe->interpolatorType());
    w.Key("inTangent");
    writePoint(w, keyframe->easeCureInTangent());
    w.Key("outTangent");
    writePoint(w, keyframe->easeCureOutTangent());
    w.Key("data");
    writeMemberValue(w, keyframe->value());
    w.EndObject();
}

// Calls itself for each nested group, so the groups must form a tree; one that contained itself
// would never finish.
void KeyframeDataHelper::writeNewEditableGroup(const std::shared_ptr<TemplateEditableGroup>& group, JsonWriter& w)
{
    if (!group) {
        w.Null();
        return;
    }
    w.StartObject();
    writeMemberHead(w, *group);
    w.Key("startTime");
    PropertyJson::writeDouble(w, group->startTime);
    w.Key("endTime");
    PropertyJson::writeDouble(w, group->endTime);
    w.Key("editables");
    w.StartArray();
    for (const std::shared_ptr<TemplateEditableMember>& member : group->editables) {
        // Skipped without a placeholder, so positions in the output can differ from those in
        // editables: of a, null, b, the last is written second.
        if (!member) {
            continue;
        }
        if (member->isGroup) {
            // The cast is checked before any output, so a mismatched member leaves no half-written
            // object behind.
            if (const auto nested = std::dynamic_pointer_cast<TemplateEditableGroup>(member)) {
                writeNewEditableGroup(nested, w);
            }
        } else if (const auto prop = std::dynamic_pointer_cast<TemplateEditableProp>(member)) {
            writeNewEditableProperty(prop, w);
        }
    }
    w.EndArray();
    w.EndObject();
}

void KeyframeDataHelper::writeNewEditableProperty(const std::shared_ptr<TemplateEditableProp>& prop, JsonWriter& w)
{
    if (!prop) {
        w.Null();
        return;
    }
    w.StartObject();
    writeMemberHead(w, *prop);
    w.Key("dataType");
    w.Int(prop->dataType);
    w.Key("path");
    PropertyJson::writeString(w, prop->path);
    w.Key("controlType");
    w.Int(prop->controlType);
    w.Key("is2D");
    w.Bool(prop->is2D);
    w.Key("defaultValue");
    writeMemberValue(w, prop->defaultValue);
    // A limit that is set but has no JSON form is written as null, so an absent key means that no
    // limit was set.
    if (prop->minValue) {
        w.Key("minValue");
        writeMemberValue(w, prop->minValue);
    }
    if (prop->maxValue) {
        w.Key("maxValue");
        writeMemberValue(w, prop->maxValue);
    }
    // Written even when there are no entries, as an empty object.
    w.Key("menus");
    w.StartObject();
    for (const auto& entry : prop->menus) {
        w.Key(entry.first.c_str(), static_cast<rapidjson::SizeType>(entry.first.size()));
        PropertyJson::writeString(w, entry.second);
    }
    w.EndObject();
    w.EndObject();
}

// The lambda captures the parameters by reference, so it must run before this method returns.
std::string KeyframeDataHelper::writeLayerJson(std::string prefix, std::vector<CatchLayerProperty>& layers)
{
    return jsonText("layer records", [&](JsonWriter& w) {
        w.StartArray();
        for (const CatchLayerProperty& layer : layers) {
            w.StartObject();
            w.Key("key");
            PropertyJson::writeString(w, layer.key);
            w.Key("prefix");
            PropertyJson::writeString(w, prefix);
            w.Key("type");
            w.Int(layer.type);
            w.Key("enabled");
            w.Bool(layer.enabled);
            w.Key("assetJson");
            PropertyJson::writeString(w, layer.assetJson);
            w.Key("assetPath");
            PropertyJson::writeString(w, layer.assetPath);
            w.Key("alpha");
            PropertyJson::writeDouble(w, layer.alpha);
            w.Key("assetKey");
            // Parses the asset text anew for each record, so the cost grows with the size of those
            // texts.
            PropertyJson::writeString(w, assetKey(layer.assetJson));
            w.Key("size");
            writeNumbers(w, layer.size, 2);
            w.Key("transform");
            // The count is fixed, so the record's array must hold at least six floats.
            writeNumbers(w, layer.transform, 6);
            w.Key("layerPath");
            w.StartArray();
            for (const std::string& name : layer.layerPath) {
                PropertyJson::writeString(w, name);
            }
            w.EndArray();
            w.Key("multiVertexes");
            w.StartArray();
            for (const auto& quad : layer.multiVertexes) {
                // A quadrilateral: its first four corners (fewer when the record holds fewer).
                w.StartArray();
                // Six corners give the first four, three give three, and an empty entry gives [].
                for (size_t i = 0; i < std::min<size_t>(quad.size(), 4); ++i) {
                    writePoint(w, quad[i]);
                }
                w.EndArray();
            }
            w.EndArray();
            w.Key("alphas");
            // The length is that of the vector itself and is not matched here against the number
            // of quadrilaterals.
            writeNumbers(w, layer.alphas.data(), layer.alphas.size());
            w.EndObject();
        }
        w.EndArray();
    });
}

// The font size and the two flags hold for the whole text and are written once, ahead of the
// boxes.
std::string KeyframeDataHelper::writeTextBoxJson(
    std::vector<CatchTextBox>& boxes, bool isHorizontal, bool trimEnd, float fontSize)
{
    return jsonText("text boxes", [&](JsonWriter& w) {
        w.StartObject();
        w.Key("fontSize");
        PropertyJson::writeDouble(w, fontSize);
        w.Key("trimEnd");
        w.Bool(trimEnd);
        w.Key("isHorizontal");
        w.Bool(isHorizontal);
        w.Key("layout");
        w.StartArray();
        for (const CatchTextBox& box : boxes) {
            w.StartObject();
            w.Key("vertexes");
            w.StartArray();
            // Every vertex of the box is written, without the limit of four that writeLayerJson
            // applies.
            for (const Vec2T<float>& vertex : box.vertexes) {
                writePoint(w, vertex);
            }
            w.EndArray();
            w.Key("line");
            w.Int(box.line);
            w.Key("index");
            w.Int(box.index);
            w.Key("char");
            PropertyJson::writeString(w, box.character);
            w.Key("bbox");
            writeNumbers(w, box.bbox, 4);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    });
}

std::string KeyframeDataHelper::writeLayerMatrices(std::vector<CatchLayerMatrix> matrices, RectT<float> rect)
{
    return jsonText("layer matrices", [&](JsonWriter& w) {
        w.StartObject();
        w.Key("rect");
        // Position and size, not two corners: a rectangle at (10, 20) that is 100 wide and 50 high
        // gives [10, 20, 100, 50].
        const float bounds[4] = {rect.x, rect.y, rect.width, rect.height};
        writeNumbers(w, bounds, 4);
        w.Key("matrices");
        w.StartArray();
        for (const CatchLayerMatrix& matrix : matrices) {
            w.StartObject();
            w.Key("matrix");
            // The sixteen elements go out in the order they are stored, without transposing.
            writeNumbers(w, matrix.matrix.m, 16);
            w.Key("is3D");
            w.Bool(matrix.is3D);
            w.Key("compSize");
            writeNumbers(w, matrix.compSize, 2);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    });
}

} // namespace Core
} // namespace NQVideoEngine
