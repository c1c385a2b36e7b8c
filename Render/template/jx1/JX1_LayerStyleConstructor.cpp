#include "template/jx1/JX1_LayerStyleConstructor.h"

#include <string>
#include <vector>

#include "core/ColorT.h"
#include "core/corelog.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyJson.h"
#include "properties/PropertyValue.h"
#include "template/jx1/JX1_EffectConstructor.h"
#include "tree/ColorOverlayLayerStyle.h"
#include "tree/DropShadowLayerStyle.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderLayerStyle.h"
#include "tree/RenderLayerStyleManager.h"
#include "tree/StrokeLayerStyle.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// One stream of a style: a colour takes three elements (alpha 1), a number one, multiplied by scale.
struct StyleField {
    const char* stream;
    bool color;
    double scale;
};

const std::vector<StyleField> kColorOverlay = {
    {"solidFill/mode2", false, 1},
    {"solidFill/color", true, 1},
    {"solidFill/opacity", false, 100},
};
const std::vector<StyleField> kDropShadow = {
    {"dropShadow/mode2", false, 1},
    {"dropShadow/color", true, 1},
    {"dropShadow/opacity", false, 100},
    {"dropShadow/localLightingAngle", false, 1},
    {"dropShadow/distance", false, 1},
    {"dropShadow/blur", false, 3},
};
const std::vector<StyleField> kStroke = {
    {"frameFX/mode2", false, 1},
    {"frameFX/color", true, 1},
    {"frameFX/opacity", false, 100},
    {"frameFX/size", false, 1},
    {"frameFX/style", false, 1},
};

size_t elementCount(const std::vector<StyleField>& fields)
{
    size_t count = 0;
    for (const StyleField& field : fields) {
        count += field.color ? 3 : 1;
    }
    return count;
}

// Hands each stream its value from one flat list that has enough elements; elements that are not numbers skip
// their stream.
template <class Apply>
void spread(RenderLayerStyle* style, const std::vector<StyleField>& fields, const rapidjson::Value& list, Apply apply)
{
    size_t at = 0;
    for (const StyleField& field : fields) {
        const size_t count = field.color ? 3 : 1;
        double v[3] = {0, 0, 0};
        bool ok = true;
        for (size_t i = 0; i < count; ++i) {
            ok = PropertyJson::readNumber(list[static_cast<rapidjson::SizeType>(at + i)], v[i]) && ok;
        }
        at += count;
        const auto stream = style->rootStream()->getKeyframeStreamByMatchName(field.stream);
        if (!ok || !stream) {
            continue;
        }
        if (field.color) {
            apply(stream,
                PropertyValue(
                    ColorT<float>(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), 1)));
        } else {
            apply(stream, PropertyValue(v[0] * field.scale, PropertyValue::kOneD));
        }
    }
}

void loadStyle(
    RenderLayerStyle* style, Config* config, const rapidjson::Value& styleJson, const std::vector<StyleField>& fields)
{
    if (style == nullptr) {
        return;
    }
    const rapidjson::Value* data = PropertyJson::member(styleJson, "data");
    const size_t needed = elementCount(fields);
    if (data == nullptr) {
        return;
    }
    if (data->IsArray()) {
        if (data->Size() >= needed) {
            spread(style, fields, *data, [](const std::shared_ptr<KeyframeStream>& stream, const PropertyValue& v) {
                stream->setDefaultValue(v);
            });
        }
        return;
    }
    if (!data->IsString()) {
        return;
    }
    rapidjson::Document document;
    if (!JX1ParseDataFile(config, std::string(data->GetString(), data->GetStringLength()), document)
        || !document.IsArray()) {
        return;
    }
    RenderLayer* layer = style->parent();
    const double fps = JX1LayerFps(layer);
    long long frame = 0;
    for (const rapidjson::Value& element : document.GetArray()) {
        if (element.IsArray() && element.Size() >= needed) {
            const long long time = JX1FrameToLocalMilli(layer, frame, fps);
            spread(style, fields, element, [&](const std::shared_ptr<KeyframeStream>& stream, const PropertyValue& v) {
                stream->addKeyframe(time, v, JX1KeyInterpolation(config, nullptr));
            });
        }
        ++frame;
    }
}

} // namespace

RenderLayerStyle* JX1_LayerStyleConstructor::ConstructLayerStyle(
    RenderAVLayer* layer, Config* config, const rapidjson::Value& styleJson)
{
    std::string name;
    const rapidjson::Value* nameValue = PropertyJson::member(styleJson, "name");
    if (nameValue != nullptr && nameValue->IsString()) {
        name.assign(nameValue->GetString(), nameValue->GetStringLength());
    }
    RenderLayerStyle* style = RenderLayerStyleManager::createLayerStyle(name, layer);
    if (style == nullptr) {
        JXLogWarn("Can not find layer style named %s", name.c_str());
        return nullptr;
    }
    if (name == ColorOverlayLayerStyle::kEnableKey) {
        LoadColorOverlay(static_cast<ColorOverlayLayerStyle*>(style), config, styleJson);
    } else if (name == DropShadowLayerStyle::kEnableKey) {
        LoadDropShadow(static_cast<DropShadowLayerStyle*>(style), config, styleJson);
    } else if (name == StrokeLayerStyle::kEnableKey) {
        LoadStroke(static_cast<StrokeLayerStyle*>(style), config, styleJson);
    }
    return style;
}

void JX1_LayerStyleConstructor::LoadColorOverlay(
    ColorOverlayLayerStyle* style, Config* config, const rapidjson::Value& styleJson)
{
    loadStyle(style, config, styleJson, kColorOverlay);
}

void JX1_LayerStyleConstructor::LoadDropShadow(
    DropShadowLayerStyle* style, Config* config, const rapidjson::Value& styleJson)
{
    loadStyle(style, config, styleJson, kDropShadow);
}

void JX1_LayerStyleConstructor::LoadStroke(StrokeLayerStyle* style, Config* config, const rapidjson::Value& styleJson)
{
    loadStyle(style, config, styleJson, kStroke);
}

} // namespace Core
} // namespace NQVideoEngine
