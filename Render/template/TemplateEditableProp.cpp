/*
 * Turns the "c" object of one editable property into a parsed stream path, control settings and
 * typed values, and tests whether that path points at a given layer. The reading order matters:
 * the path supplies the stream name and "bt" the data type, and the value loader is given both for
 * the default, maximum and minimum. An early return keeps whatever was read before it, so a
 * property without values can still match a layer.
 */
#include "template/TemplateEditableProp.h"

#include "properties/PropertyValue.h"
#include "template/TemplateJson.h"
#include "template/TemplateStreamPathData.h"
#include "template/jx2/JX2_ValueLoader.h"

#include <cstring>

namespace NQVideoEngine {
namespace Core {

TemplateEditableProp::TemplateEditableProp(const rapidjson::Value& json)
    : TemplateEditableMember(json)
{
    TemplateEditableProp::loadFromJson(json);
}

void TemplateEditableProp::loadFromJson(const rapidjson::Value& json)
{
    if (!json.IsObject()) {
        return;
    }
    const auto content = json.FindMember("c");
    if (content == json.MemberEnd() || !content->value.IsObject()) {
        return;
    }
    const rapidjson::Value& c = content->value;
    const auto p = c.FindMember("p");
    // A malformed path still sets path but gives a null pathData, which ends the load before the
    // values and makes matchLayer false.
    if (p != c.MemberEnd() && TemplateJson::readString(p->value, path)) {
        pathData = TemplateStreamPathData::CreateStreamPathData(path);
    }
    const auto pf = c.FindMember("pf");
    if (pf != c.MemberEnd() && pf->value.IsBool()) {
        is2D = pf->value.GetBool();
    }
    const auto t = c.FindMember("t");
    if (t != c.MemberEnd()) {
        TemplateJson::readInt(t->value, controlType);
    }
    const auto bt = c.FindMember("bt");
    if (bt == c.MemberEnd() || !TemplateJson::readInt(bt->value, dataType)) {
        return;
    }
    if (!pathData || pathData->streams.empty()) {
        return;
    }
    // For 12:5$$0:ADBE Transform Group$$0:ADBE Opacity this is "ADBE Opacity", the innermost step.
    const std::string streamName = pathData->streams.back().name;
    const auto v = c.FindMember("v");
    if (v != c.MemberEnd()) {
        defaultValue = JX2_ValueLoader::LoadStreamValue(dataType, v->value, streamName);
    }
    const auto a = c.FindMember("a");
    if (a == c.MemberEnd() || !a->value.IsObject() || a->value.ObjectEmpty()) {
        return;
    }
    for (const auto& member : a->value.GetObject()) {
        const char* key = member.name.GetString();
        if (std::strcmp(key, "mx") == 0) {
            maxValue = JX2_ValueLoader::LoadStreamValue(dataType, member.value, streamName);
        } else if (std::strcmp(key, "mi") == 0) {
            minValue = JX2_ValueLoader::LoadStreamValue(dataType, member.value, streamName);
        } else if (std::strcmp(key, "ddc") == 0 && member.value.IsObject()) {
            for (const auto& entry : member.value.GetObject()) {
                if (entry.value.IsString()) {
                    // emplace keeps the first label when a key is repeated.
                    menus.emplace(std::string(entry.name.GetString(), entry.name.GetStringLength()),
                        std::string(entry.value.GetString(), entry.value.GetStringLength()));
                }
            }
        }
    }
}

bool TemplateEditableProp::matchLayer(
    const std::string& compName, const std::string& layerId, const std::string& compPrefix) const
{
    // compId holds no instance prefix, so it is added here: prefix "a_" and compId "12" match the
    // composition "a_12".
    return pathData && compName == compPrefix + pathData->compId && layerId == pathData->layerId;
}

} // namespace Core
} // namespace NQVideoEngine
