#pragma once

#include "edit/NQGenericEffectImpl.h"

namespace NQEdit {

// Key of up to three colours given as "#..;#.." text, tolerances scaled by 1000.
class NQMultipleColorKeyEffect : public NQGenericEffectImpl {
public:
    explicit NQMultipleColorKeyEffect(NQRenderTrackImpl* track);
    NQMultipleColorKeyEffect(NQRenderTrackImpl* track, NQMultipleColorKeyEffect* other);
    NQMultipleColorKeyEffect(NQRenderTrackImpl* track, const rapidjson::Value& json);

    bool applyAttribute(const std::string& name, NQJXVariant value) override;
    NQVideoEngine::Core::RenderEffect* createEffect(NQRenderTrackImpl* track) override;
    void initAttributeData() override;
};

} // namespace NQEdit
