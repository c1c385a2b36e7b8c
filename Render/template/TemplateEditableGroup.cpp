/*
 * Reads an editable group's member ids and time range from JSON, and later collects the properties
 * under the group that address a given layer. Loading fills memberIds but not editables, and the
 * search walks only editables, so it finds nothing until the members have been linked. Nested
 * groups append to the same output vector.
 */
#include "template/TemplateEditableGroup.h"

#include "template/TemplateEditableProp.h"

#include <cstring>

namespace NQVideoEngine {
namespace Core {

TemplateEditableGroup::TemplateEditableGroup(const rapidjson::Value& json)
    : TemplateEditableMember(json)
{
    // The base constructor has already read the common keys; this class's loadFromJson handles
    // only "c" and does not call the base version.
    TemplateEditableGroup::loadFromJson(json);
}

void TemplateEditableGroup::loadFromJson(const rapidjson::Value& json)
{
    if (!json.IsObject()) {
        return;
    }
    const auto content = json.FindMember("c");
    if (content == json.MemberEnd() || !content->value.IsObject() || content->value.ObjectEmpty()) {
        return;
    }
    for (const auto& member : content->value.GetObject()) {
        const char* key = member.name.GetString();
        const rapidjson::Value& value = member.value;
        if (std::strcmp(key, "m") == 0 && value.IsArray()) {
            for (const rapidjson::Value& id : value.GetArray()) {
                if (id.IsString()) {
                    // Ids are appended, so a second load adds to the list instead of replacing it.
                    memberIds.emplace_back(id.GetString(), id.GetStringLength());
                }
            }
        } else if (std::strcmp(key, "d") == 0 && value.IsArray() && value.Size() == 2) {
            // [0.5, 2] sets startTime to 0.5 and endTime to 2; an element that is not a number
            // leaves its own field unchanged.
            if (value[0].IsNumber()) {
                startTime = value[0].GetDouble();
            }
            if (value[1].IsNumber()) {
                endTime = value[1].GetDouble();
            }
        }
    }
}

void TemplateEditableGroup::getMatchLayerProps(const std::string& compName, const std::string& layerId,
    std::vector<std::shared_ptr<TemplateEditableProp>>& out, const std::string& compPrefix) const
{
    for (const std::shared_ptr<TemplateEditableMember>& member : editables) {
        if (!member) {
            continue;
        }
        if (member->isGroup) {
            // The flag can come from the JSON "t" and not from the object's class, so the cast
            // checks the class; a member whose flag and class disagree is skipped.
            if (const auto group = std::dynamic_pointer_cast<TemplateEditableGroup>(member)) {
                group->getMatchLayerProps(compName, layerId, out, compPrefix);
            }
        } else if (const auto prop = std::dynamic_pointer_cast<TemplateEditableProp>(member)) {
            if (prop->matchLayer(compName, layerId, compPrefix)) {
                out.push_back(prop);
            }
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
