#pragma once

#include "edit/NQGenericEffectImpl.h"

namespace NQEdit {

// Track matte from a media file ("path") in one of four modes ("type").
class NQTrackMatteEffect : public NQGenericEffectImpl {
public:
    explicit NQTrackMatteEffect(NQRenderTrackImpl* track);
    NQTrackMatteEffect(NQRenderTrackImpl* track, NQTrackMatteEffect* other);
    NQTrackMatteEffect(NQRenderTrackImpl* track, const rapidjson::Value& json);

    bool applyAttribute(const std::string& name, NQJXVariant value) override;
    NQVideoEngine::Core::RenderEffect* createEffect(NQRenderTrackImpl* track) override;
    void initAttributeData() override;
};

} // namespace NQEdit
