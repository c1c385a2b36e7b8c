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

    // The sections in drawing order.
    enum Section { kCorrection, kCurves, kLevels, kHue, kWheels, kSections };
    // The streams' values at one time, each section's record as its stage takes it.
    struct Settings {
        bool enabled[kSections] = {false, false, false, false, false};
        ColorCorrection::Param correction;
        ColorCurveEffect::Param curves;
        LevelsEffect::Param levels;
        ColorizeEffect::Param colorize;
        ColorWheelEffect::Param wheels;
    };

    explicit ColorStudio(RenderLayer* host);
    ColorStudio(const ColorStudio& other);
    ~ColorStudio() override;

    // The streams' values at time (milliseconds) over start; curves and wheels of another kind of value keep
    // start's.
    Settings settingsAt(long long time, const Settings& start) const;

    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, for an empty input, an empty chain or a layer without a current destination.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;

    // The stages to draw this frame, in drawing order.
    const std::vector<RenderEffect*>& activeStages() const { return mActive; }

private:
    static const StreamTable<ColorStudio, Settings>& streamTable();

    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    Settings mSettings{};
    ColorCorrection* mCorrection = nullptr;
    ColorCurveEffect* mCurveStage = nullptr;
    LevelsEffect* mLevels = nullptr;
    ColorizeEffect* mColorizeStage = nullptr;
    ColorWheelEffect* mWheelStage = nullptr;
    std::vector<RenderEffect*> mActive;

};

} // namespace Core
} // namespace NQVideoEngine
