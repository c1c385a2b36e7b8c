/*
 * Declares the generic effect that drives a GaussianBlurEffect engine object from one radius
 * value.
 */
#pragma once

#include "edit/NQGenericEffectImpl.h"

namespace NQEdit {

class NQGaussianBlurEffect : public NQGenericEffectImpl {
public:
    explicit NQGaussianBlurEffect(NQRenderTrackImpl* track);
    NQGaussianBlurEffect(NQRenderTrackImpl* track, NQGaussianBlurEffect* other);
    NQGaussianBlurEffect(NQRenderTrackImpl* track, const rapidjson::Value& json);

    // Names other than "radius" are accepted with true and have no effect.
    bool applyAttribute(const std::string& name, NQJXVariant value) override;
    NQVideoEngine::Core::RenderEffect* createEffect(NQRenderTrackImpl* track) override;
    void initAttributeData() override;
};

} // namespace NQEdit
