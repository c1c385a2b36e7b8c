/*
 * Turns one set of keyframe streams into a chain of up to five grading passes. The stream table
 * says which Settings field a stream's value lands in; prepareForFrame samples the streams, gives
 * each enabled section's record to its stage and rebuilds mActive. drawSelf then runs mActive in
 * order, so it draws nothing until prepareForFrame has found work to do. The five stage pointers
 * own their objects and mActive only borrows them, which is why unprepare resets both together.
 */
#include "effects/color/ColorStudio.h"

#include <cstdio>
#include <string>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "properties/ColorCurveProperty.h"
#include "properties/ColorWheelProperty.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorStudio::kMatchName = "JX_Color_Studio";

namespace {

const EffectRegistrar<ColorStudio> registrar{ColorStudio::kMatchName};

// Pads the number to four digits, so 2 gives JX_Color_Studio-0002; with the terminator that is 21
// bytes, within the buffer.
std::string studioId(int number)
{
    char id[32];
    std::snprintf(id, sizeof id, "JX_Color_Studio-%04d", number);
    return id;
}

// Takes the pointer by reference so that it ends up null: prepareForFrame then knows to create the
// stage again, and the destructor can follow unprepare without deleting twice.
template <class T> void deleteStage(T*& stage)
{
    delete stage;
    stage = nullptr;
}

} // namespace

