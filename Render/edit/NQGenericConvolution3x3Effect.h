/*
 * Declares a 3x3 convolution effect whose weights and step are named attributes; storage, JSON and
 * ownership of the engine effect come from NQGenericEffectImpl, and the overrides add what is
 * particular to the kind.
 */
#pragma once

#include "edit/NQGenericEffectImpl.h"

namespace NQEdit {

class NQConvolution3x3Effect : public NQGenericEffectImpl {
public:
    explicit NQConvolution3x3Effect(NQRenderTrackImpl* track);
    NQConvolution3x3Effect(NQRenderTrackImpl* track, NQConvolution3x3Effect* other);
    NQConvolution3x3Effect(NQRenderTrackImpl* track, const rapidjson::Value& json);

    bool applyAttribute(const std::string& name, NQJXVariant value) override;
    NQVideoEngine::Core::RenderEffect* createEffect(NQRenderTrackImpl* track) override;
    void initAttributeData() override;
};

} // namespace NQEdit
