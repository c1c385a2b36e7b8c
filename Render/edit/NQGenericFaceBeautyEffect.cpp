/*
 * Adapts the FaceTouch engine effect to the generic effect interface. A registrar ties the class
 * to its type, and each constructor calls the base initialiser that fits its source: defaults,
 * another effect or JSON. createEffect supplies the engine object that applyAttribute later
 * fetches through internalEffect and feeds with named values.
 */
#include "edit/NQGenericFaceBeautyEffect.h"

#include <algorithm>

#include "edit/NQVisualTrack.h"
#include "effects/face/FaceTouch.h"
#include "properties/KeyframeStream.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

const NQGenericEffectRegistrar<NQFaceBeautyEffect> registrar(NQJXGenericEffectFaceBeauty);

} // namespace

NQFaceBeautyEffect::NQFaceBeautyEffect(NQRenderTrackImpl* track)
    : NQGenericEffectImpl(track, NQJXGenericEffectFaceBeauty)
{
    // Called from this body because virtual calls made while the base is still being built would
    // not reach the overrides below.
    initNew();
}

NQFaceBeautyEffect::NQFaceBeautyEffect(NQRenderTrackImpl* track, NQFaceBeautyEffect* other)
    : NQGenericEffectImpl(track, other)
{
    initCopy(other);
}

NQFaceBeautyEffect::NQFaceBeautyEffect(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQGenericEffectImpl(track, NQJXGenericEffectFaceBeauty)
{
    initFromJson(json);
}

void NQFaceBeautyEffect::initAttributeData()
{
    mAttributes = {
        {"blur", NQJXVariant(3.0f)},
        {"pinking", NQJXVariant(0.0f)},
        {"redden", NQJXVariant(0.0f)},
        {"skin_hue", NQJXVariant(0.05f)},
        {"skin_range", NQJXVariant(10.0f)},
        {"whiten", NQJXVariant(30.0f)},
    };
}

RenderEffect* NQFaceBeautyEffect::createEffect(NQRenderTrackImpl* track)
{
    return new FaceTouch(track);
}

bool NQFaceBeautyEffect::applyAttribute(const std::string& name, NQJXVariant value)
{
    // The static_cast relies on createEffect returning a FaceTouch.
    auto* engine = static_cast<FaceTouch*>(internalEffect());
    if (engine == nullptr) {
        return true;
    }
    if (name == "skin_hue") {
        engine->setSkinHue(value.getFloat());
        return true;
    }
    // The engine's streams in order with the range each takes.
    static const struct {
        const char* name;
        double high;
    } kStreams[] = {{"blur", 30.0}, {"skin_range", 100.0}, {"whiten", 100.0}, {"redden", 100.0}, {"pinking", 100.0}};
    // Row k of the table drives stream k, so both orders must stay the same; a row past the last
    // declared stream is ignored.
    const auto& streams = engine->declaredStreams();
    for (size_t k = 0; k < sizeof(kStreams) / sizeof(kStreams[0]) && k < streams.size(); ++k) {
        if (name == kStreams[k].name) {
            // A blur of 45 becomes 30 and -5 becomes 0; NaN also ends as 0, because both
            // comparisons with it are false.
            const double clamped = std::max(0.0, std::min(static_cast<double>(value.getFloat()), kStreams[k].high));
            streams[k]->clearKeyframes();
            streams[k]->setDefaultValue(PropertyValue(clamped, PropertyValue::kOneD));
        }
    }
    return true;
}

} // namespace NQEdit
