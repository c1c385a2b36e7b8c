/*
 * Gives the effects' numbered streams known values and checks the parameters that the effects end
 * up with. Most tests list rows of stream id, value, unit conversion and reader, which
 * runLoadCases plays through prepareForFrame at 500 ms with three kinds of timing. Other tests ask
 * settingsAt or paramAt for a time in milliseconds, often on an effect built without a layer. The
 * step from settings to uniforms or frame parameters goes through static functions that need no
 * effect object. The ids and row numbers are part of what is tested, so a renumbered stream fails
 * here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/TimeUnit.h"
#include "effects/blur/BevelEffect.h"
#include "effects/blur/BilateralBlurEffect.h"
#include "effects/blur/CCRadialBlur.h"
#include "effects/blur/DirectionalBlurEffect.h"
#include "effects/blur/FastBlur.h"
#include "effects/blur/GlowEffect.h"
#include "effects/blur/GodRayEffect.h"
#include "effects/blur/NeonEffect.h"
#include "effects/blur/StyleEffect.h"
#include "effects/color/ChromaKeyEffect.h"
#include "effects/color/ColorChannelAdjustment.h"
#include "effects/color/ColorCorrection.h"
#include "effects/color/ColorStudio.h"
#include "effects/color/ColorWheelEffect.h"
#include "effects/color/ColorWheelImage.h"
#include "effects/color/ContrastEffect.h"
#include "effects/color/GammaEffect.h"
#include "effects/color/HueAndSaturationEffect.h"
#include "effects/color/LevelsEffect.h"
#include "effects/color/TintEffect.h"
#include "effects/color/TritoneEffect.h"
#include "effects/stylize/AdobeLinearWipe.h"
#include "effects/stylize/LinearWipe.h"
#include "properties/ColorCurveProperty.h"
#include "properties/ColorWheelProperty.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;

// What effects read from their streams for a frame, checked without a GL context: stream values, keyframes and
// the time in, the parameter struct (or the loaded parameter) out.
namespace {

// Pads to four digits, so JX_Levels and 3 give JX_Levels-0003. The colour correction ids have
// three digits and are therefore spelled out in their rows. Sixteen characters hold the dash and
// any int.
std::string numbered(const std::string& prefix, int number)
{
    char digits[16];
    std::snprintf(digits, sizeof(digits), "-%04d", number);
    return prefix + digits;
}

// Looks the stream up by its match name, starting from the effect's root. The loops over rows
// assert the result before using it, while other tests dereference it at once, so there the id
// must name a stream that the effect has.
std::shared_ptr<KeyframeStream> streamOf(RenderEffect& effect, const std::string& id)
{
    return effect.rootStream()->getKeyframeStreamByMatchName(id);
}

// How a stream gets its value for the case at 500 ms: a fixed default, linear keyframes from half the value at
// 0 ms to 1.5 times it at 1000 ms (the value at 500 ms), or hold keyframes over the same span (half the value).
// A stream's hold-only flag is a hint for loaders; sampling does not consult it.
enum class Timing { kFixed, kLinear, kHold };

PropertyValue times(const PropertyValue& value, double by)
{
    // Colours scale in red, green and blue and keep their alpha. Any other kind goes through
    // number(), so points and text are given as plain defaults in the tests and do not pass
    // through here.
    if (value.type() == PropertyValue::kColor) {
        const ColorT<float> c = value.color();
        const auto f = static_cast<float>(by);
        return PropertyValue(ColorT<float>(c.r * f, c.g * f, c.b * f, c.a));
    }
    return PropertyValue(value.number() * by);
}

void give(const std::shared_ptr<KeyframeStream>& stream, const PropertyValue& value, Timing timing)
{
    // A fixed value adds no keyframe and reads the same at any time.
    if (timing == Timing::kFixed) {
        stream->setDefaultValue(value);
        return;
    }
    // Both keyframes get the same interpolator. For a value of 8, linear goes 4, 8, 12 at 0, 500
    // and 1000 ms; hold stays at 4 until 1000 ms and then shows 12.
    const ProgressInterpolatorType type = timing == Timing::kLinear ? kInterpolatorLinear : kInterpolatorHold;
    stream->addKeyframe(0, times(value, 0.5), type);
    stream->addKeyframe(1000, times(value, 1.5), type);
}

// One stream of one effect (made by its registered name, or by make for a stage effect that is not
// registered): the value given, what the effect should hold afterwards as a function of the stream's value at
// 500 ms, and how to read what it holds.
struct LoadCase {
    // Looked up through RenderEffectManager when make is empty. With make set it is just a label
    // in the trace, which is why short names such as tint work.
    const char* effect;
    const char* id;
    // In the stream's own unit. Choices and counts use even numbers, since hold timing loads half
    // of the value: 4 becomes 2, with no rounding to account for.
    double value;
    // Applied to the stream's value at 500 ms and not to the finished result, which matters for
    // clamps and shifts: a one-based 4 under hold is 2 - 1 = 1, not half of 3.
    std::function<double(double)> expected;
    // Called after prepareForFrame, so it sees what the effect stored for the frame.
    std::function<double(RenderEffect&)> loaded;
    // Returns a new effect that the caller owns. Rows for registered effects leave it empty.
    std::function<RenderEffect*(RenderLayer*)> make;
};

template <class T> RenderEffect* stage(RenderLayer* layer)
{
    // The unique_ptr in runLoadCases takes over this raw pointer. The signature matches
    // LoadCase::make, so a row can name an instance of this template directly.
    return new T(layer);
}

template <class T> std::function<double(RenderEffect&)> read(double (*get)(const T&))
{
    // Holds a plain function pointer, so a row's lambda must capture nothing and return exactly
    // double; hence the explicit return type on accessors that may return something else. The
    // dynamic_cast to a reference throws std::bad_cast if the factory made another class, instead
    // of reading the wrong object.
    return [get](RenderEffect& effect) { return get(dynamic_cast<T&>(effect)); };
}

double same(double v)
{
    return v;
}
double percent(double v)
{
    // A stream at 60 loads as 0.6, and as 0.3 under hold.
    return v / 100.0;
}
double oneBased(double v)
{
    // These choices count from 1 in the stream and from 0 in the effect: 4 loads as 3.
    return v - 1.0;
}

// Runs each case fixed, with linear keyframes and with hold keyframes.
void runLoadCases(const std::vector<LoadCase>& cases)
{
    // Declared outside the loops so that it outlives the effects that are given its address.
    RenderAVLayer layer("layer", 16, 8);
    // Half a second, which is the midpoint of the keyframes that give adds.
    const TimeUnit half(0.5, 30.0);
    for (const LoadCase& c : cases) {
        for (Timing timing : {Timing::kFixed, Timing::kLinear, Timing::kHold}) {
            SCOPED_TRACE(std::string(c.effect) + " " + c.id + " timing " + std::to_string(static_cast<int>(timing)));
            // A new effect is made for each timing, so keyframes from one run cannot reach the
            // next.
            std::unique_ptr<RenderEffect> effect(
                c.make ? c.make(&layer) : RenderEffectManager::createEffect(c.effect, &layer));
            // ASSERT returns from this helper alone: the remaining rows are skipped, yet the
            // calling test goes on with its next statement.
            ASSERT_TRUE(effect);
            std::shared_ptr<KeyframeStream> stream = streamOf(*effect, c.id);
            ASSERT_TRUE(stream);
            give(stream, PropertyValue(c.value), timing);
            // The stream must have its value before this call, because the readers look at what is
            // loaded here.
            effect->prepareForFrame(half);
            // At the midpoint linear keyframes are back at the given value, (0.5 + 1.5) / 2 times
            // it, while hold still shows the first keyframe. For the God ray exposure of 20 that
            // means 0.8 with fixed and linear timing and 0.4 with hold.
            const double atHalf = timing == Timing::kHold ? c.value * 0.5 : c.value;
            EXPECT_NEAR(c.loaded(*effect), c.expected(atHalf), 1e-4);
        }
    }
}

TEST(BlurMapping, StreamsLoadInTheirUnitsIntoTheParametersTheDrawingReads)
{
    // Angles, lengths and counts load unchanged, percentages as fractions, and one-based choices
    // shifted down by one. JX_Glow-0004 at 4 is stored as 3, or as 1 under hold, whereas CC Radial
    // Blur-0001 keeps the stream's number without a shift.
    const std::vector<LoadCase> cases = {
        {"ADBE Motion Blur", "ADBE Motion Blur-0001", 30, same,
            read<DirectionalBlurEffect>([](const DirectionalBlurEffect& e) -> double { return e.direction(); })},
        {"ADBE Motion Blur", "ADBE Motion Blur-0002", 12, same,
            read<DirectionalBlurEffect>([](const DirectionalBlurEffect& e) -> double { return e.blurLength(); })},
        {"JX_Fast_Blur", "JX_Fast_Blur-0001", 4, same,
            read<FastBlur>([](const FastBlur& e) -> double { return e.loadedStrength(); })},
        {"JX_Fast_Blur", "JX_Fast_Blur-0002", 12, same,
            read<FastBlur>([](const FastBlur& e) -> double { return e.loadedAmount(); })},
        {"JX_Glow", "JX_Glow-0001", 60, percent,
            read<GlowEffect>([](const GlowEffect& e) -> double { return e.threshold(); })},
        {"JX_Glow", "JX_Glow-0002", 40, percent,
            read<GlowEffect>([](const GlowEffect& e) -> double { return e.size(); })},
        {"JX_Glow", "JX_Glow-0003", 30, percent,
            read<GlowEffect>([](const GlowEffect& e) -> double { return e.intensity(); })},
        {"JX_Glow", "JX_Glow-0004", 4, oneBased,
            read<GlowEffect>([](const GlowEffect& e) -> double { return e.blendMode(); })},
        {"JX_God_Ray", "JX_God_Ray-0001", 40, percent,
            read<GodRayEffect>([](const GodRayEffect& e) -> double { return e.threshold(); })},
        {"JX_God_Ray", "JX_God_Ray-0002", 50, percent,
            read<GodRayEffect>([](const GodRayEffect& e) -> double { return e.smoothness(); })},
        // Exposure in percent, drawn four times as strong.
        {"JX_God_Ray", "JX_God_Ray-0005", 20, [](double v) { return v / 100.0 * 4.0; },
            read<GodRayEffect>([](const GodRayEffect& e) -> double { return e.exposure(); })},
        {"JX_God_Ray", "JX_God_Ray-0006", 4, oneBased,
            read<GodRayEffect>([](const GodRayEffect& e) -> double { return e.quality(); })},
        {"JX_Neon", "JX_Neon-0002", 6, same,
            read<NeonEffect>([](const NeonEffect& e) -> double { return e.strokeCount(); })},
        {"JX_Neon", "JX_Neon-0003", 4, same,
            read<NeonEffect>([](const NeonEffect& e) -> double { return e.startDistance(); })},
        {"JX_Neon", "JX_Neon-0004", 80, same,
            read<NeonEffect>([](const NeonEffect& e) -> double { return e.endDistance(); })},
        {"JX_Neon", "JX_Neon-0013", 2, same,
            read<NeonEffect>([](const NeonEffect& e) -> double { return e.colorCount(); })},
        {"JX_3D_Bevel", "JX_3D_Bevel-0002", 10, same,
            read<BevelEffect>([](const BevelEffect& e) -> double { return e.bevelStart(); })},
        {"JX_3D_Bevel", "JX_3D_Bevel-0003", 90, same,
            read<BevelEffect>([](const BevelEffect& e) -> double { return e.bevelEnd(); })},
        {"CC Radial Blur", "CC Radial Blur-0002", 50, same,
            read<CCRadialBlur>([](const CCRadialBlur& e) -> double { return e.amount(); })},
        {"CC Radial Blur", "CC Radial Blur-0003", 20, same,
            read<CCRadialBlur>([](const CCRadialBlur& e) -> double { return e.quality(); })},
        {"CC Radial Blur", "CC Radial Blur-0001", 4, same,
            read<CCRadialBlur>([](const CCRadialBlur& e) -> double { return e.blurType(); })},
        {"JX_Bilateral_Blur", "JX_Bilateral_Blur-0001", 9, same,
            read<BilateralBlurEffect>([](const BilateralBlurEffect& e) -> double { return e.blurScale(); })},
    };
    runLoadCases(cases);
}

TEST(BlurMapping, BilateralScaleGivesTheKernelSideTruncatedAndCapped)
{
    struct Case {
        float scale;
        int side;
    };
    // The fraction is dropped, not rounded, so 9.99 gives 9. Above 49 the side stays at 49, and
    // below zero it is 0. Infinity gives 0 like NaN; it is not treated as a large value that meets
    // the cap.
    const Case cases[] = {{0.0f, 0}, {-3.0f, 0}, {2.9f, 2}, {9.0f, 9}, {9.99f, 9}, {49.0f, 49}, {500.0f, 49},
        {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(BilateralBlurEffect::RequestedKernelSize(c.scale), c.side) << c.scale;
    }
    // settingsAt needs neither a layer nor an earlier prepareForFrame; it samples the stream at
    // the milliseconds it is given.
    BilateralBlurEffect effect(nullptr);
    // The keyframes are 5 and 15. A quarter of the way along is 5 + 0.25 * 10 = 7.5, and past the
    // last keyframe its 15 stays.
    give(streamOf(effect, "JX_Bilateral_Blur-0001"), PropertyValue(10.0), Timing::kLinear);
    EXPECT_FLOAT_EQ(effect.settingsAt(250).blurScale, 7.5f);
    EXPECT_FLOAT_EQ(effect.settingsAt(2000).blurScale, 15.0f) << "after the last keyframe";
}

TEST(KeyMapping, StreamsLoadIntoTheKeyParametersAndEdgesAreHeldToTheirRange)
{
    // Fixes the effect type once for the table. The rows' lambdas still convert to the function
    // pointer that read takes, so they cannot capture either.
    const auto chroma = [](double (*get)(const ChromaKeyEffect&)) { return read<ChromaKeyEffect>(get); };
    // The last two rows leave the allowed range on purpose. An edge thinning of 30 loads as 10,
    // and so does the 15 it becomes under hold; a feather of -4, or -2 under hold, loads as 0. The
    // other rows pass through unscaled, even 240.
    const std::vector<LoadCase> cases = {
        {"JX_Chroma_Key", "JX_Chroma_Key-0002", 120, same,
            chroma([](const ChromaKeyEffect& e) -> double { return e.similarity(); })},
        {"JX_Chroma_Key", "JX_Chroma_Key-0003", 60, same,
            chroma([](const ChromaKeyEffect& e) -> double { return e.smoothness(); })},
        {"JX_Chroma_Key", "JX_Chroma_Key-0004", 240, same,
            chroma([](const ChromaKeyEffect& e) -> double { return e.spill(); })},
        {"JX_Chroma_Key", "JX_Chroma_Key-0005", 6, same,
            chroma([](const ChromaKeyEffect& e) -> double { return e.edgeThin(); })},
        {"JX_Chroma_Key", "JX_Chroma_Key-0006", 8, same,
            chroma([](const ChromaKeyEffect& e) -> double { return e.edgeFeather(); })},
        {"JX_Chroma_Key", "JX_Chroma_Key-0005", 30, [](double v) { return std::min(v, 10.0); },
            chroma([](const ChromaKeyEffect& e) -> double { return e.edgeThin(); })},
        {"JX_Chroma_Key", "JX_Chroma_Key-0006", -4, [](double v) { return std::max(v, 0.0); },
            chroma([](const ChromaKeyEffect& e) -> double { return e.edgeFeather(); })},
    };
    runLoadCases(cases);
}

TEST(ColorMapping, StreamsLoadInTheirUnitsIntoTheGradingParameters)
{
    const auto correction = [](double (*get)(const ColorCorrection&)) { return read<ColorCorrection>(get); };
    // These rows set make, so the effects are built from their classes and not by name. Colour
    // correction values load unscaled, the negative exposure included. The Levels ids follow 3 + 7
    // * group + field: the gamma of group 1 is field 2, so its stream is 3 + 7 + 2 = 12.
    const std::vector<LoadCase> cases = {
        {"JX_Color_Correction", "JX_Color_Correction-002", 12, same,
            correction([](const ColorCorrection& e) -> double { return e.loaded().temperature; }),
            stage<ColorCorrection>},
        {"JX_Color_Correction", "JX_Color_Correction-003", -30, same,
            correction([](const ColorCorrection& e) -> double { return e.loaded().exposure; }), stage<ColorCorrection>},
        {"JX_Color_Correction", "JX_Color_Correction-004", 40, same,
            correction([](const ColorCorrection& e) -> double { return e.loaded().contrast; }), stage<ColorCorrection>},
        {"JX_Color_Correction", "JX_Color_Correction-005", 60, same,
            correction([](const ColorCorrection& e) -> double { return e.loaded().strength; }), stage<ColorCorrection>},
        {"JX_Levels", "JX_Levels-0003", 20, same,
            read<LevelsEffect>([](const LevelsEffect& e) -> double { return e.loaded().groups[0].inputBlack; }),
            stage<LevelsEffect>},
        // The blue group's output white: group 3, fifth field, seven numbers per group.
        {"JX_Levels", "JX_Levels-0028", 200, same,
            read<LevelsEffect>([](const LevelsEffect& e) -> double { return e.loaded().groups[3].outputWhite; }),
            stage<LevelsEffect>},
        {"JX_Levels", "JX_Levels-0012", 1.8, same,
            read<LevelsEffect>([](const LevelsEffect& e) -> double { return e.loaded().groups[1].gamma; }),
            stage<LevelsEffect>},
    };
    runLoadCases(cases);
}

TEST(ColorMapping, SinglePassEffectsLoadTheirUniformsInTheirUnits)
{
    // The factors of tint and tritone are percentages, 40 loading as 0.4, while gamma, contrast,
    // brightness, hue and saturation keep the stream's number.
    const std::vector<LoadCase> cases = {
        {"tint", "ADBE Tint-0003", 40, percent,
            read<TintEffect>([](const TintEffect& e) -> double { return e.uniforms().factor; }), stage<TintEffect>},
        {"tritone", "ADBE Tritone-0004", 30, percent,
            read<TritoneEffect>([](const TritoneEffect& e) -> double { return e.uniforms().factor; }),
            stage<TritoneEffect>},
        {"gamma", "JX_Gamma-0001", 2.2, same,
            read<GammaEffect>([](const GammaEffect& e) -> double { return e.uniforms().gamma; }), stage<GammaEffect>},
        {"contrast", "JX_Contrast-0001", 1.5, same,
            read<ContrastEffect>([](const ContrastEffect& e) -> double { return e.uniforms().contrast; }),
            stage<ContrastEffect>},
        {"contrast", "JX_Contrast-0002", 80, same,
            read<ContrastEffect>([](const ContrastEffect& e) -> double { return e.uniforms().brightness; }),
            stage<ContrastEffect>},
        {"hue", "JX_Hue_And_Saturation-0001", 0.4, same,
            read<HueAndSaturationEffect>([](const HueAndSaturationEffect& e) -> double { return e.uniforms().hue; }),
            stage<HueAndSaturationEffect>},
        {"hue", "JX_Hue_And_Saturation-0002", 1.6, same,
            read<HueAndSaturationEffect>(
                [](const HueAndSaturationEffect& e) -> double { return e.uniforms().saturation; }),
            stage<HueAndSaturationEffect>},
        {"channels", "JX_Color_Channel_Adjustment-0002", 0.7, same,
            read<ColorChannelAdjustment>([](const ColorChannelAdjustment& e) -> double { return e.saturation(); }),
            stage<ColorChannelAdjustment>},
    };
    runLoadCases(cases);

    // Colours by row: the tritone's highlights, midtones and shadows and the tint's two ends.
    TritoneEffect tritone(nullptr);
    const char* const tritoneIds[] = {"ADBE Tritone-0001", "ADBE Tritone-0002", "ADBE Tritone-0003"};
    // Three different reds, 0.1, 0.2 and 0.3, so two colours swapped between rows would show.
    for (int i = 0; i < 3; ++i) {
        streamOf(tritone, tritoneIds[i])->setDefaultValue(PropertyValue(ColorT<float>(0.1f * (i + 1), 0, 0, 1)));
    }
    // uniforms() is read after this call because the stream values have to be loaded first. There
    // are no keyframes, so the time makes no difference.
    tritone.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_FLOAT_EQ(tritone.uniforms().white.r, 0.1f);
    EXPECT_FLOAT_EQ(tritone.uniforms().middle.r, 0.2f);
    EXPECT_FLOAT_EQ(tritone.uniforms().black.r, 0.3f);
    TintEffect tint(nullptr);
    // None of this effect's streams has been touched yet, so the next three checks see its
    // defaults.
    tint.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_FLOAT_EQ(tint.uniforms().black.g, 0.0f) << "black maps to black by default";
    EXPECT_FLOAT_EQ(tint.uniforms().white.g, 1.0f);
    EXPECT_FLOAT_EQ(tint.uniforms().factor, 1.0f) << "100 percent by default";
    // Green runs from 0.2 at 0 ms to 0.6 at 1000 ms, so at 0.25 s it is 0.2 + 0.25 * 0.4 = 0.3.
    // The effect has to be prepared a second time to pick this up.
    give(streamOf(tint, "ADBE Tint-0002"), PropertyValue(ColorT<float>(0.2f, 0.4f, 0.6f, 1)), Timing::kLinear);
    tint.prepareForFrame(TimeUnit(0.25, 30.0));
    EXPECT_FLOAT_EQ(tint.uniforms().white.g, 0.3f);
}

// What a wipe loaded for the frame, checked against its values at the same time (500 ms).
template <class T, class F> std::function<double(RenderEffect&)> wipe(F field)
{
    // The returned function keeps its own copy of field, so it stays valid after the row's lambda
    // is gone.
    return [field](RenderEffect& effect) -> double {
        const T& e = dynamic_cast<T&>(effect);
        // Compared exactly, as both sides should sample the same stream at the same time. The 500
        // is tied to the half second that runLoadCases prepares; with another frame time an
        // animated stream would fail here.
        EXPECT_EQ(field(e.settingsAt(500)), field(e.settings())) << "settings at the frame time";
        return field(e.settings());
    };
}

TEST(StylizeMapping, WipeStreamsLoadInTheirUnitsIntoTheirSettings)
{
    using L = LinearWipe::Settings;
    using A = AdobeLinearWipe::Settings;
    // Progress and percent load as fractions, 40 as 0.4, and the wipe kind drops by one, 4 to 3.
    // Angles, feather, shape size and emergence keep their stream units.
    const std::vector<LoadCase> cases = {
        {"JX_Linear_Wipe", "JX_Linear_Wipe-0001", 40, percent,
            wipe<LinearWipe>([](const L& s) -> double { return s.progress; })},
        {"JX_Linear_Wipe", "JX_Linear_Wipe-0002", 30, same,
            wipe<LinearWipe>([](const L& s) -> double { return s.angle; })},
        {"JX_Linear_Wipe", "JX_Linear_Wipe-0003", 120, same,
            wipe<LinearWipe>([](const L& s) -> double { return s.feather; })},
        {"JX_Linear_Wipe", "JX_Linear_Wipe-0004", 4, oneBased,
            wipe<LinearWipe>([](const L& s) -> double { return s.kind; })},
        {"JX_Linear_Wipe", "JX_Linear_Wipe-0005", 10, same,
            wipe<LinearWipe>([](const L& s) -> double { return s.shapeSize; })},
        {"ADBE Linear Wipe", "ADBE Linear Wipe-0001", 50, percent,
            wipe<AdobeLinearWipe>([](const A& s) -> double { return s.percent; })},
        {"ADBE Linear Wipe", "ADBE Linear Wipe-0002", 45, same,
            wipe<AdobeLinearWipe>([](const A& s) -> double { return s.angle; })},
        {"ADBE Linear Wipe", "ADBE Linear Wipe-0003", 8, same,
            wipe<AdobeLinearWipe>([](const A& s) -> double { return s.emergence; })},
    };
    runLoadCases(cases);

    // A second layer is needed because the one in runLoadCases ended with that call. Both wipes
    // below are const and never prepared, which is enough for settingsAt to report the defaults.
    RenderAVLayer layer("layer", 16, 8);
    const LinearWipe linear(&layer);
    const L l = linear.settingsAt(0);
    EXPECT_FLOAT_EQ(l.progress, 0);
    EXPECT_EQ(l.feather, 200);
    // Compares shader keys and not kinds, so the default may have any kind number that selects the
    // same shader as -1 with size 0.
    EXPECT_EQ(LinearWipe::shaderKey(l.kind, l.shapeSize), LinearWipe::shaderKey(-1, 0))
        << "the default type draws the plain edge";
    const AdobeLinearWipe adobe(&layer);
    EXPECT_FLOAT_EQ(adobe.settingsAt(0).angle, 90);
    EXPECT_FLOAT_EQ(adobe.settingsAt(0).percent, 0);
}

TEST(ColorMapping, LevelsRowsFillTheirGroupsInTableOrder)
{
    LevelsEffect effect(nullptr);
    // Stream 3 + 7g + k holds field k of group g; each gets a number naming its place.
    for (int g = 0; g < 5; ++g) {
        // Groups are seven numbers apart but five are filled, so the last two of a group's span
        // are left alone here. The gamma of group 2 is stream 3 + 14 + 2 = 19 and gets 22.
        for (int k = 0; k < 5; ++k) {
            streamOf(effect, numbered("JX_Levels", 3 + 7 * g + k))->setDefaultValue(PropertyValue(10.0 * g + k));
        }
    }
    // Number 37 lies in the span of the last group, at 3 + 28 + 6, but past its five fields, and
    // here it turns black clipping off. The white counterpart is not set, so its default shows.
    streamOf(effect, "JX_Levels-0037")->setDefaultValue(PropertyValue(0.0));
    const LevelsEffect::Param p = effect.paramAt(0);
    for (int g = 0; g < 5; ++g) {
        const LevelsEffect::Group& group = p.groups[g];
        // This list must keep the order of the stream rows, because k indexes both.
        const float fields[] = {group.inputBlack, group.inputWhite, group.gamma, group.outputBlack, group.outputWhite};
        for (int k = 0; k < 5; ++k) {
            EXPECT_FLOAT_EQ(fields[k], 10.0f * g + k) << "group " << g << " field " << k;
        }
    }
    EXPECT_FALSE(p.clipBlack);
    EXPECT_TRUE(p.clipWhite) << "clipping is on by default";
}

TEST(ColorMapping, WheelOffsetsArePercentagesAndEachWheelTintsItsOwnRange)
{
    ColorWheelEffect effect(nullptr);
    ColorWheelProperty::ColorWheelData wheels;
    // Pairs of angle and distance for lift, gamma and gain, in that order. The expected colours
    // further down take the pairs apart the same way.
    const float values[6] = {0.5f, 0.4f, -1.0f, 0.6f, 2.0f, 0.3f};
    std::copy(values, values + 6, wheels.values);
    streamOf(effect, "JX_Color_Wheel-0001")->setDefaultValue(ColorWheelProperty(wheels));
    give(streamOf(effect, "JX_Color_Wheel-0002"), PropertyValue(-10.0), Timing::kFixed);
    // Read at 500 ms, the three offsets cover the three timings: -10 fixed gives -0.1, 30 linear
    // gives 0.3, and -20 on hold still shows -10, which gives -0.1.
    give(streamOf(effect, "JX_Color_Wheel-0003"), PropertyValue(30.0), Timing::kLinear);
    give(streamOf(effect, "JX_Color_Wheel-0004"), PropertyValue(-20.0), Timing::kHold);
    const ColorWheelEffect::Settings s = effect.settingsAt(500);
    // The uniforms below depend on the wheels having been read, so the test stops here if they
    // were not.
    ASSERT_TRUE(s.wheelsRead);
    EXPECT_FLOAT_EQ(s.liftOffset, -0.1f);
    EXPECT_FLOAT_EQ(s.gammaOffset, 0.3f);
    EXPECT_FLOAT_EQ(s.gainOffset, -0.1f) << "hold: the first keyframe's value";
    const ColorWheelEffect::Uniforms u = ColorWheelEffect::UniformsFor(s);
    // GetHueColor writes into the colour passed to it, which starts as opaque white. The wheel's
    // angle has to go through Theta first.
    const auto hue = [](float angle, float distance) {
        ColorT<float> c(1, 1, 1, 1);
        ColorWheelImage::GetHueColor(ColorWheelEffect::Theta(angle), distance, c);
        return c;
    };
    // The expected numbers come from the effect's own conversion functions. What is tested is
    // therefore which wheel and offset reach which uniform, not the colour formulas themselves.
    const Vec3T<float> lift = ColorWheelEffect::ColorToLift(hue(0.5f, 0.4f), -0.1f);
    const Vec3T<float> gain = ColorWheelEffect::ColorToGain(hue(2.0f, 0.3f), -0.1f);
    const Vec3T<float> inverse = ColorWheelEffect::ColorToInverseGamma(hue(-1.0f, 0.6f), 0.3f);
    EXPECT_FLOAT_EQ(u.lift.x, lift.x);
    EXPECT_FLOAT_EQ(u.lift.z, lift.z);
    EXPECT_FLOAT_EQ(u.gain.y, gain.y);
    EXPECT_FLOAT_EQ(u.inverseGamma.x, inverse.x);
    EXPECT_FLOAT_EQ(u.inverseGamma.z, inverse.z);

    // Default settings carry no wheels and give values that leave the picture's range alone: lift
    // 0, gain 1 and inverse gamma 1.
    ColorWheelEffect::Settings none;
    const ColorWheelEffect::Uniforms white = ColorWheelEffect::UniformsFor(none);
    EXPECT_FLOAT_EQ(white.lift.x, 0.0f) << "without wheels the colours are white";
    EXPECT_FLOAT_EQ(white.gain.y, 1.0f);
    EXPECT_FLOAT_EQ(white.inverseGamma.z, 1.0f);
}

TEST(ColorMapping, StudioSectionsReadTheirOwnRowsInTableOrder)
{
    ColorStudio studio(nullptr);
    // Sets a row's default by its number. Switches are plain numbers too: 1 turns a section on and
    // 0 turns it off.
    const auto set = [&](int number, double value) {
        streamOf(studio, numbered("JX_Color_Studio", number))->setDefaultValue(PropertyValue(value));
    };
    set(2, 1);
    set(20, 1);
    set(61, 1);
    set(105, 0);
    set(5, 15);
    set(17, 80);
    // Levels group g field k at 25 + 7g + k; hue group g field k at 64 + 5g + k.
    for (int g = 0; g < 5; ++g) {
        // The blocks do not overlap: levels end at 25 + 28 + 4 = 57, before the switch at 61. The
        // value tells group and field apart, so stream 50, the output white of group 3, gets 304.
        for (int k = 0; k < 5; ++k) {
            set(25 + 7 * g + k, 100.0 * g + k);
        }
    }
    // Hue groups are five numbers apart with three filled, ending at 64 + 30 + 2 = 96, before the
    // row at 98. The lightness of group 2 is stream 64 + 10 + 2 = 76 and gets 22.
    for (int g = 0; g < 7; ++g) {
        for (int k = 0; k < 3; ++k) {
            set(64 + 5 * g + k, 10.0 * g + k);
        }
    }
    set(98, 1);
    set(100, 40);
    set(108, 12);
    // The second argument is what the result starts from. It matters for rows whose value cannot
    // be used, as the end of this test shows.
    const ColorStudio::Settings s = studio.settingsAt(0, ColorStudio::Settings{});
    EXPECT_TRUE(s.enabled[ColorStudio::kCorrection]);
    // The rows set above do not turn curves on, yet their intensity from row 17 is still loaded. A
    // section's settings are read whether or not it is enabled.
    EXPECT_FALSE(s.enabled[ColorStudio::kCurves]);
    EXPECT_TRUE(s.enabled[ColorStudio::kLevels]);
    EXPECT_TRUE(s.enabled[ColorStudio::kHue]);
    EXPECT_FALSE(s.enabled[ColorStudio::kWheels]);
    EXPECT_FLOAT_EQ(s.correction.temperature, 15);
    EXPECT_FLOAT_EQ(s.correction.strength, 1) << "the studio's own default strength";
    EXPECT_FLOAT_EQ(s.curves.intensity, 80);
    for (int g = 0; g < 5; ++g) {
        // Fields 0, 2 and 4 are compared, the first, middle and last of a group, so a wrong stride
        // or start number shows up.
        EXPECT_FLOAT_EQ(s.levels.groups[g].inputBlack, 100.0f * g) << g;
        EXPECT_FLOAT_EQ(s.levels.groups[g].gamma, 100.0f * g + 2) << g;
        EXPECT_FLOAT_EQ(s.levels.groups[g].outputWhite, 100.0f * g + 4) << g;
    }
    for (int g = 0; g < 7; ++g) {
        EXPECT_FLOAT_EQ(s.colorize.hue[g], 10.0f * g) << g;
        EXPECT_FLOAT_EQ(s.colorize.saturation[g], 10.0f * g + 1) << g;
        EXPECT_FLOAT_EQ(s.colorize.lightness[g], 10.0f * g + 2) << g;
    }
    EXPECT_TRUE(s.colorize.colorize);
    EXPECT_FLOAT_EQ(s.colorize.colorizeSaturation, 40);
    // The studio keeps this offset in percent, 12 staying 12, whereas the settings of
    // ColorWheelEffect hold 30 as 0.3.
    EXPECT_FLOAT_EQ(s.wheels.gammaOffset, 12);

    // Curves and wheels of another kind of value keep what the settings started with.
    ColorStudio::Settings start{};
    // A falling three-point curve and a 0.7 on one wheel are easy to recognise if they survive the
    // call.
    start.curves.curves.curves[1].points = {Vec2T<double>(0, 1), Vec2T<double>(0.5, 0.2), Vec2T<double>(1, 0)};
    start.wheels.wheels.values[3] = 0.7f;
    // Rows 14 and 106 normally carry curves and wheels; a bare number there must not disturb the
    // starting values.
    streamOf(studio, numbered("JX_Color_Studio", 14))->setDefaultValue(PropertyValue(3.0));
    streamOf(studio, numbered("JX_Color_Studio", 106))->setDefaultValue(PropertyValue(3.0));
    const ColorStudio::Settings kept = studio.settingsAt(0, start);
    // The size is asserted first because the next check indexes point 1.
    ASSERT_EQ(kept.curves.curves.curves[1].points.size(), 3u);
    EXPECT_DOUBLE_EQ(kept.curves.curves.curves[1].points[1].y, 0.2);
    EXPECT_FLOAT_EQ(kept.wheels.wheels.values[3], 0.7f);
}

// The layer styler: every row into its own settings field, in its unit.
TEST(StyleMapping, EveryRowLoadsIntoItsOwnSettingsFieldInItsUnit)
{
    using S = StyleEffect::Settings;
    // Unlike in LoadCase, the expected result is written out as a number, so a row shows its unit
    // conversion by example.
    struct Case {
        int number;
        double value;
        std::function<double(const S&)> field;
        double expected;
    };
    // Choices drop by one, 5 loading as 4. Opacities, positions, the focal distance, spread and
    // noise become fractions, while sizes, angles, offsets, the radius and the stop count stay as
    // they are. Colour stops sit five rows apart: the opacity of stop 0 is row 16 and that of stop
    // 3 is 16 + 15 = 31.
    const std::vector<Case> cases = {
        {1, 3, [](const S& s) -> double { return s.quality; }, 2},
        {3, 5, [](const S& s) -> double { return s.fillType; }, 4},
        {6, 2, [](const S& s) -> double { return s.layerMode; }, 1},
        {9, 70, [](const S& s) -> double { return s.radialRadius; }, 70},
        {11, 45, [](const S& s) -> double { return s.focalAngle; }, 45},
        {12, 40, [](const S& s) -> double { return s.focalDistance; }, 0.4},
        {13, 2, [](const S& s) -> double { return s.colorStops; }, 2},
        {16, 50, [](const S& s) -> double { return s.stops[0].opacity; }, 0.5},
        {22, 60, [](const S& s) -> double { return s.stops[1].position; }, 0.6},
        {31, 30, [](const S& s) -> double { return s.stops[3].opacity; }, 0.3},
        {32, 90, [](const S& s) -> double { return s.stops[3].position; }, 0.9},
        {36, 7, [](const S& s) -> double { return s.strokes[0].size; }, 7},
        {44, 33, [](const S& s) -> double { return s.strokes[1].angle; }, 33},
        {52, -5, [](const S& s) -> double { return s.strokes[2].offset; }, -5},
        {54, 25, [](const S& s) -> double { return s.strokes[2].opacity; }, 0.25},
        {57, 11, [](const S& s) -> double { return s.dropShadow.size; }, 11},
        {61, 20, [](const S& s) -> double { return s.dropShadow.spread; }, 0.2},
        {63, 10, [](const S& s) -> double { return s.dropShadow.noise; }, 0.1},
        {66, 4, [](const S& s) -> double { return s.innerShadow.size; }, 4},
        {68, 6, [](const S& s) -> double { return s.innerShadow.offset; }, 6},
        {71, 80, [](const S& s) -> double { return s.innerShadow.opacity; }, 0.8},
    };
    for (const Case& c : cases) {
        // A fresh effect per row leaves the other streams at their defaults, so a row cannot pass
        // because of a value set by an earlier one.
        StyleEffect effect(nullptr);
        std::shared_ptr<KeyframeStream> stream = streamOf(effect, numbered("JX_Layer_Styler", c.number));
        // This ASSERT is in the test body, so a missing row ends the whole test.
        ASSERT_TRUE(stream) << c.number;
        stream->setDefaultValue(PropertyValue(c.value));
        EXPECT_NEAR(c.field(effect.settingsAt(0)), c.expected, 1e-6) << "stream " << c.number;
    }
    // Colours, points and text by row.
    StyleEffect effect(nullptr);
    // Rows 25, 46 and 69 are the colours of stop 2, stroke 1 and the inner shadow. No component
    // value below 1 is used twice, and a different component of each colour is checked, so
    // mixed-up rows or channels would show.
    streamOf(effect, numbered("JX_Layer_Styler", 25))
        ->setDefaultValue(PropertyValue(ColorT<float>(0.1f, 0.2f, 0.3f, 1)));
    streamOf(effect, numbered("JX_Layer_Styler", 46))
        ->setDefaultValue(PropertyValue(ColorT<float>(0.4f, 0.5f, 0.6f, 1)));
    streamOf(effect, numbered("JX_Layer_Styler", 69))
        ->setDefaultValue(PropertyValue(ColorT<float>(0.7f, 0.8f, 0.9f, 1)));
    streamOf(effect, numbered("JX_Layer_Styler", 8))->setDefaultValue(PropertyValue(Vec2T<float>(12, 34), true));
    // The texture is given as text, and the settings are expected to hold the same string.
    streamOf(effect, numbered("JX_Layer_Styler", 5))->setDefaultValue(PropertyValue(std::string("Map")));
    const S s = effect.settingsAt(0);
    EXPECT_FLOAT_EQ(s.stops[2].color.g, 0.2f);
    EXPECT_FLOAT_EQ(s.strokes[1].color.b, 0.6f);
    EXPECT_FLOAT_EQ(s.innerShadow.color.r, 0.7f);
    EXPECT_FLOAT_EQ(s.gradientEnd.y, 34);
    EXPECT_EQ(s.textureLayer, "Map");
}

TEST(StyleMapping, AnimatedStreamsAreReadAtTheTimeAndHoldKeyframesStep)
{
    StyleEffect effect(nullptr);
    // Row 36 is the size of the first stroke and runs from 4 to 12. Row 62 is the opacity of the
    // drop shadow, which holds 30 percent and then 90.
    give(streamOf(effect, numbered("JX_Layer_Styler", 36)), PropertyValue(8.0), Timing::kLinear);
    give(streamOf(effect, numbered("JX_Layer_Styler", 62)), PropertyValue(60.0), Timing::kHold);
    EXPECT_TRUE(effect.hasAnimation());
    EXPECT_EQ(effect.settingsAt(0).strokes[0].size, 4);
    EXPECT_EQ(effect.settingsAt(500).strokes[0].size, 8);
    EXPECT_EQ(effect.settingsAt(1000).strokes[0].size, 12);
    // A hold keyframe lasts until just before the next one: 0.3 at 999 ms and 0.9 at 1000 ms, with
    // nothing in between.
    EXPECT_FLOAT_EQ(effect.settingsAt(999).dropShadow.opacity, 0.3f);
    EXPECT_FLOAT_EQ(effect.settingsAt(1000).dropShadow.opacity, 0.9f);
}

TEST(StyleMapping, FrameParametersFollowTheFillTypeFontAndDataRatio)
{
    using S = StyleEffect::Settings;
    using F = StyleEffect::Frame;
    using U = StyleEffect::Surroundings;
    // Builds settings with four stops whose positions fall from 0.9 through 0.6 and 0.3 to about 0
    // while their reds rise from 0.25 to 1. Storing them in falling order makes sorting by
    // position visible.
    const auto gradient = [](int fill) {
        S s;
        s.fillType = fill;
        // The count works as the last index: 2 uses the three stops 0 to 2, and the fourth must
        // stay out.
        s.colorStops = 2;
        s.gradientStart = Vec2T<float>(10, 20);
        s.gradientEnd = Vec2T<float>(30, 40);
        s.radialCenter = Vec2T<float>(8, 4);
        s.radialRadius = 10;
        for (int i = 0; i < 4; ++i) {
            s.stops[i].color = ColorT<float>(0.25f * (i + 1), 0, 0, 1);
            s.stops[i].opacity = 0.5f;
            s.stops[i].position = 0.9f - 0.3f * i;
        }
        return s;
    };
    // Pairs settings with surroundings, so one settings object can be tried with several fonts or
    // sizes.
    struct Case {
        const char* name;
        S settings;
        U around;
        std::function<void(const F&)> check;
    };
    U plain;
    plain.reference = Vec2i(16, 8);
    // 32 x 32 against the reference of 16 x 8 scales x by a half and y by a quarter: (10, 20)
    // becomes (5, 5) and (30, 40) becomes (15, 10).
    U halfSize = plain;
    halfSize.dataRatio = Vec2i(32, 32);
    // The font factor is 25 / 10 = 2.5.
    U bigFont = plain;
    bigFont.originFontSize = 10;
    bigFont.currentFontSize = 25;
    // The factor would be 0.5, but sizes and offsets are expected to keep their values.
    U smallFont = plain;
    smallFont.originFontSize = 10;
    smallFont.currentFontSize = 5;
    // Leaves a stop count of 3 on a solid fill to show that the count is ignored there.
    S solid;
    solid.fillType = 1;
    solid.solid = ColorT<float>(0, 0.6f, 0, 1);
    solid.colorStops = 3;
    // With centre (8, 4), radius 10, an angle of 90 degrees and a distance of 0.5, the focal point
    // lies 5 further along y, at (8, 9).
    S radial = gradient(4);
    radial.focalAngle = 90;
    radial.focalDistance = 0.5f;
    // A radius of half a pixel. The solid colour that replaces the gradient has red 0.25, that of
    // stop 0, because stop 0 has the highest position, 0.9, although it comes first in the
    // settings.
    S thin = gradient(4);
    thin.radialRadius = 0.5f;
    // At the full distance the focal point would lie on the rim, at x = 8 + 10 = 18; it is
    // expected one pixel inside, at 17.
    S fullFocal = gradient(4);
    fullFocal.focalDistance = 1.0f;
    // As 2 stands for three stops, -1 stands for none.
    S noStops = gradient(3);
    noStops.colorStops = -1;
    // Used with three fonts. The shadow size of 600000 is under the limit of 1000000 by itself and
    // passes it only once the larger font scales it; the offset of -4 shows that negative values
    // are not scaled.
    S edges;
    edges.strokes[0].size = 3;
    edges.strokes[0].offset = 7;
    edges.strokes[0].color = ColorT<float>(1, 0, 0, 1);
    edges.strokes[0].opacity = 0.25f;
    edges.innerShadow.offset = -4;
    edges.dropShadow.size = 600000;
    edges.dropShadow.spread = 0.3f;
    edges.dropShadow.noise = 0.2f;
    const std::vector<Case> cases = {
        {"solid fill: one record at 0 whatever the stops", solid, plain,
            [](const F& f) {
                EXPECT_EQ(f.fill.fillType, 1);
                ASSERT_EQ(f.fill.colors.size(), 1u);
                EXPECT_FLOAT_EQ(f.fill.stops[0], 0);
                EXPECT_FLOAT_EQ(f.fill.colors[0].g, 0.6f);
            }},
        {"linear: stops 0..count, opacity as alpha, ascending positions", gradient(3), plain,
            [](const F& f) {
                ASSERT_EQ(f.fill.colorIndex.size(), 3u);
                // colorIndex is ordered by position and leads to an index into colors, so its
                // first entry is the lowest position in use, 0.3, with the red of stop 2.
                EXPECT_FLOAT_EQ(f.fill.colorIndex.begin()->first, 0.3f);
                EXPECT_FLOAT_EQ(f.fill.colors[f.fill.colorIndex.begin()->second].r, 0.75f);
                EXPECT_FLOAT_EQ(f.fill.colors[0].a, 0.5f);
                EXPECT_FLOAT_EQ(f.fill.startPoint.x, 10) << "a zero ratio leaves the points alone";
                EXPECT_FLOAT_EQ(f.fill.endPoint.y, 40);
            }},
        {"points authored at twice the size are halved", gradient(5), halfSize,
            [](const F& f) {
                EXPECT_FLOAT_EQ(f.fill.startPoint.x, 5);
                EXPECT_FLOAT_EQ(f.fill.startPoint.y, 5);
                EXPECT_FLOAT_EQ(f.fill.endPoint.x, 15);
                EXPECT_FLOAT_EQ(f.fill.endPoint.y, 10);
            }},
        {"radial: focal point at angle and distance times radius", radial, plain,
            [](const F& f) {
                // The fill stays radial here because its radius of 10 is well over a pixel.
                // endPoint carries the focal point for this fill type.
                EXPECT_EQ(f.fill.fillType, 4);
                EXPECT_FLOAT_EQ(f.fill.radius, 10);
                EXPECT_NEAR(f.fill.endPoint.x, 8, 1e-4);
                EXPECT_NEAR(f.fill.endPoint.y, 9, 1e-4);
            }},
        {"radial: a focal point on the rim moves one pixel in", fullFocal, plain,
            [](const F& f) { EXPECT_NEAR(f.fill.endPoint.x, 17, 1e-4); }},
        {"radial narrower than a pixel turns solid in the last stop's colour", thin, plain,
            [](const F& f) {
                EXPECT_EQ(f.fill.fillType, 1);
                ASSERT_EQ(f.fill.colors.size(), 1u);
                EXPECT_FLOAT_EQ(f.fill.colors[0].r, 0.25f) << "the stop at the highest position";
            }},
        {"a negative stop count records nothing", noStops, plain,
            [](const F& f) { EXPECT_TRUE(f.fill.colorIndex.empty()); }},
        {"strokes and shadows: opacity as alpha, sizes capped", edges, plain,
            [](const F& f) {
                EXPECT_EQ(f.strokes[0].size, 3);
                EXPECT_EQ(f.strokes[0].offset, 7);
                EXPECT_FLOAT_EQ(f.strokes[0].color.r, 1);
                EXPECT_FLOAT_EQ(f.strokes[0].color.a, 0.25f);
                // The second stroke was left at its defaults, and a size of 0 is what it should
                // still have.
                EXPECT_EQ(f.strokes[1].size, 0);
                EXPECT_EQ(f.dropShadow.size, 600000);
                EXPECT_FLOAT_EQ(f.dropShadow.spread, 0.3f);
                EXPECT_FLOAT_EQ(f.dropShadow.noise, 0.2f);
            }},
        {"a larger font grows positive sizes and offsets, truncated and capped", edges, bigFont,
            [](const F& f) {
                // 3 * 2.5 = 7.5 is cut to 7, and 7 * 2.5 = 17.5 to 17.
                EXPECT_EQ(f.strokes[0].size, 7);
                EXPECT_EQ(f.strokes[0].offset, 17);
                EXPECT_EQ(f.innerShadow.offset, -4);
                // 600000 * 2.5 would be 1500000, so the cap applies.
                EXPECT_EQ(f.dropShadow.size, 1000000);
            }},
        {"a smaller font does not shrink them", edges, smallFont,
            [](const F& f) {
                EXPECT_EQ(f.strokes[0].size, 3);
                EXPECT_EQ(f.strokes[0].offset, 7);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An ASSERT inside check returns from that lambda alone, so a failed case does not stop
        // the ones after it.
        c.check(StyleEffect::FrameFor(c.settings, c.around));
    }
}

} // namespace
