#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of PixelScreenEffect (the construction values until the first).
struct PixelScreenSettings {
    // Zero-based: 0 keeps the interlacing still, 1 moves it every second frame, others every frame.
    int interlacing = 0;
    // Shadow-mask cycles per layer pixel.
    float pixelScale = 0.16f;
    // Scanlines over the picture height.
    float scanlineScale = 60.0f;
    float washout = 1.0f;
    float vignette = 1.0f;
    float curvature = 1.0f;
};

// The shader sources of the pixel screen.
struct PixelScreenShaderLib {
    static const char* const ShadowMaskFragmentShader;
};

// The layer as shown on a cathode-ray television: bent by screen curvature, resampled into scanlines that shift
// by half a line on alternate frames, multiplied by a shadow mask and a vignette, with an optional washout. The
// output is opaque; sizes are the layer's own pixels, not the rendering resolution's.
class PixelScreenEffect : public StreamedShaderEffect<PixelScreenEffect, PixelScreenSettings> {
public:
    static const char* const kMatchName;

    using Settings = PixelScreenSettings;
    struct Uniforms {
        Vec2T<float> viewSize;
        Vec2T<float> curvatureFactor;
        float pixelScale = 0.0f;
        float scanlineScale = 0.0f;
        float washout = 0.0f;
        float vignette = 0.0f;
        float curvature = 0.0f;
        int frame = 0;
    };

    explicit PixelScreenEffect(RenderLayer* host);
    PixelScreenEffect(const PixelScreenEffect& other);
    ~PixelScreenEffect() override;

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void prepareForFrame(const TimeUnit& time) override;

    // The interlacing frame counter of a frame number for a zero-based mode.
    static int interlaceFrame(int mode, long long frame);
    static Uniforms uniformsFor(const Settings& settings, int interlaceFrame, const Vec2i& size);
    int interlaceFrame() const { return mFrame; }

private:
    friend class StreamedShaderEffect<PixelScreenEffect, PixelScreenSettings>;
    static const StreamTable<PixelScreenEffect, Settings>& streamTable();
    void buildShader();
    std::string drawKey() const override;
    void setUniforms(GLShader& shader, const Vec2i& viewPort) const override;

    int mFrame = 0;
};

} // namespace Core
} // namespace NQVideoEngine
