#pragma once

#include "edit/NQGenericEffectImpl.h"

namespace NQEdit {

// Chroma key: one key colour, tolerances scaled by 1000, edge thinning and feathering.
class NQChromaKeyEffect : public NQGenericEffectImpl {
public:
    explicit NQChromaKeyEffect(NQRenderTrackImpl* track);
    NQChromaKeyEffect(NQRenderTrackImpl* track, NQChromaKeyEffect* other);
    NQChromaKeyEffect(NQRenderTrackImpl* track, const rapidjson::Value& json);

    bool applyAttribute(const std::string& name, NQJXVariant value) override;
    NQVideoEngine::Core::RenderEffect* createEffect(NQRenderTrackImpl* track) override;
    void initAttributeData() override;
};

} // namespace NQEdit
