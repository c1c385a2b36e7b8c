/*
 * Checks TransitionKit in two ways. The first tests call its static noise and ramp functions
 * directly, with numbers worked out by hand and no GL. The others draw a picture of four coloured
 * quadrants through an effect built by kit(), then probe single pixels to see which layer, tile or
 * mirrored copy landed there. Positions are counted from the top left in the tests, while Picture
 * rows start at the bottom, so the helpers convert between the two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "effects/stylize/TransitionKit.h"
#include "media/AVSourceTable.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

TEST(TransitionKitNoise, StepsReadTheDigitTable)
{
    struct Case {
        unsigned int step;
        int count;
        int index;
        float expected;
    };
    // n = step x count + index, read as degrees: sin(n) x 10000 picks six digits of pi.
    const Case cases[] = {{0, 1, 0, -0.371682f}, {1, 1, 0, -0.77889f}, {90, 1, 0, 0.713344f}, {180, 1, 0, -0.371682f},
        {270, 1, 0, -0.371682f}, {360, 1, 0, -0.371682f}, {45, 2, 0, 0.713344f}, {0, 2, 1, -0.77889f},
        {30, 3, 0, 0.713344f}};
    for (const Case& c : cases) {
        std::vector<float> values(static_cast<size_t>(c.count));
        TransitionKit::GetDstValueForIndex(c.step, values.data(), c.count, 1.0f);
        EXPECT_NEAR(values[static_cast<size_t>(c.index)], c.expected, 1e-5f)
            << "step " << c.step << " count " << c.count << " index " << c.index;
    }
    float scaled = 0.0f;
    // -0.77889 x 20 = -15.5778.
    TransitionKit::GetDstValueForIndex(1, &scaled, 1, 20.0f);
    EXPECT_NEAR(scaled, -15.5778f, 1e-3f) << "the amplitude scales the value";
    float untouched = 7.0f;
    // A count of 0 must write nothing, so the 7 survives.
    TransitionKit::GetDstValueForIndex(1, &untouched, 0, 1.0f);
    EXPECT_EQ(untouched, 7.0f);
}

TEST(TransitionKitNoise, WiggleOverTimeInterpolatesBetweenSteps)
{
    float a = 0.0f;
    float b = 0.0f;
    TransitionKit::GetDstValueForIndex(2, &a, 1, 1.0f);
    TransitionKit::GetDstValueForIndex(3, &b, 1, 1.0f);
    float at = 0.0f;
    // The position is time x frequency, here 1.25 x 2 = 2.5, so both neighbouring steps weigh one
    // half. At 1.5 it is exactly 3 and step 3 alone remains.
    TransitionKit::GetResultForFrame(1.25f, &at, 1, 1.0f, 2.0f);
    EXPECT_NEAR(at, a * 0.5f + b * 0.5f, 1e-6f) << "x = 2.5: halfway between steps 2 and 3";
    TransitionKit::GetResultForFrame(1.5f, &at, 1, 1.0f, 2.0f);
    EXPECT_NEAR(at, b, 1e-6f) << "a whole step";
    TransitionKit::GetResultForFrame(3.0f, &at, 1, 1.0f, 0.0f);
    EXPECT_NEAR(at, -0.371682f, 1e-5f) << "frequency 0 stays at step 0";

    struct Ramp {
        float progress;
        int mode;
        float expected;
    };
    // Mode 0 goes up and back down, 1 - |2p - 1|: 0.25 gives 0.5, the peak of 1 is at 0.5, and 1
    // returns to 0. Modes -1 and 1 pass the progress through.
    const Ramp ramps[] = {{0, 0, 0}, {0.5f, 0, 1}, {1, 0, 0}, {0.25f, 0, 0.5f}, {0.25f, -1, 0.25f}, {0.7f, 1, 0.7f}};
    for (const Ramp& r : ramps) {
        EXPECT_FLOAT_EQ(TransitionKit::ActionProgress(r.progress, r.mode), r.expected) << r.progress << " " << r.mode;
    }
}

struct Rgb {
    int r, g, b;
};
// Indexed by row from the top, then by column, so [1][0] is the blue bottom-left. Two colours
// differ by 190 in at least one channel, far beyond the tolerance of 3 in at().
const Rgb kQuadrants[2][2] = {{{220, 30, 30}, {30, 220, 30}}, {{30, 30, 220}, {220, 220, 30}}};

// Four solid quadrants (top-left, top-right / bottom-left, bottom-right from the top).
Picture quadrants(int w, int h)
{
    Picture p(w, h);
    for (int top = 0; top < h; ++top) {
        for (int x = 0; x < w; ++x) {
            const Rgb c = kQuadrants[top < h / 2 ? 0 : 1][x < w / 2 ? 0 : 1];
            // Turns a row counted from the top into a GL row: with h = 20, top row 0 is stored at
            // y = 19.
            p.set(x, h - 1 - top, c.r, c.g, c.b, 255);
        }
    }
    return p;
}

class TransitionKitTest : public LayerTableGLTest {
protected:
    void SetUp() override
    {
        width = 40;
        height = 20;
        LayerTableGLTest::SetUp();
        layer->setLayerId("self");
        layer->setLayerDuration(TimeUnit(10.0, 30.0));
        picture = quadrants(width, height);
        input = upload(picture);
    }

    // Progress is in percent, 0 to 100. layerMode is the raw stream value, which is one more than
    // the mode it selects. An empty target names no next layer, and without centred the centre
    // stream keeps its default. The effect is bound to the fixture's layer and must not outlive
    // it.
    std::unique_ptr<TransitionKit> kit(double progress, double layerMode, const std::string& target, bool centred)
    {
        auto effect = std::make_unique<TransitionKit>(layer);
        setNumberStream(*effect, "JX_Transition_Kit-0003", progress);
        setNumberStream(*effect, "JX_Transition_Kit-0002", layerMode);
        effect->rootStream()
            ->getKeyframeStreamByMatchName("JX_Transition_Kit-0001")
            ->setDefaultValue(PropertyValue(target));
        if (centred) {
            effect->rootStream()
                ->getKeyframeStreamByMatchName("JX_Transition_Kit-0005")
                ->setDefaultValue(PropertyValue(Vec2T<float>(width / 2.0f, height / 2.0f), true));
        }
        return effect;
    }

    // Whether (x, top) from the top-left has the colour (opaque), or is transparent for a null colour.
    static ::testing::AssertionResult at(const Picture& p, int x, int top, const Rgb* c)
    {
        // The alpha test is exact in both cases, so a half-faded pixel matches neither a colour
        // nor null.
        const uint8_t* px = p.at(x, p.height - 1 - top);
        const bool ok = c == nullptr
            ? px[3] == 0
            : std::abs(px[0] - c->r) <= 3 && std::abs(px[1] - c->g) <= 3 && std::abs(px[2] - c->b) <= 3 && px[3] == 255;
        if (ok) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "(" << x << ", " << top << ") is " << int(px[0]) << " " << int(px[1])
                                             << " " << int(px[2]) << " " << int(px[3]);
    }

    Picture picture;
    Texture input;
};

TEST_F(TransitionKitTest, ProgressZeroShowsThePreviousSideAndOneTheNext)
{
    imageLayer(quadrants(width, height), "next");
    const Picture start = drawEffect(kit(0, 0, "next", true).get(), input);
    ASSERT_EQ(start.width, width);
    EXPECT_TRUE(matches(
        start,
        [this](int x, int y, float o[4]) {
            for (int c = 0; c < 4; ++c) {
                o[c] = picture.channel(x, y, c);
            }
        },
        3));
    // The next side: its own quadrants mirrored left to right, to tell the two apart.
    Picture mirrored(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = picture.at(width - 1 - x, y);
            mirrored.set(x, y, p[0], p[1], p[2], p[3]);
        }
    }
    imageLayer(mirrored, "other");
    const Picture end = drawEffect(kit(100, 0, "other", true).get(), input);
    ASSERT_EQ(end.width, width);
    // Mirroring puts the green top-right quadrant at the top left and the blue bottom-left one at
    // the bottom right. The unmirrored input would show red and yellow at these points.
    EXPECT_TRUE(at(end, 5, 5, &kQuadrants[0][1]));
    EXPECT_TRUE(at(end, 35, 15, &kQuadrants[1][0]));
    const Picture gone = drawEffect(kit(100, 0, "", true).get(), input);
    EXPECT_TRUE(at(gone, 5, 5, nullptr)) << "no target: the previous side fades to transparent";
}

TEST_F(TransitionKitTest, LayerModesHandleTheAreaOutsideTheImage)
{
    // Centre (0, 0): at progress 0 the image's top-left corner sits at the output centre.
    const Rgb* none = nullptr;
    struct Case {
        const char* name;
        double stream;
        const Rgb* topLeft;
        const Rgb* topRight;
        const Rgb* bottomLeft;
    };
    // The probes trace back by subtracting (20, 10). Output (10, 5) is image (-10, -5): repeating
    // wraps it to (30, 15), the bottom-right quadrant, while mirroring folds it back to the
    // top-left one. Output (30, 5) is (10, -5), which repeats to (10, 15) at the bottom left, and
    // (10, 15) is (-10, 5), which repeats to (30, 5) at the top right.
    const Case cases[] = {
        {"0: transparent outside", 1, none, none, none},
        {"-1 (the default) repeats", 0, &kQuadrants[1][1], &kQuadrants[1][0], &kQuadrants[0][1]},
        {"1 repeats", 2, &kQuadrants[1][1], &kQuadrants[1][0], &kQuadrants[0][1]},
        {"2 mirrors alternate tiles", 3, &kQuadrants[0][0], &kQuadrants[0][0], &kQuadrants[0][0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture out = drawEffect(kit(0, c.stream, "", false).get(), input);
        ASSERT_EQ(out.width, width);
        EXPECT_TRUE(at(out, 30, 15, &kQuadrants[0][0])) << "the image's top-left quarter";
        EXPECT_TRUE(at(out, 10, 5, c.topLeft));
        EXPECT_TRUE(at(out, 30, 5, c.topRight));
        EXPECT_TRUE(at(out, 10, 15, c.bottomLeft));
    }
}

TEST_F(TransitionKitTest, FlippedInputAndCloneDrawTheSame)
{
    Picture stored = upsideDown(picture);
    Texture flipped = upload(stored);
    // The rows are stored upside down and the flag says so, so this texture stands for the same
    // image as input. An effect that ignored the flag would sample the wrong rows.
    flipped->flipped = true;
    auto effect = kit(30, 3, "", false);
    // These values, on top of those from kit(), must reach the clone too, or its bytes would
    // differ.
    setNumberStream(*effect, "JX_Transition_Kit-0012", 20);
    setNumberStream(*effect, "JX_Transition_Kit-0023", 40);
    const Picture upright = drawEffect(effect.get(), input);
    ASSERT_EQ(upright.width, width);
    EXPECT_EQ(drawEffect(effect.get(), flipped).bytes, upright.bytes);
    // The unique_ptr takes ownership of the clone. Byte equality, with no tolerance, holds only if
    // the clone draws with the same stream values.
    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(effect.get(), layer));
    ASSERT_TRUE(clone);
    EXPECT_EQ(drawEffect(clone.get(), input).bytes, upright.bytes);
}

} // namespace
