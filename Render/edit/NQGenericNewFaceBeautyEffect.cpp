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
    auto* engine = static_cast<FaceBeauty*>(internalEffect());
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
