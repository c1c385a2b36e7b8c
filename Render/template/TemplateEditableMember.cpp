/*
 * Fills the fields common to groups and single properties in one pass over the JSON object; the
 * derived JSON constructors run this first and then read their own "c" content.
 */
#include "template/TemplateEditableMember.h"

#include "template/TemplateJson.h"

#include <cstring>

namespace NQVideoEngine {
namespace Core {

TemplateEditableMember::TemplateEditableMember(const rapidjson::Value& json)
{
    TemplateEditableMember::loadFromJson(json);
}

void TemplateEditableMember::loadFromJson(const rapidjson::Value& json)
{
    if (!json.IsObject()) {
        return;
    }
    for (const auto& member : json.GetObject()) {
        const char* key = member.name.GetString();
        const rapidjson::Value& value = member.value;
        // An integer other than 1 clears the flag and a non-integer leaves it; when a key is
        // repeated, the last usable value wins.
        if (std::strcmp(key, "t") == 0 && value.IsInt()) {
            isGroup = value.GetInt() == 1;
        } else if (std::strcmp(key, "id") == 0) {
            TemplateJson::readString(value, id);
        } else if (std::strcmp(key, "n") == 0) {
            TemplateJson::readString(value, name);
        } else if (std::strcmp(key, "g") == 0) {
            TemplateJson::readString(value, groupId);
        } else if (std::strcmp(key, "i") == 0) {
            TemplateJson::readInt(value, index);
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
