/*
 * Keeps a levels setting as five vectors with one component per colour channel, which code fills
 * through the setters and setUniforms passes to the shader.
 */
#pragma once

#include <memory>

#include "core/Vec3T.h"
#include "effects/color/SinglePassEffect.h"

namespace NQVideoEngine {
namespace Core {

// Per-channel input range, gamma and output range on the straight colour; set in code only (no streams).
class LevelAdjustment : public SinglePassEffect {
public:
    static const char* const kMatchName;

    explicit LevelAdjustment(RenderLayer* host);
    LevelAdjustment(const LevelAdjustment& other);
    ~LevelAdjustment() override;

    // Every channel: the input range and gamma, with output 0..1.
    void set(float inputMinimum, float gamma, float inputMaximum);
    // An output minimum above the output maximum inverts the channel, since the shader mixes from
    // one to the other.
    void set(float inputMinimum, float gamma, float inputMaximum, float outputMinimum, float outputMaximum);
    void setRed(float inputMinimum, float gamma, float inputMaximum);
    void setRed(float inputMinimum, float gamma, float inputMaximum, float outputMinimum, float outputMaximum);
    void setGreen(float inputMinimum, float gamma, float inputMaximum);
    void setGreen(float inputMinimum, float gamma, float inputMaximum, float outputMinimum, float outputMaximum);
    void setBlue(float inputMinimum, float gamma, float inputMaximum);
    void setBlue(float inputMinimum, float gamma, float inputMaximum, float outputMinimum, float outputMaximum);

    // The settings are plain fields without keyframes, so they change only when a setter is
    // called.
    bool hasAnimation() override { return false; }

    static const char* fragmentSource();

private:
    void setUniforms(GLShader& shader) const override;
    // channel is 0 for red, 1 for green and 2 for blue. Values are stored as given; the shader
    // limits the scaled input.
    void setChannel(
        int channel, float inputMinimum, float gamma, float inputMaximum, float outputMinimum, float outputMaximum);

    // The defaults leave colours within 0..1 unchanged: (c - 0) / 1, power 1, then mix(0, 1, x).
    Vec3T<float> mInputMinimum{0.0f, 0.0f, 0.0f};
    Vec3T<float> mGamma{1.0f, 1.0f, 1.0f};
    Vec3T<float> mInputMaximum{1.0f, 1.0f, 1.0f};
    Vec3T<float> mOutputMinimum{0.0f, 0.0f, 0.0f};
    Vec3T<float> mOutputMaximum{1.0f, 1.0f, 1.0f};
};

} // namespace Core
} // namespace NQVideoEngine
