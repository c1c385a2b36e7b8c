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

std::string studioId(int number)
{
    char id[32];
    std::snprintf(id, sizeof id, "JX_Color_Studio-%04d", number);
    return id;
}

template <class T> void deleteStage(T*& stage)
{
    delete stage;
    stage = nullptr;
}

} // namespace

const StreamTable<ColorStudio>& ColorStudio::streamTable()
{
    using Row = StreamTable<ColorStudio>::Row;
    using S = ColorStudio;
    static const StreamTable<ColorStudio> table = [] {
        const int number = PropertyValue::kOneD;
        std::vector<Row> rows = {
            Row(studioId(2), "Enable Basic Correction", number, 0).in(&S::mEnableCorrection),
            Row(studioId(4), "Auto White Color", PropertyValue::kColor, PropertyValue(ColorT<float>(1, 1, 1, 1)))
                .in(&S::mWhite),
            Row(studioId(5), "Temperature", number, 0).in(&S::mTemperature),
            Row(studioId(6), "Exposure", number, 0).in(&S::mExposure),
            Row(studioId(7), "Contrast", number, 0).in(&S::mContrast),
            Row(studioId(8), "Strength", number, 1).in(&S::mStrength),
            Row(studioId(12), "Enable Curve", number, 0).in(&S::mEnableCurve),
            Row(studioId(13), "Curve Channels", number, 0),
            Row(studioId(14), "Channel", PropertyValue::kArbitrary, ColorCurveProperty()).in(&S::mCurves),
            Row(studioId(17), "Intensity", number, 1).in(&S::mIntensity),
            Row(studioId(20), "Enable Levels", number, 0).in(&S::mEnableLevels),
            Row(studioId(22), "LevelsChannel", number, 0),
        };
        const char* const levelNames[] = {"Input Black", "Input White", "Gamma", "Output Black", "Output White"};
        for (int group = 0; group < 5; ++group) {
            for (int k = 0; k < 5; ++k) {
                rows.emplace_back(studioId(25 + group * 7 + k), levelNames[k], number);
            }
        }
        rows.push_back(Row(studioId(61), "Enable Hue&Saturation", number, 0).in(&S::mEnableHue));
        rows.push_back(Row(studioId(62), "HSL Channels", number, 0));
        const char* const hueNames[] = {"Hue", "Saturation", "Lightness"};
        for (int group = 0; group < 7; ++group) {
            for (int k = 0; k < 3; ++k) {
                rows.emplace_back(studioId(64 + group * 5 + k), hueNames[k], number, 0);
            }
        }
        rows.push_back(Row(studioId(98), "Colorize", number, 0).in(&S::mColorize));
        rows.push_back(Row(studioId(99), "Colorize Hue", number, 0).in(&S::mColorizeHue));
        rows.push_back(Row(studioId(100), "Colorize Saturation", number, 25).in(&S::mColorizeSaturation));
        rows.push_back(Row(studioId(101), "Colorize Lightness", number, 0).in(&S::mColorizeLightness));
        rows.push_back(Row(studioId(105), "Enable Color Wheel", number, 0).in(&S::mEnableWheel));
        rows.push_back(Row(studioId(106), "Color Wheels", PropertyValue::kArbitrary,
            ColorWheelProperty(ColorWheelProperty::ColorWheelData()))
                           .in(&S::mWheels));
        rows.push_back(Row(studioId(107), "Lift Offset", number, 0).in(&S::mLiftOffset));
        rows.push_back(Row(studioId(108), "Gamma Offset", number, 0).in(&S::mGammaOffset));
        rows.push_back(Row(studioId(109), "Gain Offset", number, 0).in(&S::mGainOffset));
        return StreamTable<ColorStudio>(&S::mStreams, rows);
    }();
    return table;
}

void ColorStudio::initialiseRecords()
{
    mCurveParam.intensity = 100;
    for (int i = 0; i < ColorizeEffect::kEntries; ++i) {
        mColorizeParam.hue[i] = 0;
        mColorizeParam.saturation[i] = 0;
        mColorizeParam.lightness[i] = 0;
    }
    mColorizeParam.colorize = false;
    mColorizeParam.colorizeHue = 0;
    mColorizeParam.colorizeSaturation = 0;
    mColorizeParam.colorizeLightness = 0;
    mWheelParam.liftOffset = 0;
    mWheelParam.gammaOffset = 0;
    mWheelParam.gainOffset = 0;
    // The level and hue streams, by their place in the table.
    const auto& rows = streamTable().rows();
    for (size_t i = 0; i < rows.size() && i < mStreams.size(); ++i) {
        const int number = std::stoi(rows[i].matchName.substr(rows[i].matchName.size() - 4));
        if (number >= 25 && number <= 57) {
            mLevelStreams.push_back(mStreams[i]);
        } else if (number >= 64 && number <= 96) {
            mHueStreams.push_back(mStreams[i]);
        }
    }
}

