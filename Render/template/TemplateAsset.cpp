#include "template/TemplateAsset.h"

#include "template/TemplateJson.h"

#include <cstring>

namespace NQVideoEngine {
namespace Core {

void TemplateAsset::loadFromJson(const std::string& text)
{
    rapidjson::Document document;
    if (!TemplateJson::parse(document, text, true) || !document.IsObject() || document.ObjectEmpty()) {
        return;
    }
    loadFromValue(document);
}

void TemplateAsset::loadFromValue(const rapidjson::Value& object)
{
    if (!object.IsObject()) {
        return;
    }
    for (const auto& member : object.GetObject()) {
        const char* name = member.name.GetString();
        const rapidjson::Value& value = member.value;
        if (std::strcmp(name, "key") == 0) {
            TemplateJson::readString(value, key);
        } else if (std::strcmp(name, "ui_key") == 0) {
            TemplateJson::readString(value, uiKey);
        } else if (std::strcmp(name, "name") == 0) {
            TemplateJson::readString(value, this->name);
        } else if (std::strcmp(name, "type") == 0) {
            TemplateJson::readInt(value, type);
        } else if (std::strcmp(name, "num") == 0) {
            TemplateJson::readInt(value, num);
        } else if (std::strcmp(name, "size") == 0) {
            if (value.IsArray() && value.Size() >= 2 && value[0].IsInt() && value[1].IsInt()) {
                width = value[0].GetInt();
                height = value[1].GetInt();
            }
        } else if (std::strcmp(name, "fps") == 0) {
            if (value.IsNumber()) {
                fps = value.GetDouble();
            }
        } else if (std::strcmp(name, "preset") == 0) {
            if (value.IsArray()) {
                for (const rapidjson::Value& entry : value.GetArray()) {
                    if (entry.IsString()) {
                        preset.emplace_back(entry.GetString(), entry.GetStringLength());
                    }
                }
            }
        } else if (std::strcmp(name, "ui") == 0) {
            if (value.IsObject()) {
                hasUi = true;
                audio = true;
                for (const auto& ui : value.GetObject()) {
                    if (std::strcmp(ui.name.GetString(), "type") == 0) {
                        TemplateJson::readInt(ui.value, uiType);
                    } else if (std::strcmp(ui.name.GetString(), "audio") == 0 && ui.value.IsNumber()) {
                        audio = static_cast<float>(ui.value.GetDouble()) > 0.0f;
                    }
                }
            }
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
