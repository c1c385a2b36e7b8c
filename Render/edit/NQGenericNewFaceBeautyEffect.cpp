/*
 * Adapts the FaceBeauty engine effect to the generic effect interface with three integer
 * intensities and one switch. The constructors start from defaults, another effect or JSON, and
 * applyAttribute hands each named value to the object made by createEffect.
 */
#include "edit/NQGenericNewFaceBeautyEffect.h"

#include "edit/NQVisualTrack.h"
#include "effects/face/FaceBeauty.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

const NQGenericEffectRegistrar<NQNewFaceBeautyEffect> registrar(NQJXGenericEffectNewFaceBeauty);

} // namespace

NQNewFaceBeautyEffect::NQNewFaceBeautyEffect(NQRenderTrackImpl* track)
    : NQGenericEffectImpl(track, NQJXGenericEffectNewFaceBeauty)
{
    initNew();
}

NQNewFaceBeautyEffect::NQNewFaceBeautyEffect(NQRenderTrackImpl* track, NQNewFaceBeautyEffect* other)
    : NQGenericEffectImpl(track, other)
{
    initCopy(other);
}

NQNewFaceBeautyEffect::NQNewFaceBeautyEffect(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQGenericEffectImpl(track, NQJXGenericEffectNewFaceBeauty)
{
    initFromJson(json);
}

void NQNewFaceBeautyEffect::initAttributeData()
{
    // With these defaults every intensity is 0 and skin_seg is off.
    mAttributes = {
        {"adjust", NQJXVariant(0)},
        {"coldwarm", NQJXVariant(0)},
        {"complexion", NQJXVariant(0)},
        {"skin_seg", NQJXVariant(false)},
    };
}

RenderEffect* NQNewFaceBeautyEffect::createEffect(NQRenderTrackImpl* track)
{
    return new FaceBeauty(track);
}

bool NQNewFaceBeautyEffect::applyAttribute(const std::string& name, NQJXVariant value)
{
    // The cast is unchecked, so createEffect must go on returning a FaceBeauty.
    auto* engine = static_cast<FaceBeauty*>(internalEffect());
    if (engine == nullptr) {
        return true;
    }
    if (name == "adjust") {
        // Intensities are read as integers and passed on without scaling or limits here.
        engine->setAdjustIntensity(value.getInt());
    } else if (name == "complexion") {
        engine->setComplexionIntensity(value.getInt());
    } else if (name == "coldwarm") {
        engine->setColdWarmIntensity(value.getInt());
    } else if (name == "skin_seg") {
        // Written straight into a public field of the engine object, unlike the intensities, which
        // go through setters.
        engine->skinSegEnable = value.getBool();
    }
    return true;
}

} // namespace NQEdit