ColorStudio::ColorStudio(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
    initialiseRecords();
}

ColorStudio::ColorStudio(const ColorStudio& other)
    : RenderEffect(other)
{
    streamTable().copy(*this, other);
    initialiseRecords();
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
    const long long t = JxSeconds2Milli(time.seconds());
    const auto number
        = [t](const Stream& stream, float* value) { KeyframeStream::LoadValueForTime(stream, t, value, false); };
    mActive.clear();

    KeyframeStream::LoadValueForTime(mEnableCorrection, t, &mSwitches[0]);
    if (mSwitches[0]) {
        KeyframeStream::LoadValueForTime(mWhite, t, &mCorrectionParam.color);
        number(mTemperature, &mCorrectionParam.temperature);
        number(mExposure, &mCorrectionParam.exposure);
        number(mContrast, &mCorrectionParam.contrast);
        number(mStrength, &mCorrectionParam.strength);
        if (!mCorrection) {
            mCorrection = new ColorCorrection(mParent);
        }
        if (!ColorCorrection::isIdentity(mCorrectionParam)) {
            mCorrection->setParam(mCorrectionParam);
            mActive.push_back(mCorrection);
        }
    }

    KeyframeStream::LoadValueForTime(mEnableCurve, t, &mSwitches[1]);
    if (mSwitches[1]) {
        number(mIntensity, &mCurveParam.intensity);
        std::shared_ptr<PropertyValue> value = mCurves ? mCurves->progress(t) : nullptr;
        // Another kind of value keeps the curves of the last frame.
        if (auto* curves = dynamic_cast<ColorCurveProperty*>(value.get())) {
            for (int k = 0; k < ColorCurveProperty::ArbData::kCurveCount; ++k) {
                mCurveParam.curves.curves[k] = curves->value()->curves[k];
            }
        }
        if (!mCurveStage) {
            mCurveStage = new ColorCurveEffect(mParent);
        }
        mCurveStage->setParam(mCurveParam);
        mActive.push_back(mCurveStage);
    }

    KeyframeStream::LoadValueForTime(mEnableLevels, t, &mSwitches[2]);
    if (mSwitches[2]) {
        for (size_t i = 0; i < mLevelStreams.size() && i < 25; ++i) {
            LevelsEffect::Group& g = mLevelsParam.groups[i / 5];
            float* values[] = {&g.inputBlack, &g.inputWhite, &g.gamma, &g.outputBlack, &g.outputWhite};
            number(mLevelStreams[i], values[i % 5]);
        }
        if (!mLevels) {
            mLevels = new LevelsEffect(mParent);
        }
        mLevels->setParam(mLevelsParam);
        mActive.push_back(mLevels);
    }

    KeyframeStream::LoadValueForTime(mEnableHue, t, &mSwitches[3]);
    if (mSwitches[3]) {
        for (size_t i = 0; i < mHueStreams.size() && i < 21; ++i) {
            float* entries[] = {mColorizeParam.hue, mColorizeParam.saturation, mColorizeParam.lightness};
            number(mHueStreams[i], &entries[i % 3][i / 3]);
        }
        KeyframeStream::LoadValueForTime(mColorize, t, &mColorizeParam.colorize);
        number(mColorizeHue, &mColorizeParam.colorizeHue);
        number(mColorizeSaturation, &mColorizeParam.colorizeSaturation);
        number(mColorizeLightness, &mColorizeParam.colorizeLightness);
        if (!mColorizeStage) {
            mColorizeStage = new ColorizeEffect(mParent);
        }
        mColorizeStage->setParam(mColorizeParam);
        mActive.push_back(mColorizeStage);
    }

    KeyframeStream::LoadValueForTime(mEnableWheel, t, &mSwitches[4]);
    if (mSwitches[4]) {
        number(mLiftOffset, &mWheelParam.liftOffset);
        number(mGammaOffset, &mWheelParam.gammaOffset);
        number(mGainOffset, &mWheelParam.gainOffset);
        std::shared_ptr<PropertyValue> value = mWheels ? mWheels->progress(t) : nullptr;
        // Another kind of value keeps the wheels of the last frame.
        if (auto* wheels = dynamic_cast<ColorWheelProperty*>(value.get())) {
            mWheelParam.wheels = *wheels->value();
        }
        if (!mWheelStage) {
            mWheelStage = new ColorWheelEffect(mParent);
        }
        mWheelStage->setParam(mWheelParam);
        mActive.push_back(mWheelStage);
    }
    RenderEffect::prepareForFrame(time);
}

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
        std::shared_ptr<GLTexture> target = mParent->generateTexture(std::max(size.x, 1), std::max(size.y, 1));
        if (!target) {
            return false;
        }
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
