/*
 * Draws small pictures through the colour correction and levels effects and compares the pixels
 * with reference formulas evaluated on the CPU. A test fills a parameter record, hands it over
 * with setParam, and has the effect load it in prepareForFrame before drawSelf uses it; drawEffect
 * wraps the drawing for most tests. Helpers translate each record into the units the reference
 * formulas expect, so effect and reference start from the same numbers. Pictures hold
 * premultiplied colour, so a formula works on colour divided by alpha and multiplies by alpha
 * again at the end. Further tests cover skipped drawing, reading records back, default streams and
 * cloning.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "GradingReference.h"
#include "effects/color/ColorCorrection.h"
#include "effects/color/LevelsEffect.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;
using grading::RGB;

namespace {

class GradingStages : public EffectGLTest {
protected:
    // The picture size is assigned before the base SetUp runs, and the upload comes after it
    // because creating a GL texture needs a current context. Tests that want another size call
    // resize and upload a texture of their own.
    void SetUp() override
    {
        width = 32;
        height = 4;
        EffectGLTest::SetUp();
        input = grading::palette(width, height);
        texture = upload(input);
    }
    Picture input;
    Texture texture;
};

// Builds a record in the user-facing scale, where strength 100 is the full effect and exposure 50
// is one stop. The default white leaves the balance factors at 1.
ColorCorrection::Param correction(
    float temperature, float exposure, float contrast, float strength, ColorT<float> white = ColorT<float>(1, 1, 1, 1))
{
    ColorCorrection::Param p;
    p.color = white;
    p.temperature = temperature;
    p.exposure = exposure;
    p.contrast = contrast;
    p.strength = strength;
    return p;
}

// The shader units of a record: the reference white turned into balance factors capped at 3.
grading::Correction shaderUnits(const ColorCorrection::Param& p)
{
    grading::Correction c;
    c.temperature = p.temperature * 0.005f;
    c.exposure = p.exposure * 0.02f;
    c.contrast = p.contrast * 0.0025f;
    c.strength = p.strength / 100;
    const float white[3] = {p.color.r, p.color.g, p.color.b};
    for (int k = 0; k < 3; ++k) {
        // A zero channel is handled apart because it has no reciprocal. White 0.5 gives factor 2,
        // white 0.25 would give 4 and is held to 3, and white 2 gives 0.5, which darkens.
        c.balance[k] = white[k] == 0 ? 3.0f : std::min(1.0f / white[k], 3.0f);
    }
    return c;
}

} // namespace

TEST_F(GradingStages, IdentityCorrectionReturnsFalseAndLeavesTheDestinationUntouched)
{
    // A uniform marker that differs from the input: a clear, a copy or a blend into the target
    // would change its bytes.
    Picture marker(width, height);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            marker.set(x, y, 10, 200, 30, 255);
        }
    }
    Texture target = upload(marker);
    ColorCorrection effect(layer);
    // The white is off by about 5e-7 in red and blue, so the identity check has to allow a small
    // tolerance instead of demanding exactly 1.
    effect.setParam(correction(0, 0, 0, 100, ColorT<float>(1.0000005f, 1, 0.9999995f, 1)));
    effect.prepareForFrame(time);
    // save and restore bracket the swapped target, so the later drawEffect call finds the
    // fixture's own destination again.
    destination->save();
    destination->setTexture(target);
    EXPECT_FALSE(effect.drawSelf(texture, time));
    destination->restore();
    EXPECT_EQ(readPicture(*target).bytes, marker.bytes);
    EXPECT_FALSE(effect.drawSelf(nullptr, time));

    // The same effect object is given a new record, which shows that an identity frame does not
    // stop later frames from drawing. Exposure 50 is one stop, so each channel doubles and is
    // clamped at 1.
    effect.setParam(correction(0, 50, 0, 100));
    const Picture brighter = drawEffect(&effect, texture);
    ASSERT_EQ(brighter.width, width) << "exposure 50 is not the identity";
    EXPECT_TRUE(matches(brighter,
        grading::straight(input,
            [](RGB c) {
                return grading::clamp01(RGB{c.r * 2, c.g * 2, c.b * 2});
            }),
        2));
}

TEST_F(GradingStages, CorrectionMatchesItsFormula)
{
    struct Case {
        const char* name;
        ColorCorrection::Param param;
    };
    // Most cases move one control away from neutral, so a failure points at one term of the
    // formula. The last one combines them: temperature 0.2, exposure 0.6 stops, contrast 0.125,
    // strength 0.75 and balance factors 1.25, 1.11 and 1.
    const std::vector<Case> cases = {
        {"exposure one stop", correction(0, 50, 0, 100)},
        {"exposure minus two stops", correction(0, -100, 0, 100)},
        {"contrast 100, slope 1.4966", correction(0, 0, 100, 100)},
        {"contrast -100, slope 0.6682", correction(0, 0, -100, 100)},
        {"contrast -400, every channel 0.5", correction(0, 0, -400, 100)},
        {"white reference with a zero channel triples it", correction(0, 0, 0, 100, ColorT<float>(0, 1, 1, 1))},
        {"white reference 0.5 doubles red", correction(0, 0, 0, 100, ColorT<float>(0.5f, 1, 1, 1))},
        {"white reference above 1 darkens", correction(0, 0, 0, 100, ColorT<float>(1, 2, 1.25f, 1))},
        {"temperature 200 at kept lightness", correction(200, 0, 0, 100)},
        {"temperature -60", correction(-60, 0, 0, 100)},
        {"strength 0 keeps the picture", correction(0, 80, 60, 0)},
        {"strength 50 is the halfway mix", correction(0, 80, 60, 50)},
        {"everything at once", correction(40, 30, 50, 75, ColorT<float>(0.8f, 0.9f, 1, 1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorCorrection effect(layer);
        effect.setParam(c.param);
        const grading::Correction units = shaderUnits(c.param);
        const Picture got = drawEffect(&effect, texture);
        // The width is checked first, so a draw that yields no picture stops the test here instead
        // of producing a long pixel mismatch.
        ASSERT_EQ(got.width, width);
        EXPECT_TRUE(matches(got, grading::straight(input, [&](RGB v) { return grading::correct(v, units); }), 2));
    }
}

// Checks the contrast slope with numbers written out here, independent of grading::correct.
// Contrast pivots on 0.5: with slope 1.4966, level 64 goes to about 32.5 and level 192 to about
// 224. With slope 0 both land on 127.5, and the tolerance of 1.5 accepts either rounding.
TEST_F(GradingStages, CorrectionSlopesAndStrengthMixOnKnownPixels)
{
    Picture grey(4, 1);
    grey.set(0, 0, 64, 64, 64, 255);
    grey.set(1, 0, 192, 192, 192, 255);
    // Premultiplied grey at half alpha, followed by a fully transparent pixel, where dividing
    // colour by alpha has no defined result. Both are checked for alpha alone.
    grey.set(2, 0, 100, 100, 100, 128);
    grey.set(3, 0, 0, 0, 0, 0);
    resize(4, 1);
    Texture small = upload(grey);
    struct Case {
        float contrast;
        float slope;
    };
    for (const Case& c : {Case{100, 1.4966f}, Case{-100, 0.6682f}, Case{-400, 0.0f}}) {
        SCOPED_TRACE(c.contrast);
        ColorCorrection effect(layer);
        effect.setParam(correction(0, 0, c.contrast, 100));
        // The destination is 4 by 1 here, so the prepare and draw steps are spelled out inside the
        // callback. prepareForFrame has to come first, since it loads the record that drawSelf
        // uses.
        const Picture got = drawInto(4, 1, [&] {
            effect.prepareForFrame(time);
            return effect.drawSelf(small, time);
        });
        ASSERT_EQ(got.width, 4);
        const float lowWant = grading::clamp01((64 / 255.0f - 0.5f) * c.slope + 0.5f) * 255;
        const float highWant = grading::clamp01((192 / 255.0f - 0.5f) * c.slope + 0.5f) * 255;
        EXPECT_NEAR(got.at(0, 0)[0], lowWant, 1.5);
        EXPECT_NEAR(got.at(1, 0)[0], highWant, 1.5);
        EXPECT_EQ(got.at(2, 0)[3], 128) << "alpha passes through";
        EXPECT_EQ(got.at(3, 0)[3], 0);
    }
}

TEST_F(GradingStages, CorrectionReadsItsRecordBackThroughItsStreams)
{
    ColorCorrection effect(layer);
    const ColorCorrection::Param p = correction(12, -34, 56, 78, ColorT<float>(0.25f, 0.5f, 0.75f, 1));
    effect.setParam(p);
    // loaded() is read after prepareForFrame, which brings the values written by setParam back
    // from the streams. Distinct numbers in each field would expose two swapped streams.
    effect.prepareForFrame(TimeUnit(3.0, 30.0));
    EXPECT_EQ(effect.loaded().temperature, 12);
    EXPECT_EQ(effect.loaded().exposure, -34);
    EXPECT_EQ(effect.loaded().contrast, 56);
    EXPECT_EQ(effect.loaded().strength, 78);
    EXPECT_EQ(effect.loaded().color.g, 0.5f);
    EXPECT_FALSE(ColorCorrection::isIdentity(p));
    EXPECT_TRUE(ColorCorrection::isIdentity(correction(0, 0, 0, 100)));
    // Identity looks at the whole record: strength 1 with neutral controls does not count as
    // identity, nor does a white alpha of 0.99, although alpha is not used for the balance.
    EXPECT_FALSE(ColorCorrection::isIdentity(correction(0, 0, 0, 1)));
    EXPECT_FALSE(ColorCorrection::isIdentity(correction(0, 0, 0, 100, ColorT<float>(1, 1, 1, 0.99f))));
    EXPECT_EQ(RenderEffectManager::createEffect("JX_Color_Correction", layer), nullptr) << "built in code only";
}

namespace {

// Points are given as levels on the 0..255 scale; gamma is a plain factor with 1 as neutral.
LevelsEffect::Group group(float inBlack, float inWhite, float gamma, float outBlack, float outWhite)
{
    LevelsEffect::Group g;
    g.inputBlack = inBlack;
    g.inputWhite = inWhite;
    g.gamma = gamma;
    g.outputBlack = outBlack;
    g.outputWhite = outWhite;
    return g;
}

// The result is filled by position, so the order here must follow the field order of
// grading::LevelGroup.
grading::LevelGroup reference(const LevelsEffect::Group& g)
{
    return {g.inputBlack, g.inputWhite, g.gamma, g.outputBlack, g.outputWhite};
}

// Every level 0..255 on red, the reversed ramp on green, alpha falling from 255 to 129 along the rows.
Picture levelRamp()
{
    Picture p(256, 2);
    for (int x = 0; x < 256; ++x) {
        p.set(x, 0, x, 255 - x, (x * 3) % 256, 255);
        // Alpha falls to 255 - 127 = 128 at x = 255 and never reaches 0, so the formulas can
        // divide by it. At x = 200 alpha is 155 and red is 200 * 155 / 255 = 121 after truncation.
        const int a = 255 - x / 2;
        p.set(x, 1, x * a / 255, (255 - x) * a / 255, 0, a);
    }
    return p;
}

} // namespace

TEST_F(GradingStages, LevelsMatchTheirFormulaPerChannelAndMaster)
{
    resize(256, 2);
    const Picture ramp = levelRamp();
    Texture rampTexture = upload(ramp);
    const LevelsEffect::Group identity;
    struct Case {
        const char* name;
        LevelsEffect::Param param;
        // Equal points multiply by 255, so only the opaque row is exact enough to compare.
        bool opaqueRowOnly = false;
    };
    // Groups are placed by index: 0 is the master, 1 to 3 are red, green and blue, and 4 is alpha.
    // Groups left out keep their defaults, so a list may be short but must not exceed the array.
    const auto param = [&](std::vector<LevelsEffect::Group> groups, bool clipBlack, bool clipWhite) {
        LevelsEffect::Param p;
        for (size_t i = 0; i < groups.size(); ++i) {
            p.groups[i] = groups[i];
        }
        p.clipBlack = clipBlack;
        p.clipWhite = clipWhite;
        return p;
    };
    const std::vector<Case> cases = {
        {"defaults", param({}, true, true)},
        {"input 100..200 clipped", param({group(100, 200, 1, 0, 255)}, true, true)},
        {"output black 50 with clip black", param({group(100, 200, 1, 50, 255)}, true, true)},
        {"output black 50 without clip black", param({group(100, 200, 1, 50, 255)}, false, true)},
        {"equal black and white points", param({group(128, 128, 1, 0, 255)}, true, true), true},
        {"equal points unclipped", param({group(128, 128, 1, 0, 255)}, false, false), true},
        {"inverted output", param({group(0, 255, 1, 255, 0)}, true, true)},
        {"inverted output, clipped, narrow input", param({group(60, 180, 1, 255, 0)}, true, true)},
        {"inverted output unclipped", param({group(60, 180, 1, 255, 0)}, false, false)},
        {"master gamma 2", param({group(0, 255, 2, 0, 255)}, true, true)},
        {"master gamma 0.5", param({group(0, 255, 0.5f, 0, 255)}, true, true)},
        {"red, green and blue groups of their own",
            param({identity, group(20, 220, 1.5f, 10, 240), group(0, 128, 1, 0, 255), group(50, 255, 0.7f, 40, 200)},
                true, true)},
        {"master then red", param({group(30, 230, 1, 0, 255), group(0, 255, 1, 100, 155)}, true, true)},
        {"alpha output white 128",
            param({identity, identity, identity, identity, group(0, 255, 1, 0, 128)}, true, true)},
        {"alpha input range", param({identity, identity, identity, identity, group(140, 250, 1, 0, 255)}, true, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelsEffect effect(layer);
        effect.setParam(c.param);
        const Picture got = drawEffect(&effect, rampTexture);
        ASSERT_EQ(got.width, 256);
        const LevelsEffect::Param& p = c.param;
        const Expected formula = [&](int x, int y, float out[4]) {
            // Skipped pixels are given the drawn value itself, which makes them match whatever was
            // drawn. On the translucent row the 8-bit premultiplied colour is already rounded, and
            // a slope of 255 would blow that error up to whole levels.
            if (c.opaqueRowOnly && y > 0) {
                for (int k = 0; k < 4; ++k) {
                    out[k] = got.channel(x, y, k);
                }
                return;
            }
            const float a = ramp.channel(x, y, 3);
            float rgb[3];
            for (int k = 0; k < 3; ++k) {
                const float v = ramp.channel(x, y, k) / a;
                // The master group is applied first and the channel's own group to its result. In
                // the "master then red" case, level 130 becomes 0.5 through 30..230 and then 127.5
                // through the output range 100..155.
                rgb[k] = grading::level(grading::level(v, reference(p.groups[0]), p.clipBlack, p.clipWhite),
                    reference(p.groups[k + 1]), p.clipBlack, p.clipWhite);
            }
            // Alpha passes through its own group and skips the master. The graded colour is
            // multiplied by this new alpha, not by the old one.
            const float alpha = grading::level(a, reference(p.groups[4]), p.clipBlack, p.clipWhite);
            for (int k = 0; k < 3; ++k) {
                out[k] = rgb[k] * alpha;
            }
            out[3] = alpha;
        };
        EXPECT_TRUE(matches(got, formula, 2));
    }
}

TEST_F(GradingStages, LevelsKnownValues)
{
    resize(256, 2);
    const Picture ramp = levelRamp();
    Texture rampTexture = upload(ramp);
    // Row 0 is opaque and its red equals the column number, so the column read is the input level.
    // A failed draw returns -1, which none of the expectations below accept.
    const auto redAt = [&](const LevelsEffect::Param& p, int level) {
        LevelsEffect effect(layer);
        effect.setParam(p);
        const Picture got = drawEffect(&effect, rampTexture);
        return got.width == 256 ? int(got.at(level, 0)[0]) : -1;
    };
    LevelsEffect::Param p;
    // One record is changed step by step below, so clipBlack stays false for every check after it
    // is switched off.
    p.clipBlack = p.clipWhite = true;
    p.groups[0] = group(100, 200, 1, 50, 255);
    EXPECT_NEAR(redAt(p, 0), 50, 1) << "clip black lifts 0 to the output black";
    p.clipBlack = false;
    // Level 0 lies one full input range below 100, giving 50 - 205 = -155, which is stored as 0.
    EXPECT_EQ(redAt(p, 0), 0) << "unclipped, -1 lands below the output black";
    p.groups[0] = group(128, 128, 1, 0, 255);
    EXPECT_EQ(redAt(p, 128), 0);
    // Level 129 is 1/255 above the black point; multiplied by 255 that reaches full white, while
    // 128 stays at 0.
    EXPECT_NEAR(redAt(p, 129), 255, 1) << "the sampled level is amplified 255 times";
    p.groups[0] = group(0, 255, 2, 0, 255);
    EXPECT_NEAR(redAt(p, 128), std::sqrt(128 / 255.0) * 255, 1) << "gamma 2 lifts mid grey to about 0.707";
}

TEST_F(GradingStages, LevelsStreamsDefaultToAnUnchangedCopyAndCloneCopiesThem)
{
    // createEffect hands over ownership, so the result goes straight into a unique_ptr. The cast
    // also proves that the name maps to this class.
    std::unique_ptr<RenderEffect> created(RenderEffectManager::createEffect("JX_Levels", layer));
    auto* effect = dynamic_cast<LevelsEffect*>(created.get());
    ASSERT_TRUE(effect);
    const Picture same = drawEffect(effect, texture);
    ASSERT_EQ(same.width, width) << "no identity shortcut: defaults still draw";
    EXPECT_TRUE(matches(same, grading::straight(input, [](RGB c) { return c; }), 2));
    EXPECT_TRUE(effect->loaded().clipBlack);

    // The change is made on the stream before cloning. The clone must carry it in its own streams
    // and shows it in loaded() after its first prepareForFrame.
    effect->rootStream()->getKeyframeStreamByMatchName("JX_Levels-0012")->setDefaultValue(PropertyValue(2.0));
    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(effect, layer));
    auto* copy = dynamic_cast<LevelsEffect*>(clone.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->loaded().groups[1].gamma, 1.0f) << "a clone starts from the constructor values";
    copy->prepareForFrame(time);
    EXPECT_EQ(copy->loaded().groups[1].gamma, 2.0f) << "R Input Gamma";
    EXPECT_FALSE(effect->drawSelf(nullptr, time));
}
