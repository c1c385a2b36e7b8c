#pragma once

#include <string>

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of the halftone, as loaded.
struct HalfToneValues {
    // Layer pixels.
    float size = 25.0f;
    // Degrees.
    float rotation = 0.0f;
    // Layer pixels.
    Vec2T<float> center;
    ColorT<float> foreground{0, 0, 0, 1};
    ColorT<float> background{0, 0, 0, 0};
    bool transparentBackground = false;
    // Zero-based: luminance, red, green, blue.
    int affectType = 0;
    // A fraction.
    float affectRange = 1.0f;
    bool invertAffect = false;
};

// Redraws the layer as a rotated grid of round dots whose radius follows one channel of the image under each
// dot's centre, in a foreground colour on a background colour or on transparency.
class HalfTone : public StreamedShaderEffect<HalfTone, HalfToneValues> {
public:
    static const char* const kMatchName;

    // What the shader receives for a frame (pixel values converted by the resolution ratio).
    struct Uniforms {
        float size = 0.0f;
        // Radians, negated.
        float rotation = 0.0f;
        Vec2T<float> origin;
        float bgAlpha = 1.0f;
        // 0 to 3; other loaded values read as luminance.
        int affectType = 0;
        // One minus the loaded range.
        float affectRange = 0.0f;
        float invertAffect = 0.0f;
        ColorT<float> foreground;
        ColorT<float> background;
    };

    explicit HalfTone(RenderLayer* host);
    HalfTone(const HalfTone& other);
    ~HalfTone() override;

    static Uniforms uniformsFor(const HalfToneValues& values, float resolutionRatio);
    // The vertex stage hands the coordinates on unflipped; the fragment stage flips its lookups.
    static const std::string& fragmentSource();

protected:
    void setUniforms(GLShader& shader, const Vec2i& viewPort) const override;

private:
    friend class StreamedShaderEffect<HalfTone, HalfToneValues>;
    static const StreamTable<HalfTone, HalfToneValues>& streamTable();
};

} // namespace Core
} // namespace NQVideoEngine
