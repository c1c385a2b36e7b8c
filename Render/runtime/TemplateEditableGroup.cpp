/*
 * Collects the ids of a group's members from its JSON, passing over malformed parts without an
 * error.
 */
#include "runtime/TemplateEditableGroup.h"

#include <cstring>

namespace NQVideoEngine {
namespace Core {

TemplateEditableGroup::TemplateEditableGroup(const rapidjson::Value& json)
    : TemplateEditableMember(json)
{
    // The base constructor has already read the common fields, which this override leaves alone.
    TemplateEditableGroup::loadFromJson(json);
}

void TemplateEditableGroup::loadFromJson(const rapidjson::Value& json)
{
    if (!json.IsObject()) {
        return;
    }
    const auto content = json.FindMember("c");
    if (content == json.MemberEnd() || !content->value.IsObject()) {
        return;
    }
    for (const auto& member : content->value.GetObject()) {
        if (std::strcmp(member.name.GetString(), "m") == 0 && member.value.IsArray()) {
            for (const rapidjson::Value& id : member.value.GetArray()) {
                if (id.IsString()) {
                    // From ["a", 3, "b"] the ids are a and b: a non-string entry is dropped and
                    // the order kept.
                    memberIds.emplace_back(id.GetString(), id.GetStringLength());
                }
            }
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
