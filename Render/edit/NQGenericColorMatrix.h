#pragma once

#include "edit/NQGenericEffectImpl.h"

namespace NQEdit {

// Colour matrix given row by row ("matrix") at an opacity in percent.
class NQColorMatrixEffect : public NQGenericEffectImpl {
public:
    explicit NQColorMatrixEffect(NQRenderTrackImpl* track);
    NQColorMatrixEffect(NQRenderTrackImpl* track, NQColorMatrixEffect* other);
    NQColorMatrixEffect(NQRenderTrackImpl* track, const rapidjson::Value& json);

    bool applyAttribute(const std::string& name, NQJXVariant value) override;
    NQVideoEngine::Core::RenderEffect* createEffect(NQRenderTrackImpl* track) override;
    void initAttributeData() override;
    // The framework's reading, then "matrix" from its sixteen numbers, which the variant reader leaves out.
    void loadFromJson(const rapidjson::Value& json) override;
};

} // namespace NQEdit
