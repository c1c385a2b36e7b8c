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
    // The engine class has no parameters yet: the value stays in the attribute table only.
    (void)engine;
    (void)name;
    (void)value;
    return true;
}

} // namespace NQEdit
