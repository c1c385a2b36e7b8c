/*
 * Turns property values and stream trees into JSON text and back, so that tests can compare whole
 * objects as strings. Writing goes through toJson into an in-memory buffer; reading parses the
 * text, makes an empty value of the wanted type and lets its fromJson fill it. readStreamTree puts
 * these steps together recursively and returns the root of a new tree.
 */
#pragma once

#include "properties/BaseStream.h"
#include "properties/IndexedGroupStream.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PLPathData.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"

#include <rapidjson/document.h>

#include <cmath>
#include <memory>
#include <string>

namespace nqtest {

using namespace NQVideoEngine::Core;

// JSON text of anything with toJson(writer) that writes one complete value.
template <class T> std::string jsonValue(const T& v)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    JsonWriter writer(buffer);
    v.toJson(writer);
    return buffer.GetString();
}

// JSON text of a stream node (its members go into an object opened here).
inline std::string jsonStream(const BaseStream& s)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    JsonWriter writer(buffer);
    // A node's toJson writes members only; without the surrounding object the writer would be
    // given keys outside any object.
    writer.StartObject();
    s.toJson(writer);
    writer.EndObject();
    return buffer.GetString();
}

inline rapidjson::Document parse(const std::string& text)
{
    rapidjson::Document doc;
    // Full precision makes each number read back as the nearest double, which exact comparisons
    // rely on; the iterative flag keeps deep nesting off the call stack. Malformed text is not
    // reported here: the document comes back with its parse error set.
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag>(text.c_str());
    return doc;
}

// An empty value of a stream value type, ready for fromJson.
inline std::shared_ptr<PropertyValue> emptyValue(int type)
{
    // fromJson keeps the type a value already has, so the type must be settled here, including the
    // spatial flag that separates the two 3-D and the two 2-D forms.
    switch (type) {
    case PropertyValue::kSpatial3D:
    case PropertyValue::k3D:
        return std::make_shared<PropertyValue>(Vec3T<float>(), type == PropertyValue::kSpatial3D);
    case PropertyValue::kSpatial2D:
    case PropertyValue::k2D:
        return std::make_shared<PropertyValue>(Vec2T<float>(), type == PropertyValue::kSpatial2D);
    case PropertyValue::kOneD:
    case PropertyValue::kLayerId:
    case PropertyValue::kMaskId:
        return std::make_shared<PropertyValue>(0.0, type);
    case PropertyValue::kColor:
        return std::make_shared<PropertyValue>(ColorT<float>());
    case PropertyValue::kPath:
        return std::make_shared<PropertyValue>(PLPathData());
    case PropertyValue::kTextDocument:
        return std::make_shared<PropertyValue>(TextDocument());
    case PropertyValue::kText:
        return std::make_shared<PropertyValue>(std::string());
    default:
        return std::make_shared<PropertyValue>();
    }
}

inline int intMember(const rapidjson::Value& v, const char* key, int fallback = 0)
{
    // v must be an object. A missing member and one of another kind both give the fallback, so 1.0
    // in place of 1 reads as the fallback too.
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : fallback;
}

inline std::string stringMember(const rapidjson::Value& v, const char* key)
{
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

// Rebuilds a stream tree from the JSON the streams write, through the public stream API only.
inline std::shared_ptr<BaseStream> readStreamTree(const rapidjson::Value& json)
{
    const std::string m = stringMember(json, "m");
    const std::string d = stringMember(json, "d");
    const int g = intMember(json, "g");
    std::shared_ptr<BaseStream> node;
    if (g == BaseStream::kGroupingNamed || g == BaseStream::kGroupingIndexed) {
        std::shared_ptr<GroupStream> group;
        if (g == BaseStream::kGroupingNamed) {
            group = std::make_shared<NamedGroupStream>(m, d);
        } else {
            group = std::make_shared<IndexedGroupStream>(m, d);
        }
        for (const auto& child : json["gs"].GetArray()) {
            group->addStream(readStreamTree(child));
        }
        node = group;
    } else {
        const int type = intMember(json, "t");
        auto stream = std::make_shared<KeyframeStream>(m, d, type);
        if (json.HasMember("k")) {
            for (const auto& k : json["k"].GetArray()) {
                // Rounding is needed because the product can fall just short: 1.005 * 1000 is
                // 1004.9999999999999 in doubles, which a plain cast would turn into 1004.
                const long long time = std::llround(k["t"].GetDouble() * 1000.0);
                auto value = emptyValue(type);
                value->fromJson(k["v"]);
                const auto interpolation = static_cast<ProgressInterpolatorType>(intMember(k, "i"));
                stream->addKeyframe(time, *value, interpolation);
                // The key must have been added by now, since the curve here and the tangents below
                // are attached to it by time.
                if (k.HasMember("e")) {
                    const auto& e = k["e"];
                    stream->setKeyframeInterpolator(time, Vec2T<float>(e[0].GetFloat(), e[1].GetFloat()),
                        Vec2T<float>(e[2].GetFloat(), e[3].GetFloat()));
                }
                if (k.HasMember("s")) {
                    const auto& s = k["s"];
                    stream->setKeyframeSpatialTangent(time,
                        Vec3T<float>(s[0].GetFloat(), s[1].GetFloat(), s[2].GetFloat()),
                        Vec3T<float>(s[3].GetFloat(), s[4].GetFloat(), s[5].GetFloat()));
                }
            }
        } else if (json.HasMember("v")) {
            auto value = emptyValue(type);
            value->fromJson(json["v"]);
            stream->setDefaultValue(*value);
        }
        node = stream;
    }
    // A node without f gets flags 1, not 0; this applies to groups and leaves alike.
    node->setFlags(static_cast<unsigned>(intMember(json, "f", 1)));
    return node;
}

} // namespace nqtest
