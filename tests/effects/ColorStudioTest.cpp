/*
 * Checks a colour effect made of five switchable sections by comparing its picture, byte for byte,
 * with the same stages drawn one after another outside it. Sections holds one set of values and
 * hands it out twice: apply writes it to the studio's numbered streams, and stage puts it straight
 * into a separate effect. Both results must therefore agree, or the studio has read a wrong stream
 * or run its stages in a wrong order. The Studio fixture supplies a small palette picture and a
 * way to draw one stage into a texture that feeds the next. The other tests cover skipped
 * sections, reuse of stage objects, clones, stream values of an unexpected kind and a missing
 * destination.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "EffectTestFixture.h"
#include "GradingReference.h"
#include "effects/color/ColorStudio.h"
#include "properties/ColorCurveProperty.h"
#include "properties/ColorWheelProperty.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// Pads the number to four digits, so 2 gives JX_Color_Studio-0002, the form in which the streams
// are looked up.
std::string id(int number)
{
    char text[32];
    std::snprintf(text, sizeof text, "JX_Color_Studio-%04d", number);
    return text;
}

// Changes the default value of one numbered stream. The ASSERT leaves only this helper when the
// number is unknown: it records the failure and avoids the null stream, but the calling test runs
// on.
void set(RenderEffect& effect, int number, const PropertyValue& value)
{
    std::shared_ptr<KeyframeStream> stream = effect.rootStream()->getKeyframeStreamByMatchName(id(number));
    ASSERT_TRUE(stream) << number;
    stream->setDefaultValue(value);
}

PropertyValue num(double v)
{
    return PropertyValue(v, PropertyValue::kOneD);
}

// One section's studio streams and the record its stage receives.
struct Sections {
    // These records are the single source of the numbers: a value changed here reaches both apply
    // and stage, while a field that apply does not write must already agree with the studio's own.
    ColorCorrection::Param correction;
    ColorCurveEffect::Param curves;
    LevelsEffect::Param levels;
    ColorizeEffect::Param hue;
    ColorWheelEffect::Param wheels;

    // The values are far enough from neutral for each section, on its own, to change the palette
    // picture, which one of the tests requires.
    Sections()
    {
        correction.color = ColorT<float>(0.9f, 1, 0.8f, 1);
        correction.temperature = 30;
        correction.exposure = 40;
        correction.contrast = 30;
        correction.strength = 70;
        // Both curves fall as the input rises, so this section partly inverts its channels. The
        // curves not named here stay as Param constructs them.
        curves.curves.curves[0] = {{{0, 0.95}, {0.5, 0.45}, {1, 0.05}}};
        curves.curves.curves[2] = {{{0, 1}, {0.3, 0.5}, {1, 0}}};
        curves.intensity = 80;
        // Each row is input black, input white, gamma, output black, output white. Rows 1 and 4
        // are neutral, so a group written to its neighbour's streams shows up in the picture.
        const float groups[5][5] = {{10, 240, 1.2f, 5, 250}, {0, 255, 1, 0, 255}, {20, 200, 0.8f, 0, 255},
            {0, 255, 1.5f, 30, 230}, {0, 255, 1, 0, 255}};
        for (int g = 0; g < 5; ++g) {
            levels.groups[g] = {groups[g][0], groups[g][1], groups[g][2], groups[g][3], groups[g][4]};
        }
        for (int i = 0; i < ColorizeEffect::kEntries; ++i) {
            // Entry 0 is the master and gets hue 30; the others get 5, 10, 15 and so on, so that
            // no two neighbours share a hue.
            hue.hue[i] = i == 0 ? 30.0f : 5.0f * i;
            hue.saturation[i] = i == 1 ? -50.0f : 10.0f;
            hue.lightness[i] = i == 4 ? -20.0f : 0.0f;
        }
        // apply has no stream for the colorize fields, so the byte comparison relies on the
        // studio's own stage having colorize off as well.
        hue.colorize = false;
        hue.colorizeHue = 0;
        hue.colorizeSaturation = 25;
        hue.colorizeLightness = 0;
        wheels.liftOffset = 5;
        wheels.gammaOffset = 10;
        wheels.gainOffset = -10;
        // The numbers form pairs of an angle in radians and a strength.
        const float data[6] = {0.5f, 0.3f, 2.0f, 0.2f, -1.0f, 0.4f};
        for (int i = 0; i < 6; ++i) {
            wheels.wheels.values[i] = data[i];
        }
    }

    // Switches section s (0..4) on in the studio and writes its streams.
    void apply(RenderEffect& studio, int s) const
    {
        // Stream numbers of the on/off switches, indexed by section.
        const int switches[] = {2, 12, 20, 61, 105};
        set(studio, switches[s], num(1));
        switch (s) {
        case 0:
            set(studio, 4, PropertyValue(correction.color));
            set(studio, 5, num(correction.temperature));
            set(studio, 6, num(correction.exposure));
            set(studio, 7, num(correction.contrast));
            set(studio, 8, num(correction.strength));
            break;
        case 1:
            set(studio, 14, ColorCurveProperty(curves.curves));
            set(studio, 17, num(curves.intensity));
            break;
        case 2:
            // Groups start seven numbers apart and use the first five: group 0 fills 25 to 29 and
            // group 1 fills 32 to 36. Gamma of group 0 is thus 25 + 0 * 7 + 2 = 27.
            for (int g = 0; g < 5; ++g) {
                const LevelsEffect::Group& v = levels.groups[g];
                const float values[] = {v.inputBlack, v.inputWhite, v.gamma, v.outputBlack, v.outputWhite};
                for (int k = 0; k < 5; ++k) {
                    set(studio, 25 + g * 7 + k, num(values[k]));
                }
            }
            break;
        case 3:
            // Entries start five numbers apart and use three of them: entry 0 has 64, 65 and 66,
            // entry 1 has 69, 70 and 71.
            for (int i = 0; i < ColorizeEffect::kEntries; ++i) {
                set(studio, 64 + 5 * i, num(hue.hue[i]));
                set(studio, 65 + 5 * i, num(hue.saturation[i]));
                set(studio, 66 + 5 * i, num(hue.lightness[i]));
            }
            break;
        // Section 4, and also whatever number lies outside 0 to 3; stage falls back in the same
        // way, so the two stay in step.
        default:
            set(studio, 106, ColorWheelProperty(wheels.wheels));
            set(studio, 107, num(wheels.liftOffset));
            set(studio, 108, num(wheels.gammaOffset));
            set(studio, 109, num(wheels.gainOffset));
            break;
        }
    }

    // The stage of section s, fed its record as the studio feeds it.
    std::unique_ptr<RenderEffect> stage(RenderLayer* layer, int s) const
    {
        // Each call builds a new effect that the caller owns. Its values come through setParam, so
        // no studio stream is involved in the expected picture.
        switch (s) {
        case 0: {
            auto* e = new ColorCorrection(layer);
            e->setParam(correction);
            return std::unique_ptr<RenderEffect>(e);
        }
        case 1: {
            auto* e = new ColorCurveEffect(layer);
            e->setParam(curves);
            return std::unique_ptr<RenderEffect>(e);
        }
        case 2: {
            auto* e = new LevelsEffect(layer);
            e->setParam(levels);
            return std::unique_ptr<RenderEffect>(e);
        }
        case 3: {
            auto* e = new ColorizeEffect(layer);
            e->setParam(hue);
            return std::unique_ptr<RenderEffect>(e);
        }
        default: {
            auto* e = new ColorWheelEffect(layer);
            e->setParam(wheels);
            return std::unique_ptr<RenderEffect>(e);
        }
        }
    }
};

// Fixture with a 48 by 4 palette picture, kept both as bytes for comparison and as the uploaded
// texture that the effects read.
class Studio : public EffectGLTest {
protected:
    void SetUp() override
    {
        // The size is set first so that the base SetUp, the palette and the upload all work with
        // the same one.
        width = 48;
        height = 4;
        EffectGLTest::SetUp();
        input = grading::palette(width, height);
        texture = upload(input);
    }
    // The stage drawn into a fresh pooled texture, as a studio stage that is not the last.
    Texture drawStage(RenderEffect& stage, const Texture& from)
    {
        Texture target = settings->textureManager()->generateTexture(width, height);
        // The shared destination is pointed at the new texture for one draw only. Without the
        // restore, a later drawEffect would start from the wrong target.
        destination->save();
        destination->setTexture(target);
        // EXPECT and not ASSERT, because a googletest ASSERT returns without a value and cannot
        // stand in a function that returns a Texture.
        EXPECT_TRUE(stage.draw(from, time));
        destination->restore();
        return target;
    }
    Picture input;
    Texture texture;
};

} // namespace

// A picture of width 0 is how drawEffect reports that nothing was drawn.
TEST_F(Studio, NoSectionOrOnlyAnIdentityCorrectionDrawsNothing)
{
    std::unique_ptr<RenderEffect> studio(RenderEffectManager::createEffect("JX_Color_Studio", layer));
    ASSERT_TRUE(dynamic_cast<ColorStudio*>(studio.get()));
    EXPECT_EQ(drawEffect(studio.get(), texture).width, 0) << "all switches off";

    set(*studio, 2, num(1));
    // Only the switch has been set, so the strength still has its default. The stage must run, yet
    // its result may differ from the input only within the margin of 2.
    const Picture onePercent = drawEffect(studio.get(), texture);
    ASSERT_EQ(onePercent.width, width) << "strength 1 is not the identity";
    EXPECT_TRUE(matches(onePercent, grading::straight(input, [](grading::RGB c) { return c; }), 2));

    set(*studio, 8, num(100));
    EXPECT_EQ(drawEffect(studio.get(), texture).width, 0) << "a neutral correction at strength 100 is skipped";
    // The list describes the latest preparation, here the one made by the draw just above.
    EXPECT_TRUE(static_cast<ColorStudio*>(studio.get())->activeStages().empty());
    EXPECT_FALSE(studio->drawSelf(nullptr, time));
}

// Compares exact bytes, with no margin, because studio and single stage are expected to do the
// same arithmetic on the same texture.
TEST_F(Studio, EachSectionAloneEqualsItsStage)
{
    const Sections sections;
    const char* const names[] = {"basic correction", "curves", "levels", "hue and saturation", "colour wheels"};
    for (int s = 0; s < 5; ++s) {
        SCOPED_TRACE(names[s]);
        ColorStudio studio(layer);
        sections.apply(studio, s);
        const Picture got = drawEffect(&studio, texture);
        ASSERT_EQ(got.width, width);
        ASSERT_EQ(studio.activeStages().size(), 1u);
        std::unique_ptr<RenderEffect> stage = sections.stage(layer, s);
        const Picture want = drawEffect(stage.get(), texture);
        ASSERT_EQ(want.width, width);
        EXPECT_EQ(got.bytes, want.bytes);
        // Without this check the equality above would also hold if both effects merely passed the
        // input through.
        EXPECT_NE(got.bytes, input.bytes) << "the section changes the picture";
    }
}

TEST_F(Studio, AllSectionsEqualTheStagesAppliedInOrder)
{
    const Sections sections;
    ColorStudio studio(layer);
    for (int s = 0; s < 5; ++s) {
        sections.apply(studio, s);
    }
    const Picture got = drawEffect(&studio, texture);
    ASSERT_EQ(got.width, width);
    const std::vector<RenderEffect*>& active = studio.activeStages();
    // Must stop the test on a wrong count, since the lines below index up to 4.
    ASSERT_EQ(active.size(), 5u);
    EXPECT_TRUE(dynamic_cast<ColorCorrection*>(active[0]));
    EXPECT_TRUE(dynamic_cast<ColorCurveEffect*>(active[1]));
    EXPECT_TRUE(dynamic_cast<LevelsEffect*>(active[2]));
    EXPECT_TRUE(dynamic_cast<ColorizeEffect*>(active[3]));
    EXPECT_TRUE(dynamic_cast<ColorWheelEffect*>(active[4]));

    std::vector<std::unique_ptr<RenderEffect>> stages;
    // Carries the picture from stage to stage: the first four draw into textures, and the last
    // goes through drawEffect, which returns the bytes to compare.
    Texture current = texture;
    for (int s = 0; s < 4; ++s) {
        stages.push_back(sections.stage(layer, s));
        current = drawStage(*stages.back(), current);
    }
    std::unique_ptr<RenderEffect> last = sections.stage(layer, 4);
    const Picture want = drawEffect(last.get(), current);
    ASSERT_EQ(want.width, width);
    EXPECT_EQ(got.bytes, want.bytes);
}

// The record is not const here because the test changes a value in it while the section is off.
TEST_F(Studio, SectionSwitchedOffAndOnReusesItsStageWithCurrentValues)
{
    Sections sections;
    ColorStudio studio(layer);
    sections.apply(studio, 2);
    sections.apply(studio, 4);
    ASSERT_EQ(drawEffect(&studio, texture).width, width);
    ASSERT_EQ(studio.activeStages().size(), 2u);
    // Kept only to compare addresses later; it is not dereferenced after the section goes off.
    RenderEffect* levels = studio.activeStages()[0];

    set(studio, 20, num(0));
    ASSERT_EQ(drawEffect(&studio, texture).width, width);
    ASSERT_EQ(studio.activeStages().size(), 1u);

    // The record and stream 27 must change together, as the expected picture is built from the
    // record and the studio reads the stream.
    sections.levels.groups[0].gamma = 2.5f;
    set(studio, 20, num(1));
    set(studio, 27, num(2.5));
    const Picture got = drawEffect(&studio, texture);
    ASSERT_EQ(studio.activeStages().size(), 2u);
    EXPECT_EQ(studio.activeStages()[0], levels) << "the stage object is reused";
    std::unique_ptr<RenderEffect> first = sections.stage(layer, 2), second = sections.stage(layer, 4);
    EXPECT_EQ(got.bytes, drawEffect(second.get(), drawStage(*first, texture)).bytes);
}

TEST_F(Studio, CloneDrawsTheSamePicture)
{
    const Sections sections;
    ColorStudio studio(layer);
    for (int s = 0; s < 5; ++s) {
        sections.apply(studio, s);
    }
    // Cloned before the first draw, so the clone has to get its picture from the stream values and
    // cannot lean on stages the source has already prepared.
    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(&studio, layer));
    ASSERT_TRUE(dynamic_cast<ColorStudio*>(clone.get()));
    const Picture original = drawEffect(&studio, texture);
    const Picture copy = drawEffect(clone.get(), texture);
    ASSERT_EQ(copy.width, width);
    EXPECT_EQ(copy.bytes, original.bytes);
}

TEST_F(Studio, CurveOrWheelValueOfAnotherKindKeepsTheLastRecord)
{
    const Sections sections;
    ColorStudio studio(layer);
    sections.apply(studio, 1);
    sections.apply(studio, 4);
    const Picture before = drawEffect(&studio, texture);
    ASSERT_EQ(before.width, width);
    set(studio, 14, num(3));
    set(studio, 106, num(3));
    // Comes between the change and the second draw so that the streams are looked at again;
    // otherwise equal bytes could simply come from a frame still prepared.
    studio.unprepare();
    const Picture after = drawEffect(&studio, texture);
    EXPECT_EQ(after.bytes, before.bytes);
}

TEST_F(Studio, NoCurrentDestinationDrawsNothing)
{
    const Sections sections;
    ColorStudio studio(layer);
    sections.apply(studio, 0);
    sections.apply(studio, 2);
    // drawSelf is called directly below, so the preparation that fills the stage list has to be
    // done by hand.
    studio.prepareForFrame(time);
    ASSERT_EQ(studio.activeStages().size(), 2u);
    settings->frameBufferManager()->popDestination();
    EXPECT_FALSE(studio.drawSelf(texture, time));
    // Puts the destination back so that the fixture's stack is as it was before the test.
    settings->frameBufferManager()->pushDestination(destination);
}

TEST_F(Studio, EveryStageCloneDrawsWhatItsSourceDraws)
{
    const Sections sections;
    const char* const names[] = {"basic correction", "curves", "levels", "hue and saturation", "colour wheels"};
    for (int s = 0; s < 5; ++s) {
        SCOPED_TRACE(names[s]);
        std::unique_ptr<RenderEffect> stage = sections.stage(layer, s);
        std::unique_ptr<RenderEffect> clone;
        // The correction stage is copied with its copy constructor, the other four through the
        // manager. Either way the copy is made before the source has drawn, so it must carry the
        // values given to setParam.
        if (auto* correction = dynamic_cast<ColorCorrection*>(stage.get())) {
            clone.reset(new ColorCorrection(*correction));
        } else {
            clone.reset(RenderEffectManager::cloneEffect(stage.get(), layer));
        }
        ASSERT_TRUE(clone);
        // typeid on the dereferenced pointers compares the dynamic types, so a clone of a mere
        // base class fails here even if it draws.
        EXPECT_EQ(typeid(*clone), typeid(*stage));
        const Picture original = drawEffect(stage.get(), texture);
        ASSERT_EQ(original.width, width);
        EXPECT_EQ(drawEffect(clone.get(), texture).bytes, original.bytes);
    }
}
