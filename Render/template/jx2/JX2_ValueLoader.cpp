/*
 * Decodes the JSON of template streams into PropertyValue objects and edits the text documents
 * that keyframe streams hold. LoadStreamValue chooses the decoder by value type; plain numbers
 * also pass through convertOneD, where the match name can remap or scale them. JSON of the wrong
 * form mostly ends as a null pointer, which callers must expect. loadTextUi first collects its
 * settings and then hands them to editTextDocuments, which writes edited copies back through the
 * stream's setters.
 */
#include "template/jx2/JX2_ValueLoader.h"

#include "properties/ArbPropertyManager.h"
#include "properties/PLPathData.h"
#include "properties/PropertyJson.h"
#include "properties/TextDocument.h"
#include "tree/TypeConverter.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace NQVideoEngine {
namespace Core {

namespace {

// All elements of an array of numbers, or false.
bool readNumberArray(const rapidjson::Value* value, std::vector<double>& out)
{
    if (value == nullptr || !value->IsArray()) {
        return false;
    }
    // Earlier contents are dropped here, and a non-number further on leaves the list half filled,
    // so out may be used only after a true result.
    out.clear();
    out.reserve(value->Size());
    for (const rapidjson::Value& entry : value->GetArray()) {
        if (!entry.IsNumber()) {
            return false;
        }
        out.push_back(entry.GetDouble());
    }
    return true;
}

// A path {"v", "i", "o", "c"}; null when a list is missing, holds a non-number or has fewer tangents than
// vertices.
std::shared_ptr<PropertyValue> loadPath(const rapidjson::Value& value)
{
    std::vector<double> v;
    std::vector<double> in;
    std::vector<double> out;
    if (!readNumberArray(PropertyJson::member(value, "v"), v) || !readNumberArray(PropertyJson::member(value, "i"), in)
        || !readNumberArray(PropertyJson::member(value, "o"), out)) {
        return nullptr;
    }
    // Coordinates are flat x, y pairs and an odd last number is ignored: 5 numbers make 2
    // vertices, so each tangent list needs at least 4. Extra tangents are ignored too.
    const size_t count = v.size() / 2;
    if (in.size() < count * 2 || out.size() < count * 2) {
        return nullptr;
    }
    PLPathData path;
    for (size_t j = 0; j < count; ++j) {
        path.addPathPoint({v[2 * j], v[2 * j + 1]}, {in[2 * j], in[2 * j + 1]}, {out[2 * j], out[2 * j + 1]});
    }
    // Only a JSON true closes the path; a missing "c" or a number such as 1 leaves it open.
    const rapidjson::Value* closed = PropertyJson::member(value, "c");
    if (closed && closed->IsTrue()) {
        path.closePath();
    }
    return std::make_shared<PropertyValue>(path);
}

std::shared_ptr<PropertyValue> loadVector(const rapidjson::Value& value, int valueType)
{
    const size_t size = (valueType == PropertyValue::kSpatial3D || valueType == PropertyValue::k3D) ? 3 : 2;
    // For a two-component type n[2] stays unset, so f(2) may be evaluated only in the branch for
    // size 3.
    double n[3];
    if (!PropertyJson::readNumbers(value, size, n)) {
        return nullptr;
    }
    const bool spatial = valueType == PropertyValue::kSpatial3D || valueType == PropertyValue::kSpatial2D;
    const auto f = [&](int i) { return static_cast<float>(n[i]); };
    if (size == 3) {
        return std::make_shared<PropertyValue>(Vec3T<float>(f(0), f(1), f(2)), spatial);
    }
    return std::make_shared<PropertyValue>(Vec2T<float>(f(0), f(1)), spatial);
}

} // namespace

// Only the match names listed here change the number; with any other name it is returned as it
// came.
double JX2_ValueLoader::convertOneD(double value, const std::string& matchName)
{
    if (matchName == "ADBE Vector Blend Mode") {
        // The number is an index into the table, and one outside it falls back to entry 0 instead
        // of reading past the end.
        const int32_t n = PropertyJson::toInt32(value);
        return (n >= 0 && n < TypeConverter::AE_Shape_Blend_Modes_Count) ? TypeConverter::AE_Shape_Blend_Modes[n]
                                                                         : TypeConverter::AE_Shape_Blend_Modes[0];
    }
    if (matchName == "ADBE Vector Shape Direction") {
        // 3 becomes 2 and all other numbers become 1, so unknown directions share one result.
        return PropertyJson::toInt32(value) == 3 ? 2 : 1;
    }
    if (matchName == "dropShadow/mode2" || matchName == "solidFill/mode2" || matchName == "frameFX/mode2") {
        return TypeConverter::ConvertLayerStyleBlendMode(PropertyJson::toInt32(value));
    }
    if (matchName == "ADBE Text Character Blend Mode") {
        return TypeConverter::ConvertTextBlendMode(PropertyJson::toInt32(value));
    }
    if (matchName == "ADBE Gaussian Blur 2-0001" || matchName == "ADBE Gaussian Blur-0001") {
        // Blur amounts are scaled by effect: 10 becomes 3.3 here and 5 for the fast blur below.
        return value * 0.33;
    }
    if (matchName == "ADBE Fast Blur-0001") {
        return value * 0.5;
    }
    return value;
}

std::shared_ptr<PropertyValue> JX2_ValueLoader::LoadStreamValue(
    int valueType, const rapidjson::Value& value, const std::string& matchName)
{
    switch (valueType) {
    case PropertyValue::kNone:
    case PropertyValue::kArbitrary: {
        // Both types are resolved by match name alone: the object that Get supplies is filled from
        // the JSON, and a null from Get becomes the result.
        std::shared_ptr<PropertyValue> arbitrary = ArbPropertyManager::Get(matchName);
        if (arbitrary) {
            arbitrary->fromJson(value);
        }
        return arbitrary;
    }
    case PropertyValue::kSpatial3D:
    case PropertyValue::k3D:
    case PropertyValue::kSpatial2D:
    case PropertyValue::k2D:
        return loadVector(value, valueType);
    case PropertyValue::kOneD:
        if (!value.IsNumber()) {
            return nullptr;
        }
        return std::make_shared<PropertyValue>(convertOneD(value.GetDouble(), matchName), PropertyValue::kOneD);
    case PropertyValue::kColor: {
        double c[4];
        if (!PropertyJson::readNumbers(value, 4, c)) {
            return nullptr;
        }
        return std::make_shared<PropertyValue>(ColorT<float>(
            static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]), static_cast<float>(c[3])));
    }
    // Ids come as text or as numbers and both end as a string: 12.0 gives "12", without decimals,
    // while the number 0 gives an empty string.
    case PropertyValue::kLayerId:
        if (value.IsString()) {
            return std::make_shared<PropertyValue>(std::string(value.GetString(), value.GetStringLength()));
        }
        if (value.IsNumber()) {
            const double number = value.GetDouble();
            return std::make_shared<PropertyValue>(
                number != 0 ? std::to_string(PropertyJson::toInt64(number)) : std::string());
        }
        return nullptr;
    case PropertyValue::kMaskId:
        if (!value.IsNumber()) {
            return nullptr;
        }
        return std::make_shared<PropertyValue>(
            static_cast<long>(PropertyJson::toInt64(value.GetDouble())), PropertyValue::kMaskId);
    case PropertyValue::kPath:
        return value.IsObject() ? loadPath(value) : nullptr;
    case PropertyValue::kTextDocument:
        return LoadTextDocument(value);
    default:
        return nullptr;
    }
}

