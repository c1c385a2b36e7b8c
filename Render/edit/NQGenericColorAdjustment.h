/*
 * Declares a colour adjustment effect on top of NQGenericEffectImpl: the constructors cover a new
 * effect, a copy and a JSON document, while the overrides supply defaults, the engine effect and
 * the handing over of values.
 */
#pragma once

#include "edit/NQGenericEffectImpl.h"

namespace NQEdit {

// Colour adjustment: fourteen float settings of the engine's multi-setting adjustment.
class NQColorAdjustmentEffect : public NQGenericEffectImpl {
public:
    explicit NQColorAdjustmentEffect(NQRenderTrackImpl* track);
    NQColorAdjustmentEffect(NQRenderTrackImpl* track, NQColorAdjustmentEffect* other);
    NQColorAdjustmentEffect(NQRenderTrackImpl* track, const rapidjson::Value& json);

    bool applyAttribute(const std::string& name, NQJXVariant value) override;
    NQVideoEngine::Core::RenderEffect* createEffect(NQRenderTrackImpl* track) override;
    void initAttributeData() override;
};

} // namespace NQEdit
