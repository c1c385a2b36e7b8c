/*
 * Adapts the FastBlur engine effect to the generic effect interface with two attributes, a float
 * radius and an integer strength. applyAttribute forwards them to the object made by createEffect,
 * limiting only the strength on the way.
 */
#include "edit/NQGenericFastBlurEffect.h"

#include <algorithm>

#include "edit/NQVisualTrack.h"
#include "effects/blur/FastBlur.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

const NQGenericEffectRegistrar<NQFastBlurEffect> registrar(NQJXGenericEffectFastBlur);

} // namespace

NQFastBlurEffect::NQFastBlurEffect(NQRenderTrackImpl* track)
    : NQGenericEffectImpl(track, NQJXGenericEffectFastBlur)
{
    initNew();
}

NQFastBlurEffect::NQFastBlurEffect(NQRenderTrackImpl* track, NQFastBlurEffect* other)
    : NQGenericEffectImpl(track, other)
{
    initCopy(other);
}

NQFastBlurEffect::NQFastBlurEffect(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQGenericEffectImpl(track, NQJXGenericEffectFastBlur)
{
    initFromJson(json);
}

void NQFastBlurEffect::initAttributeData()
{
    mAttributes = {
        {"radius", NQJXVariant(8.0f)},
        {"strength", NQJXVariant(2)},
    };
}

RenderEffect* NQFastBlurEffect::createEffect(NQRenderTrackImpl* track)
{
    return new FastBlur(track);
}

bool NQFastBlurEffect::applyAttribute(const std::string& name, NQJXVariant value)
{
    auto* engine = static_cast<FastBlur*>(internalEffect());
    // With no engine object there is nothing to set, and that counts as success.
    if (engine == nullptr) {
        return true;
    }
    if (name == "strength") {
        // The engine divides the frame size by the strength: below 1 it is taken as 1 (no reduction).
        const long long strength = static_cast<long long>(value.getInt());
        // The limits are applied in long long so that a negative value is still seen as negative:
        // -3 becomes 1, where a direct cast to a 32-bit unsigned would give 4294967293.
        engine->setBlurStrength(static_cast<unsigned int>(std::max(1LL, std::min(strength, 0xFFFFFFFFLL))));
    } else if (name == "radius") {
        engine->setBlurRadius(value.getFloat());
    }
    return true;
}

} // namespace NQEdit
