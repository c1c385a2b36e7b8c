/*
 * Offers the engine's MultiColorAdjustEffect as a generic effect with one number per setting. The
 * kSettings table ties attribute names to engine settings and drives both the defaults and
 * applyAttribute, so the two cannot drift apart.
 */
#include "edit/NQGenericColorAdjustment.h"

#include <utility>

#include "edit/NQVisualTrack.h"
#include "effects/color/MultiColorAdjustEffect.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

const NQGenericEffectRegistrar<NQColorAdjustmentEffect> registrar(NQJXGenericEffectColorAdjustment);

// A new setting needs just a row here. The names are the attribute keys, so renaming one means
// that values stored under the old name no longer match. Names must stay unique, as applyAttribute
// sets every row that matches.
const std::pair<const char*, MultiColorAdjustEffect::Settings> kSettings[] = {
    {"brightness", MultiColorAdjustEffect::Brightness},
    {"contrast", MultiColorAdjustEffect::Contrast},
    {"saturation", MultiColorAdjustEffect::Saturation},
    {"sharpen", MultiColorAdjustEffect::Sharpness},
    {"highlight", MultiColorAdjustEffect::Highlights},
    {"shadow", MultiColorAdjustEffect::Shadows},
    {"exposure", MultiColorAdjustEffect::Exposure},
    {"hue", MultiColorAdjustEffect::Hue},
    {"temperature", MultiColorAdjustEffect::Temperature},
    {"top_left", MultiColorAdjustEffect::TopLeftRadius},
    {"top_right", MultiColorAdjustEffect::TopRightRadius},
    {"bottom_right", MultiColorAdjustEffect::BottomRightRadius},
    {"bottom_left", MultiColorAdjustEffect::BottomLeftRadius},
    {"tint", MultiColorAdjustEffect::Tint},
};

} // namespace

NQColorAdjustmentEffect::NQColorAdjustmentEffect(NQRenderTrackImpl* track)
    : NQGenericEffectImpl(track, NQJXGenericEffectColorAdjustment)
{
    initNew();
}

NQColorAdjustmentEffect::NQColorAdjustmentEffect(NQRenderTrackImpl* track, NQColorAdjustmentEffect* other)
    : NQGenericEffectImpl(track, other)
{
    initCopy(other);
}

NQColorAdjustmentEffect::NQColorAdjustmentEffect(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQGenericEffectImpl(track, NQJXGenericEffectColorAdjustment)
{
    initFromJson(json);
}

RenderEffect* NQColorAdjustmentEffect::createEffect(NQRenderTrackImpl* track)
{
    return new MultiColorAdjustEffect(track);
}

void NQColorAdjustmentEffect::initAttributeData()
{
    mAttributes.clear();
    mFileAttributes.clear();
    // All settings start at 0, with the key taken from the table.
    for (const auto& setting : kSettings) {
        mAttributes[setting.first] = NQJXVariant(0.0f);
    }
}

bool NQColorAdjustmentEffect::applyAttribute(const std::string& name, NQJXVariant value)
{
    auto* engine = dynamic_cast<MultiColorAdjustEffect*>(internalEffect());
    // The cast gives null when there is no engine effect or it is of another type. That case and
    // values that are neither number nor bool are passed over, still with true as the result.
    if (engine == nullptr || !(value.isNumber() || value.isBool())) {
        return true;
    }
    for (const auto& setting : kSettings) {
        if (name == setting.first) {
            // The value goes over unscaled: "contrast" with 0.25 sets Contrast to 0.25. A name
            // outside the table matches no row and changes nothing.
            engine->setValueForSetting(setting.second, value.getFloat());
        }
    }
    return true;
}

} // namespace NQEdit
