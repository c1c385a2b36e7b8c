/*
 * Draws the flat neon effect over a white disc and reads single pixels along the row through its
 * middle, where the distance from the disc's edge is easy to work out. A shared set-up turns the
 * look into hard, separate strokes of pure red, green and blue, so that one pixel tells which
 * stroke lies there. The tests then vary count, start, end, side and compositing on top of it.
 * Those about quality and reach keep the defaults instead and ask the effect about its distance
 * field after drawing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/blur/DistanceField.h"
#include "effects/blur/NeonEffect.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

constexpr int kSide = 128;

std::string id(int number)
{
    return numberedStreamName("JX_Neon", number);
}

void setNumber(RenderEffect& effect, int number, double value)
{
    setNumberStream(effect, id(number), value);
}

// Colours are numbered from 1, so colour 1 is stream 14; stream 13 itself holds the colour count.
void setColor(RenderEffect& effect, int n, float r, float g, float b)
{
    effect.rootStream()
        ->getKeyframeStreamByMatchName(id(13 + n))
        ->setDefaultValue(PropertyValue(ColorT<float>(r, g, b, 1)));
}

// The input: an opaque white disc of radius 8 in the middle; its last pixel on row 64 is x = 71.
class Neon : public WhiteDiscGLTest {
protected:
    Neon()
        : WhiteDiscGLTest(kSide, 8.0f)
    {
    }

    // Strokes alone, sharp: full-resolution field, no smoothing and no glow; strokes 4 pixels wide.
    void plain(NeonEffect& effect)
    {
        setNumber(effect, 32, 1);
        setNumber(effect, 30, 0);
        setNumber(effect, 26, 0);
        setNumber(effect, 25, 0);
        setNumber(effect, 5, 4);
        setNumber(effect, 31, 1);
        setColor(effect, 1, 1, 0, 0);
        setColor(effect, 2, 0, 1, 0);
        setColor(effect, 3, 0, 0, 1);
    }
};

TEST_F(Neon, CycledColoursFollowTheStrokesOutwards)
{
    NeonEffect effect(layer);
    plain(effect);
    // Five strokes from 2 to 42 are spaced (42 - 2) / (5 - 1) = 10 apart. With three colours in
    // use, stroke 3 starts again at the first.
    setNumber(effect, 2, 5);
    setNumber(effect, 3, 2);
    setNumber(effect, 4, 42);
    const Picture out = drawEffect(&effect, input);
    ASSERT_EQ(out.width, kSide);
    // Strokes from 2, 12, 22, 32 and 42 pixels from the edge, each 4 wide; sampled 3 pixels in.
    const int expected[5] = {0, 1, 2, 0, 1};
    for (int i = 0; i < 5; ++i) {
        const uint8_t* p = out.at(71 + 5 + 10 * i, 64);
        EXPECT_GT(p[expected[i]], 200) << "stroke " << i;
        EXPECT_GT(p[3], 200) << "stroke " << i;
        // The next channel must be exactly 0, which holds only for an unmixed colour.
        EXPECT_EQ(p[(expected[i] + 1) % 3], 0) << "stroke " << i;
    }
    EXPECT_EQ(out.at(71 + 8, 64)[3], 0) << "between strokes";
    EXPECT_EQ(out.at(64, 64)[3], 0) << "strokes only: the shape itself is not drawn";
}

TEST_F(Neon, OneStrokeLiesAtTheStartAndVisibilityZeroHidesAll)
{
    NeonEffect one(layer);
    plain(one);
    // With one stroke there is no spacing to divide the range by, so it must lie at the start: it
    // covers 10 to 14 pixels from the edge.
    setNumber(one, 2, 1);
    setNumber(one, 3, 10);
    setNumber(one, 4, 40);
    Picture out = drawEffect(&one, input);
    EXPECT_GT(out.at(71 + 13, 64)[0], 200);
    EXPECT_EQ(out.at(71 + 31, 64)[3], 0);
    for (int direction : {1, 2, 3}) {
        NeonEffect hidden(layer);
        plain(hidden);
        setNumber(hidden, 6, direction);
        setNumber(hidden, 8, 0);
        out = drawEffect(&hidden, input);
        ASSERT_EQ(out.width, kSide);
        // Starts at the fourth byte and steps by four, so it visits the alpha of each pixel.
        for (size_t i = 3; i < out.bytes.size(); i += 4) {
            ASSERT_EQ(out.bytes[i], 0) << "direction " << direction;
        }
    }
}

TEST_F(Neon, InnerSideDrawsInsideTheShapeAndCompositeKeepsTheLayer)
{
    NeonEffect effect(layer);
    plain(effect);
    setNumber(effect, 1, 1);
    setNumber(effect, 2, 1);
    setNumber(effect, 3, 2);
    setNumber(effect, 4, 6);
    Picture out = drawEffect(&effect, input);
    // The stroke now runs inwards from 2 to 6 pixels inside the edge; the pixel outside must stay
    // empty.
    EXPECT_GT(out.at(71 - 4, 64)[0], 200);
    EXPECT_EQ(out.at(71 + 3, 64)[3], 0);
    NeonEffect blended(layer);
    plain(blended);
    setNumber(blended, 31, 2);
    setNumber(blended, 2, 1);
    setNumber(blended, 3, 4);
    setNumber(blended, 4, 20);
    out = drawEffect(&blended, input);
    // In this mode the white disc remains under the strokes, so its centre keeps full colour and
    // alpha.
    EXPECT_EQ(out.at(64, 64)[0], 255);
    EXPECT_EQ(out.at(64, 64)[3], 255);
    EXPECT_GT(out.at(71 + 7, 64)[0], 200);
}

TEST_F(Neon, ColourCountsOutsideOneToEightAreClamped)
{
    struct Case {
        int count;
        int loaded;
    };
    for (const Case& c : {Case{20, 8}, Case{9, 8}, Case{0, 1}, Case{-4, 1}, Case{5, 5}}) {
        NeonEffect effect(layer);
        plain(effect);
        setNumber(effect, 13, c.count);
        const Picture out = drawEffect(&effect, input);
        // Read after drawing, because the count is loaded and limited while the effect prepares
        // its frame.
        EXPECT_EQ(effect.colorCount(), c.loaded) << c.count;
        EXPECT_EQ(out.width, kSide) << c.count;
    }
}

TEST_F(Neon, StartBeyondEndMovesToTheEndAndQualityBelowOneUsesTheFullMap)
{
    NeonEffect effect(layer);
    setNumber(effect, 3, 80);
    setNumber(effect, 4, 30);
    setNumber(effect, 32, 0);
    const Picture out = drawEffect(&effect, input);
    // The start yields to the end: 80 becomes 30 and the end is untouched.
    EXPECT_FLOAT_EQ(effect.startDistance(), 30);
    EXPECT_FLOAT_EQ(effect.endDistance(), 30);
    ASSERT_EQ(out.width, kSide);
    ASSERT_TRUE(effect.distanceField());
    EXPECT_EQ(effect.distanceField()->mapSize().x, kSide);
    // Reach 30 + 10 + 50 = 90 pixels at step 1.
    EXPECT_EQ(effect.levels(), 7);
}

TEST_F(Neon, DefaultQualityComputesTheFieldAtAQuarter)
{
    NeonEffect effect(layer);
    const Picture out = drawEffect(&effect, input);
    ASSERT_EQ(out.width, kSide);
    EXPECT_EQ(effect.distanceField()->mapSize().x, kSide / 4);
    // The field is 32 pixels wide, so the pass count has to take the step of 4 into account as
    // well as the reach.
    EXPECT_EQ(effect.levels(), CalculateJumpFloodIteration(160, 4));
}

TEST_F(Neon, CloneDrawsTheSameStrokes)
{
    NeonEffect source(layer);
    plain(source);
    const Picture first = drawEffect(&source, input);
    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(&source, layer));
    ASSERT_TRUE(dynamic_cast<NeonEffect*>(clone.get()));
    // Comparing all bytes covers every setting that affects this picture, without listing them.
    EXPECT_EQ(drawEffect(clone.get(), input).bytes, first.bytes);
    EXPECT_FALSE(source.drawSelf(nullptr, time));
}

} // namespace
