#pragma once

#include "edit/NQGenericEffectImpl.h"

namespace NQEdit {

// Colour grading through a LUT file ("lut") at an opacity in percent.
class NQLutEffect : public NQGenericEffectImpl {
public:
    explicit NQLutEffect(NQRenderTrackImpl* track);
    NQLutEffect(NQRenderTrackImpl* track, NQLutEffect* other);
    NQLutEffect(NQRenderTrackImpl* track, const rapidjson::Value& json);

    bool applyAttribute(const std::string& name, NQJXVariant value) override;
    NQVideoEngine::Core::RenderEffect* createEffect(NQRenderTrackImpl* track) override;
    void initAttributeData() override;
};

} // namespace NQEdit
