/*
 * Declares the generic effect that drives a FastBlur engine object from a radius and a strength.
 */
#pragma once

#include "edit/NQGenericEffectImpl.h"

namespace NQEdit {

class NQFastBlurEffect : public NQGenericEffectImpl {
public:
    explicit NQFastBlurEffect(NQRenderTrackImpl* track);
    NQFastBlurEffect(NQRenderTrackImpl* track, NQFastBlurEffect* other);
    NQFastBlurEffect(NQRenderTrackImpl* track, const rapidjson::Value& json);

    bool applyAttribute(const std::string& name, NQJXVariant value) override;
    // Must return a FastBlur; applyAttribute casts to it unchecked.
    NQVideoEngine::Core::RenderEffect* createEffect(NQRenderTrackImpl* track) override;
    void initAttributeData() override;
};

} // namespace NQEdit
