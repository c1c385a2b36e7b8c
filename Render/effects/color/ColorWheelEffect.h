#pragma once

#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "core/Vec3T.h"
#include "effects/color/SinglePassEffect.h"
#include "properties/ColorWheelProperty.h"
#include "properties/StreamTable.h"

namespace NQVideoEngine {
namespace Core {

// Lift, gamma and gain wheels: each wheel point becomes a luminance-neutral colour shift of its tonal range, each
// offset moves all three channels of that range.
class ColorWheelEffect : public SinglePassEffect {
public:
    static const char* const kMatchName;

    // Offsets in percent; wheels as (angle, distance) of lift, gamma and gain.
    struct Param {
        float liftOffset;
        float gammaOffset;
        float gainOffset;
        ColorWheelProperty::ColorWheelData wheels;
    };

    // The streams' values at one time, offsets as fractions; wheelsRead is false when the wheel stream holds
    // another kind of value.
    struct Settings {
        ColorWheelProperty::ColorWheelData wheels;
        bool wheelsRead = false;
        float liftOffset = 0.0f;
        float gammaOffset = 0.0f;
        float gainOffset = 0.0f;
    };
    // The shader vectors of one frame.
    struct Uniforms {
        Vec3T<float> lift{0, 0, 0};
        Vec3T<float> gain{0, 0, 0};
        Vec3T<float> inverseGamma{0, 0, 0};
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
    // The streams' values at time (milliseconds).
    Settings settingsAt(long long time) const;
    // The vectors of the wheel colours (white without wheels read) and offsets.
    static Uniforms UniformsFor(const Settings& settings);
    // The three shader vectors from the current colours and offsets.
    void rawFromUserParams();

    void prepareForFrame(const TimeUnit& time) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    bool hasAnimation() override;

    const Vec3T<float>& lift() const { return mUniforms.lift; }
    const Vec3T<float>& gain() const { return mUniforms.gain; }
    const Vec3T<float>& inverseGamma() const { return mUniforms.inverseGamma; }

private:
    static const StreamTable<ColorWheelEffect, Settings>& streamTable();
    void setUniforms(GLShader& shader) const override;

    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    std::shared_ptr<KeyframeStream> mWheelStream;
    Settings mSettings;
    Uniforms mUniforms;
};

} // namespace Core
} // namespace NQVideoEngine
