#pragma once

#include <memory>
#include <vector>

#include "effects/color/ColorCorrection.h"
#include "effects/color/ColorCurveEffect.h"
#include "effects/color/ColorWheelEffect.h"
#include "effects/color/ColorizeEffect.h"
#include "effects/color/LevelsEffect.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

// Five switchable grading sections drawn as a chain of stage effects in the order basic correction, curves,
// levels, hue and saturation, colour wheels; each stage reads the previous one's output.
class ColorStudio : public RenderEffect {
public:
    static const char* const kMatchName;

    explicit ColorStudio(RenderLayer* host);
    ColorStudio(const ColorStudio& other);
    ~ColorStudio() override;

    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, for an empty input, an empty chain or a layer without a current destination.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;

    // The stages to draw this frame, in drawing order.
    const std::vector<RenderEffect*>& activeStages() const { return mActive; }

private:
    static const StreamTable<ColorStudio>& streamTable();
    void initialiseRecords();

    using Stream = std::shared_ptr<KeyframeStream>;
    std::vector<Stream> mStreams;
    std::vector<Stream> mLevelStreams;
    std::vector<Stream> mHueStreams;
    Stream mEnableCorrection, mWhite, mTemperature, mExposure, mContrast, mStrength;
    Stream mEnableCurve, mCurves, mIntensity;
    Stream mEnableLevels;
    Stream mEnableHue, mColorize, mColorizeHue, mColorizeSaturation, mColorizeLightness;
    Stream mEnableWheel, mWheels, mLiftOffset, mGammaOffset, mGainOffset;

    bool mSwitches[5] = {false, false, false, false, false};
    ColorCorrection* mCorrection = nullptr;
    ColorCurveEffect* mCurveStage = nullptr;
    LevelsEffect* mLevels = nullptr;
    ColorizeEffect* mColorizeStage = nullptr;
    ColorWheelEffect* mWheelStage = nullptr;
    std::vector<RenderEffect*> mActive;

    ColorCorrection::Param mCorrectionParam;
    ColorCurveEffect::Param mCurveParam;
    LevelsEffect::Param mLevelsParam;
    ColorizeEffect::Param mColorizeParam;
    ColorWheelEffect::Param mWheelParam;
};

} // namespace Core
} // namespace NQVideoEngine
