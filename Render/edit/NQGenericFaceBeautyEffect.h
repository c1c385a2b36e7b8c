/*
 * Declares the generic effect that drives a FaceTouch engine object from named attributes.
 */
#pragma once

#include "edit/NQGenericEffectImpl.h"

namespace NQEdit {

class NQFaceBeautyEffect : public NQGenericEffectImpl {
public:
    explicit NQFaceBeautyEffect(NQRenderTrackImpl* track);
    NQFaceBeautyEffect(NQRenderTrackImpl* track, NQFaceBeautyEffect* other);
    NQFaceBeautyEffect(NQRenderTrackImpl* track, const rapidjson::Value& json);

    // Returns true in every case, also for a name it does not know.
    bool applyAttribute(const std::string& name, NQJXVariant value) override;
    NQVideoEngine::Core::RenderEffect* createEffect(NQRenderTrackImpl* track) override;
    void initAttributeData() override;
};

} // namespace NQEdit
