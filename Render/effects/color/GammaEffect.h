#pragma once

#include <memory>

#include "effects/color/SinglePassEffect.h"

namespace NQVideoEngine {
namespace Core {

// Raises the straight colour to the power of the gamma value (values above 1 darken).
class GammaEffect : public StreamedSinglePassEffect<GammaEffect> {
public:
    static const char* const kMatchName;

    explicit GammaEffect(RenderLayer* host);
    GammaEffect(const GammaEffect& other);
    ~GammaEffect() override;

    static const char* fragmentSource();
    // The uniforms loaded for the last frame.
    struct Uniforms {
        float gamma;
    };
    Uniforms uniforms() const { return {mGamma}; }

private:
    friend class StreamedSinglePassEffect<GammaEffect>;
    static const StreamTable<GammaEffect>& streamTable();
    void setUniforms(GLShader& shader) const override;

    std::shared_ptr<KeyframeStream> mGammaStream;
    float mGamma = 1.0f;
};

} // namespace Core
} // namespace NQVideoEngine
