#pragma once

#include <memory>
#include <vector>

#include "properties/ChannelRangeProperty.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Hue, saturation and lightness of the whole picture and of six soft-edged hue ranges, or (colorize mode) a fixed
// hue and saturation at each pixel's own lightness.
class ColorizeEffect : public RenderEffect {
public:
    static const char* const kMatchName;
    static constexpr int kEntries = 7;

    // Entry 0 is the master setting, 1..6 the ranges reds, yellows, greens, cyans, blues, magentas. Hues in
    // degrees, the rest in percent.
    struct Param {
        float hue[kEntries];
        float saturation[kEntries];
        float lightness[kEntries];
        bool colorize;
        float colorizeHue;
        float colorizeSaturation;
        float colorizeLightness;
        ChannelRangeProperty::ArbData ranges;
    };

    explicit ColorizeEffect(RenderLayer* host);
    ColorizeEffect(const ColorizeEffect& other);
    ~ColorizeEffect() override;

    // Clears the streams' keyframes and makes them hold the record's values.
    void setParam(const Param& p);
    // A hue in turns brought into (-0.5, 0.5].
    static float NormalizeHue(float h);

    void prepareForFrame(const TimeUnit& time) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;

    static const char* fragmentSource();

private:
    static const StreamTable<ColorizeEffect>& streamTable();

    std::shared_ptr<GLShader> mShader;
    // 21 hue, saturation and lightness streams, then the range table and the four colorize streams.
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    float mHue[kEntries] = {};
    float mSaturation[kEntries] = {};
    float mLightness[kEntries] = {};
    bool mColorize = false;
    float mColorizeHue = 0;
    float mColorizeSaturation = 0;
    float mColorizeLightness = 0;
    ChannelRangeProperty::ArbData mRanges;
};

} // namespace Core
} // namespace NQVideoEngine
