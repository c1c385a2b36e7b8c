/*
 * Adapts the GaussianBlurEffect engine effect to the generic effect interface through a single
 * attribute, "radius". The constructors differ in where the starting values come from, and
 * applyAttribute passes a value on once createEffect's object is there.
 */
#include "edit/NQGenericGaussianBlurEffect.h"

#include "edit/NQVisualTrack.h"
#include "effects/blur/GaussianBlurEffect.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

const NQGenericEffectRegistrar<NQGaussianBlurEffect> registrar(NQJXGenericEffectGaussianBlur);

} // namespace

NQGaussianBlurEffect::NQGaussianBlurEffect(NQRenderTrackImpl* track)
    : NQGenericEffectImpl(track, NQJXGenericEffectGaussianBlur)
{
    initNew();
}

NQGaussianBlurEffect::NQGaussianBlurEffect(NQRenderTrackImpl* track, NQGaussianBlurEffect* other)
    : NQGenericEffectImpl(track, other)
{
    initCopy(other);
}

NQGaussianBlurEffect::NQGaussianBlurEffect(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQGenericEffectImpl(track, NQJXGenericEffectGaussianBlur)
{
    initFromJson(json);
}

void NQGaussianBlurEffect::initAttributeData()
{
    mAttributes = {
        {"radius", NQJXVariant(0.0f)},
    };
}

RenderEffect* NQGaussianBlurEffect::createEffect(NQRenderTrackImpl* track)
{
    return new GaussianBlurEffect(track);
}

bool NQGaussianBlurEffect::applyAttribute(const std::string& name, NQJXVariant value)
{
    // A static_cast is enough only as long as createEffect returns this very type.
    auto* engine = static_cast<GaussianBlurEffect*>(internalEffect());
    if (engine == nullptr) {
        return true;
    }
    if (name == "radius") {
        // The user's radius is the engine's blur scale one to one, so the default of 0 arrives as
        // a scale of 0.
        engine->setBlurScale(value.getFloat());
    }
    return true;
}

} // namespace NQEdit