std::shared_ptr<PropertyValue> JX2_ValueLoader::LoadTextDocument(const rapidjson::Value& value)
{
    // An empty object counts as no document, so the caller gets null rather than a document with
    // nothing but defaults.
    if (!value.IsObject() || value.ObjectEmpty()) {
        return nullptr;
    }
    TextDocument document;
    document.fromJson(value);
    return std::make_shared<PropertyValue>(document);
}

void JX2_ValueLoader::loadTextUi(const rapidjson::Value& ui, const std::shared_ptr<KeyframeStream>& documentStream)
{
    if (!ui.IsObject() || !documentStream) {
        return;
    }
    // These defaults also stand when a key has the wrong type: "max": -1 fails IsUint and keeps
    // 1000. Since they are written to the documents below, an empty "ui" object still resets both
    // settings.
    uint32_t maxCount = 1000;
    bool adapt = false;
    for (const auto& member : ui.GetObject()) {
        if (std::strcmp(member.name.GetString(), "max") == 0 && member.value.IsUint()) {
            maxCount = member.value.GetUint();
        } else if (std::strcmp(member.name.GetString(), "adapt") == 0 && member.value.IsBool()) {
            adapt = member.value.IsTrue();
        }
    }
    editTextDocuments(documentStream, [&](TextDocument& document) {
        document.maxCount = maxCount;
        document.adaptive = adapt;
        document.standardLineSpace = false;
    });
}

void JX2_ValueLoader::editTextDocuments(
    const std::shared_ptr<KeyframeStream>& documentStream, const std::function<void(TextDocument&)>& edit)
{
    if (!documentStream) {
        return;
    }
    // Stored values are never changed in place: each is replaced by an edited copy.
    auto edited = [&](const std::shared_ptr<PropertyValue>& value, TextDocument& out) {
        // A value that holds no document is passed over, so the stream keeps it unchanged and edit
        // is not called for it.
        if (!value || value->document() == nullptr) {
            return false;
        }
        out = *value->document();
        edit(out);
        return true;
    };
    // One object can serve all the values because edited overwrites it completely before each
    // edit, so nothing carries over from one keyframe to the next.
    TextDocument document;
    // The default value is edited only in a stream without keyframes; once there are keyframes it
    // stays as it was.
    if (documentStream->keyframeSize() == 0) {
        if (edited(documentStream->defaultValue(), document)) {
            documentStream->setDefaultValue(PropertyValue(document));
        }
        return;
    }
    for (const auto& [time, key] : documentStream->keyframes()) {
        if (edited(key->value(), document)) {
            documentStream->setKeyframeValue(time, PropertyValue(document));
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
