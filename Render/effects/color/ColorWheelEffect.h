#pragma once

#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "core/Vec3T.h"
#include "properties/ColorWheelProperty.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Lift, gamma and gain wheels: each wheel point becomes a luminance-neutral colour shift of its tonal range, each
// offset moves all three channels of that range.
class ColorWheelEffect : public RenderEffect {
public:
    static const char* const kMatchName;

    // Offsets in percent; wheels as (angle, distance) of lift, gamma and gain.
    struct Param {
        float liftOffset;
        float gammaOffset;
        float gainOffset;
        ColorWheelProperty::ColorWheelData wheels;
    };

    explicit ColorWheelEffect(RenderLayer* host);
    ColorWheelEffect(const ColorWheelEffect& other);
    ~ColorWheelEffect() override;

    // Clears the streams' keyframes and makes them hold the record's values.
    void setParam(const Param& p);

    // The hue position of a wheel angle: 3 + angle * 3 / -pi.
    static float Theta(float angle);
    static Vec3T<float> ColorToLift(const ColorT<float>& c, float offset);
    static Vec3T<float> ColorToGain(const ColorT<float>& c, float offset);
    static Vec3T<float> ColorToInverseGamma(const ColorT<float>& c, float offset);
    // The three shader vectors from the current colours and offsets.
    void rawFromUserParams();

    void prepareForFrame(const TimeUnit& time) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;

    const Vec3T<float>& lift() const { return mLift; }
    const Vec3T<float>& gain() const { return mGain; }
    const Vec3T<float>& inverseGamma() const { return mInverseGamma; }

private:
    static const StreamTable<ColorWheelEffect>& streamTable();

    std::shared_ptr<GLShader> mShader;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    std::shared_ptr<KeyframeStream> mWheelStream;
    ColorT<float> mLiftColor{1, 1, 1, 1};
    ColorT<float> mGainColor{1, 1, 1, 1};
    ColorT<float> mGammaColor{1, 1, 1, 1};
    float mLiftOffset = 0;
    float mGammaOffset = 0;
    float mGainOffset = 0;
    Vec3T<float> mLift{0, 0, 0};
    Vec3T<float> mGain{0, 0, 0};
    Vec3T<float> mInverseGamma{0, 0, 0};
};

} // namespace Core
} // namespace NQVideoEngine
