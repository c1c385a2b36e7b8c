#pragma once

#include <memory>

#include "effects/color/SinglePassEffect.h"

namespace NQVideoEngine {
namespace Core {

// Rotates the hue in YIQ space by the hue value (degrees) and mixes with the luma by the saturation, on the
// premultiplied texel.
class HueAndSaturationEffect : public StreamedSinglePassEffect<HueAndSaturationEffect> {
public:
    static const char* const kMatchName;

    explicit HueAndSaturationEffect(RenderLayer* host);
    HueAndSaturationEffect(const HueAndSaturationEffect& other);
    ~HueAndSaturationEffect() override;

    // The hue uniform: fmod(hue, 360) in radians, keeping the sign; 0 for a non-finite hue.
    static float HueAdjust(float hueDegrees);
    static const char* fragmentSource();
    // The uniforms loaded for the last frame.
    struct Uniforms {
        float hue;
        float saturation;
    };
    Uniforms uniforms() const { return {mHue, mSaturation}; }

private:
    friend class StreamedSinglePassEffect<HueAndSaturationEffect>;
    static const StreamTable<HueAndSaturationEffect>& streamTable();
    void setUniforms(GLShader& shader) const override;

    std::shared_ptr<KeyframeStream> mHueStream;
    std::shared_ptr<KeyframeStream> mSaturationStream;
    float mHue = 1.0f;
    float mSaturation = 1.0f;
};

} // namespace Core
} // namespace NQVideoEngine