const StreamTable<ColorStudio, ColorStudio::Settings>& ColorStudio::streamTable()
{
    using S = Settings;
    using Row = StreamTable<ColorStudio, S>::Row;
    using Stream = std::shared_ptr<KeyframeStream>;
    static const StreamTable<ColorStudio, S> table = [] {
        const int number = PropertyValue::kOneD;
        auto enabled = [](int section) { return [section](S& s) -> bool& { return s.enabled[section]; }; };
        // Curve Channels, like LevelsChannel and HSL Channels further down, gets a stream but no
        // loader, so its value does not reach Settings.
        std::vector<Row> rows = {
            Row(studioId(2), "Enable Basic Correction", number, 0).loadsAt(enabled(kCorrection)),
            Row(studioId(4), "Auto White Color", PropertyValue::kColor, PropertyValue(ColorT<float>(1, 1, 1, 1)))
                .loadsAt([](S& s) -> ColorT<float>& { return s.correction.color; }),
            Row(studioId(5), "Temperature", number, 0).loadsAt([](S& s) -> float& { return s.correction.temperature; }),
            Row(studioId(6), "Exposure", number, 0).loadsAt([](S& s) -> float& { return s.correction.exposure; }),
            Row(studioId(7), "Contrast", number, 0).loadsAt([](S& s) -> float& { return s.correction.contrast; }),
            Row(studioId(8), "Strength", number, 1).loadsAt([](S& s) -> float& { return s.correction.strength; }),
            Row(studioId(12), "Enable Curve", number, 0).loadsAt(enabled(kCurves)),
            Row(studioId(13), "Curve Channels", number, 0),
            Row(studioId(14), "Channel", PropertyValue::kArbitrary, ColorCurveProperty())
                .loadsBy([](S& s, const Stream& stream, long long time) {
                    // Has to stay in scope until the curves are copied, because the reference
                    // returned by checkedValueAt may refer to the value held here.
                    std::shared_ptr<PropertyValue> made;
                    const auto* curves = dynamic_cast<const ColorCurveProperty*>(&stream->checkedValueAt(time, made));
                    // The cast gives null for another kind of value; leaving before the first
                    // assignment keeps the starting curves whole.
                    if (!curves) {
                        return false;
                    }
                    for (int k = 0; k < ColorCurveProperty::ArbData::kCurveCount; ++k) {
                        s.curves.curves.curves[k] = curves->value()->curves[k];
                    }
                    return true;
                }),
            Row(studioId(17), "Intensity", number, 1).loadsAt([](S& s) -> float& { return s.curves.intensity; }),
            Row(studioId(20), "Enable Levels", number, 0).loadsAt(enabled(kLevels)),
            Row(studioId(22), "LevelsChannel", number, 0),
        };
        const char* const levelNames[] = {"Input Black", "Input White", "Gamma", "Output Black", "Output White"};
        static float LevelsEffect::Group::*const levelFields[] = {&LevelsEffect::Group::inputBlack,
            &LevelsEffect::Group::inputWhite, &LevelsEffect::Group::gamma, &LevelsEffect::Group::outputBlack,
            &LevelsEffect::Group::outputWhite};
        // Ids advance by 7 per group although only five are used: group 0 takes 25 to 29, group 1
        // takes 32 to 36 and group 4 takes 53 to 57.
        for (int group = 0; group < 5; ++group) {
            for (int k = 0; k < 5; ++k) {
                // Copied to a local so that the lambda can capture it by value; the row keeps the
                // lambda after the loop variables are gone.
                float LevelsEffect::Group::*field = levelFields[k];
                rows.emplace_back(studioId(25 + group * 7 + k), levelNames[k], number);
                rows.back().loadsAt([group, field](S& s) -> float& { return s.levels.groups[group].*field; });
            }
        }
        rows.push_back(Row(studioId(61), "Enable Hue&Saturation", number, 0).loadsAt(enabled(kHue)));
        rows.push_back(Row(studioId(62), "HSL Channels", number, 0));
        const char* const hueNames[] = {"Hue", "Saturation", "Lightness"};
        static float (ColorizeEffect::Param::*const hueFields[])[ColorizeEffect::kEntries]
            = {&ColorizeEffect::Param::hue, &ColorizeEffect::Param::saturation, &ColorizeEffect::Param::lightness};
        // Ids advance by 5 per group: group 0 takes 64 to 66, group 6 takes 94 to 96. Here the
        // member pointer selects a whole array and the group indexes into it.
        for (int group = 0; group < 7; ++group) {
            for (int k = 0; k < 3; ++k) {
                auto field = hueFields[k];
                rows.emplace_back(studioId(64 + group * 5 + k), hueNames[k], number, 0);
                rows.back().loadsAt([group, field](S& s) -> float& { return (s.colorize.*field)[group]; });
            }
        }
        rows.push_back(Row(studioId(98), "Colorize", number, 0).loadsAt([](S& s) -> bool& {
            return s.colorize.colorize;
        }));
        rows.push_back(Row(studioId(99), "Colorize Hue", number, 0).loadsAt([](S& s) -> float& {
            return s.colorize.colorizeHue;
        }));
        rows.push_back(Row(studioId(100), "Colorize Saturation", number, 25).loadsAt([](S& s) -> float& {
            return s.colorize.colorizeSaturation;
        }));
        rows.push_back(Row(studioId(101), "Colorize Lightness", number, 0).loadsAt([](S& s) -> float& {
            return s.colorize.colorizeLightness;
        }));
        rows.push_back(Row(studioId(105), "Enable Color Wheel", number, 0).loadsAt(enabled(kWheels)));
        rows.push_back(Row(studioId(106), "Color Wheels", PropertyValue::kArbitrary,
            ColorWheelProperty(ColorWheelProperty::ColorWheelData()))
                           .loadsBy([](S& s, const Stream& stream, long long time) {
                               std::shared_ptr<PropertyValue> made;
                               const auto* wheels
                                   = dynamic_cast<const ColorWheelProperty*>(&stream->checkedValueAt(time, made));
                               if (!wheels) {
                                   return false;
                               }
                               s.wheels.wheels = *wheels->value();
                               return true;
                           }));
        rows.push_back(Row(studioId(107), "Lift Offset", number, 0).loadsAt([](S& s) -> float& {
            return s.wheels.liftOffset;
        }));
        rows.push_back(Row(studioId(108), "Gamma Offset", number, 0).loadsAt([](S& s) -> float& {
            return s.wheels.gammaOffset;
        }));
        rows.push_back(Row(studioId(109), "Gain Offset", number, 0).loadsAt([](S& s) -> float& {
            return s.wheels.gainOffset;
        }));
        return StreamTable<ColorStudio, S>(&ColorStudio::mStreams, rows);
    }();
    return table;
}

ColorStudio::Settings ColorStudio::settingsAt(long long time, const Settings& start) const
{
    return streamTable().valuesAt(*this, time, start);
}

ColorStudio::ColorStudio(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    mSettings.curves.intensity = 100;
    streamTable().create(*this);
}

