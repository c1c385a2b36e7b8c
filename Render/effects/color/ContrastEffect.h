#pragma once

#include <memory>

#include "effects/color/SinglePassEffect.h"

namespace NQVideoEngine {
namespace Core {

// Contrast about mid-grey, then brightness added, on the straight colour clamped to 0..1.
class ContrastEffect : public StreamedSinglePassEffect<ContrastEffect> {
public:
    static const char* const kMatchName;

    explicit ContrastEffect(RenderLayer* host);
    ContrastEffect(const ContrastEffect& other);
    ~ContrastEffect() override;

    static const char* fragmentSource();
    // The uniforms loaded for the last frame.
    struct Uniforms {
        float contrast;
        float brightness;
    };
    Uniforms uniforms() const { return {mContrast, mBrightness}; }

private:
    friend class StreamedSinglePassEffect<ContrastEffect>;
    static const StreamTable<ContrastEffect>& streamTable();
    void setUniforms(GLShader& shader) const override;

    std::shared_ptr<KeyframeStream> mContrastStream;
    std::shared_ptr<KeyframeStream> mBrightnessStream;
    float mContrast = 1.0f;
    float mBrightness = 100.0f;
};

} // namespace Core
} // namespace NQVideoEngine
