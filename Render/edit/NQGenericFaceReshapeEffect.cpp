#include "edit/NQGenericFaceReshapeEffect.h"

#include "edit/NQVisualTrack.h"
#include "effects/face/FaceReshape.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

const NQGenericEffectRegistrar<NQFaceReshapeEffect> registrar(NQJXGenericEffectFaceReshape);

} // namespace

NQFaceReshapeEffect::NQFaceReshapeEffect(NQRenderTrackImpl* track)
    : NQGenericEffectImpl(track, NQJXGenericEffectFaceReshape)
{
    initNew();
}

NQFaceReshapeEffect::NQFaceReshapeEffect(NQRenderTrackImpl* track, NQFaceReshapeEffect* other)
    : NQGenericEffectImpl(track, other)
{
    initCopy(other);
}

NQFaceReshapeEffect::NQFaceReshapeEffect(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQGenericEffectImpl(track, NQJXGenericEffectFaceReshape)
{
    initFromJson(json);
}

void NQFaceReshapeEffect::initAttributeData()
{
    mAttributes = {
        {"bigEye", NQJXVariant(0.0f)},
        {"chinStrength", NQJXVariant(0.0f)},
        {"foreHeadStrength", NQJXVariant(0.0f)},
        {"noseStrength", NQJXVariant(0.0f)},
        {"noseWidth", NQJXVariant(0.0f)},
        {"smallChin", NQJXVariant(0.0f)},
        {"smallFace", NQJXVariant(0.0f)},
        {"smallMouth", NQJXVariant(0.0f)},
    };
}

RenderEffect* NQFaceReshapeEffect::createEffect(NQRenderTrackImpl* track)
{
    return new FaceReshape(track);
}

bool NQFaceReshapeEffect::applyAttribute(const std::string& name, NQJXVariant value)
{
    auto* engine = static_cast<FaceReshape*>(internalEffect());
    if (engine == nullptr) {
        return true;
    }
    // Each attribute with its setter and the divisor that turns the user value into a strength.
    static const struct {
        const char* name;
        void (FaceReshape::*set)(float);
        float divisor;
    } kStrengths[] = {
        {"smallChin", &FaceReshape::updateFaceShaveStrength, 50.0f},
        {"bigEye", &FaceReshape::updateEyeEnlargeStrength, 50.0f},
        {"chinStrength", &FaceReshape::updateChinChangeStrength, 50.0f},
        {"smallFace", &FaceReshape::updateFaceSlimStrength, 50.0f},
        {"smallMouth", &FaceReshape::updateMouthAdjustStrength, 100.0f},
        {"noseStrength", &FaceReshape::updateNoseAdjustStrength, 50.0f},
        {"noseWidth", &FaceReshape::updateNoseWidthStrength, -50.0f},
        {"foreHeadStrength", &FaceReshape::updateForeHeadStrength, 50.0f},
    };
    for (const auto& s : kStrengths) {
        if (name == s.name) {
            (engine->*s.set)(value.getFloat() / s.divisor);
        }
    }
    return true;
}

} // namespace NQEdit
