/*
 * Declares the generic effect that drives a FaceReshape engine object from named attributes.
 */
#pragma once

#include "edit/NQGenericEffectImpl.h"

namespace NQEdit {

class NQFaceReshapeEffect : public NQGenericEffectImpl {
public:
    explicit NQFaceReshapeEffect(NQRenderTrackImpl* track);
    NQFaceReshapeEffect(NQRenderTrackImpl* track, NQFaceReshapeEffect* other);
    NQFaceReshapeEffect(NQRenderTrackImpl* track, const rapidjson::Value& json);

    bool applyAttribute(const std::string& name, NQJXVariant value) override;
    // Must return a FaceReshape, because applyAttribute casts the engine object to that type
    // without a check.
    NQVideoEngine::Core::RenderEffect* createEffect(NQRenderTrackImpl* track) override;
    void initAttributeData() override;
};

} // namespace NQEdit
