#pragma once

#include <string>

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of the banknote engraving, as loaded.
struct MoneyFilterValues {
    // Layer pixels.
    float waveWidth = 50.0f;
    float waveHeight = 10.0f;
    // A fraction.
    float threshold = 1.0f;
    ColorT<float> waveColor{0, 0, 0, 0};
    bool useLayerColor = false;
    // Layer pixels.
    Vec2T<float> center;
    bool transparentBackground = false;
};

// Redraws the layer as an engraving: six layers of thin wavy lines over white paper (or transparency), each drawn
// where the image's posterised luminance is dark enough for it.
class MoneyFilter : public StreamedShaderEffect<MoneyFilter, MoneyFilterValues> {
public:
    static const char* const kMatchName;

    // What the shader receives for a frame (pixel values converted by the resolution ratio).
    struct Uniforms {
        float threshold = 0.0f;
        Vec2T<float> origin;
        float bgAlpha = 1.0f;
        float layerAlpha = 0.0f;
        float waveWidth = 0.0f;
        float waveHeight = 0.0f;
        ColorT<float> bgColor;
    };

    explicit MoneyFilter(RenderLayer* host);
    MoneyFilter(const MoneyFilter& other);
    ~MoneyFilter() override;

    static Uniforms uniformsFor(const MoneyFilterValues& values, float resolutionRatio);
    static const std::string& fragmentSource();

protected:
    void setUniforms(GLShader& shader, const Vec2i& viewPort) const override;

private:
    friend class StreamedShaderEffect<MoneyFilter, MoneyFilterValues>;
    static const StreamTable<MoneyFilter, MoneyFilterValues>& streamTable();
};

} // namespace Core
} // namespace NQVideoEngine
