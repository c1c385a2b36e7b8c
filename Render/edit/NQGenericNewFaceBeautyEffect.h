/*
 * Declares the generic effect that drives a FaceBeauty engine object from named attributes.
 */
#pragma once

#include "edit/NQGenericEffectImpl.h"

namespace NQEdit {

class NQNewFaceBeautyEffect : public NQGenericEffectImpl {
public:
    explicit NQNewFaceBeautyEffect(NQRenderTrackImpl* track);
    NQNewFaceBeautyEffect(NQRenderTrackImpl* track, NQNewFaceBeautyEffect* other);
    NQNewFaceBeautyEffect(NQRenderTrackImpl* track, const rapidjson::Value& json);

    bool applyAttribute(const std::string& name, NQJXVariant value) override;
    NQVideoEngine::Core::RenderEffect* createEffect(NQRenderTrackImpl* track) override;
    // The keys set here must match the names that applyAttribute compares against.
    void initAttributeData() override;
};

} // namespace NQEdit
