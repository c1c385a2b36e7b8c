#pragma once

#include <memory>
#include <vector>

#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Rotates the hue in YIQ space by the hue value (degrees) and mixes with the luma by the saturation, on the
// premultiplied texel.
class HueAndSaturationEffect : public RenderEffect {
public:
    static const char* const kMatchName;

    explicit HueAndSaturationEffect(RenderLayer* host);
    HueAndSaturationEffect(const HueAndSaturationEffect& other);
    ~HueAndSaturationEffect() override;

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;
    bool hasAnimation() override;

    // The hue uniform: fmod(hue, 360) in radians, keeping the sign; 0 for a non-finite hue.
    static float HueAdjust(float hueDegrees);
    static const char* fragmentSource();

private:
    static const StreamTable<HueAndSaturationEffect>& streamTable();

    std::shared_ptr<GLShader> mShader;
    std::shared_ptr<KeyframeStream> mHueStream;
    std::shared_ptr<KeyframeStream> mSaturationStream;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    float mHue = 1.0f;
    float mSaturation = 1.0f;
};

} // namespace Core
} // namespace NQVideoEngine