// Copies the streams but not the stages or the active list. Those start out empty, so two effects
// never own the same stage, and the copy creates its own in prepareForFrame.
ColorStudio::ColorStudio(const ColorStudio& other)
    : RenderEffect(other)
{
    mSettings.curves.intensity = 100;
    streamTable().copy(*this, other);
}

ColorStudio::~ColorStudio()
{
    deleteStage(mCorrection);
    deleteStage(mCurveStage);
    deleteStage(mLevels);
    deleteStage(mColorizeStage);
    deleteStage(mWheelStage);
}

bool ColorStudio::hasAnimation()
{
    return streamTable().animated(*this);
}

void ColorStudio::prepareForFrame(const TimeUnit& time)
{
    // The previous settings are the starting point, so a curve or wheel stream holding another
    // kind of value keeps what was last read.
    mSettings = settingsAt(JxSeconds2Milli(time.seconds()), mSettings);
    mActive.clear();
    if (mSettings.enabled[kCorrection]) {
        if (!mCorrection) {
            mCorrection = new ColorCorrection(mParent);
        }
        // An identity correction is left out of the chain, which saves a pass. The sections below
        // have no such test and are drawn whenever they are enabled.
        if (!ColorCorrection::isIdentity(mSettings.correction)) {
            mCorrection->setParam(mSettings.correction);
            mActive.push_back(mCorrection);
        }
    }
    if (mSettings.enabled[kCurves]) {
        if (!mCurveStage) {
            mCurveStage = new ColorCurveEffect(mParent);
        }
        mCurveStage->setParam(mSettings.curves);
        mActive.push_back(mCurveStage);
    }
    if (mSettings.enabled[kLevels]) {
        if (!mLevels) {
            mLevels = new LevelsEffect(mParent);
        }
        mLevels->setParam(mSettings.levels);
        mActive.push_back(mLevels);
    }
    if (mSettings.enabled[kHue]) {
        if (!mColorizeStage) {
            mColorizeStage = new ColorizeEffect(mParent);
        }
        mColorizeStage->setParam(mSettings.colorize);
        mActive.push_back(mColorizeStage);
    }
    if (mSettings.enabled[kWheels]) {
        if (!mWheelStage) {
            mWheelStage = new ColorWheelEffect(mParent);
        }
        mWheelStage->setParam(mSettings.wheels);
        mActive.push_back(mWheelStage);
    }
    RenderEffect::prepareForFrame(time);
}

// With three active stages, the first draws input into a new texture, the second reads that and
// draws into another, and the third draws into the destination that was current on entry. A single
// stage needs no intermediate texture.
bool ColorStudio::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    if (!input || mActive.empty() || !mParent) {
        return false;
    }
    std::shared_ptr<GLFrameBufferManager> framebuffers = mParent->frameBufferManager();
    std::shared_ptr<GLRenderDestination> destination = framebuffers ? framebuffers->currentDestination() : nullptr;
    if (!destination) {
        return false;
    }
    const Vec2i size = mParent->convertByResolutionRatio(workingSize());
    std::shared_ptr<GLTexture> current = input;
    for (size_t i = 0; i < mActive.size(); ++i) {
        RenderEffect* stage = mActive[i];
        if (i + 1 == mActive.size()) {
            if (!stage->draw(current, time)) {
                return false;
            }
            break;
        }
        // The lower bound of one pixel keeps a converted size of zero from asking for an empty
        // texture.
        std::shared_ptr<GLTexture> target = mParent->generateTexture(std::max(size.x, 1), std::max(size.y, 1));
        if (!target) {
            return false;
        }
        // Save and restore bracket each redirected stage. The restore comes before the result is
        // checked, so a stage that fails still leaves the caller's target in place.
        destination->save();
        destination->setTexture(target);
        const bool drew = stage->draw(current, time);
        destination->restore();
        if (!drew) {
            return false;
        }
        current = target;
    }
    return true;
}

// The list must be emptied along with the stages, or drawSelf would call through dangling
// pointers. The effect stays usable, since the next prepareForFrame creates the stages it needs.
void ColorStudio::unprepare()
{
    deleteStage(mCorrection);
    deleteStage(mCurveStage);
    deleteStage(mLevels);
    deleteStage(mColorizeStage);
    deleteStage(mWheelStage);
    mActive.clear();
    RenderEffect::unprepare();
}

} // namespace Core
} // namespace NQVideoEngine
