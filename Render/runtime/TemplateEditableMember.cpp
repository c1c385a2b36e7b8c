/*
 * Reads the fields shared by groups and single properties from a JSON object; a field that is
 * absent or of the wrong type keeps its current value.
 */
#include "runtime/TemplateEditableMember.h"

#include <cstring>

namespace NQVideoEngine {
namespace Core {

TemplateEditableMember::TemplateEditableMember(const rapidjson::Value& json)
{
    // Virtual dispatch cannot reach a derived override during base construction, so a derived
    // class must load its own part in its own constructor.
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
        if (std::strcmp(key, "t") == 0 && value.IsInt()) {
            // Here 1 gives true, and 0 or 2 gives false.
            isGroup = value.GetInt() == 1;
        } else if (std::strcmp(key, "id") == 0 && value.IsString()) {
            id.assign(value.GetString(), value.GetStringLength());
        } else if (std::strcmp(key, "n") == 0 && value.IsString()) {
            name.assign(value.GetString(), value.GetStringLength());
        } else if (std::strcmp(key, "g") == 0 && value.IsString()) {
            groupId.assign(value.GetString(), value.GetStringLength());
        } else if (std::strcmp(key, "i") == 0 && value.IsInt()) {
            index = value.GetInt();
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
