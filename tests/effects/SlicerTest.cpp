/*
 * Checks the slicer effect by rendering a picture in which each pixel is different, so that a
 * moved slice shows up in the comparison. A factory helper creates the effect through the effect
 * manager and fills its streams; the tests then cover settings that must change nothing, the gaps
 * left by slid slices, and equal results for flipped input and for a clone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "effects/stylize/Slicer.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// Opaque and smooth (neighbours differ by a few levels), different in every pixel.
Picture ramp(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // At 48 x 32 the largest values are 245, 227 and 244, so no channel passes 255; a
            // larger picture would need smaller factors.
            p.set(x, y, 10 + x * 5, 10 + y * 7, 10 + (x + y) * 3, 255);
        }
    }
    return p;
}

class SlicerTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = 48;
        height = 32;
        EffectGLTest::SetUp();
        // The upload waits until the base SetUp has run, and the CPU copy is kept for the tests to
        // compare against.
        picture = ramp(width, height);
        input = upload(picture);
    }

    std::unique_ptr<RenderEffect> slicer(
        double slices, double angle, double sizeRandom, double offsetRandom, double edgeType = 1, bool both = false)
    {
        std::unique_ptr<RenderEffect> effect(RenderEffectManager::createEffect(Slicer::kMatchName, layer));
        // This confirms that the match name leads to the Slicer class. It is an EXPECT because
        // fatal assertions cannot be used in a function that returns a value.
        EXPECT_NE(dynamic_cast<Slicer*>(effect.get()), nullptr);
        setNumberStream(*effect, "JX_Slicer-0001", slices);
        setNumberStream(*effect, "JX_Slicer-0002", angle);
        setNumberStream(*effect, "JX_Slicer-0003", sizeRandom);
        setNumberStream(*effect, "JX_Slicer-0005", offsetRandom);
        setNumberStream(*effect, "JX_Slicer-0006", 1234);
        setNumberStream(*effect, "JX_Slicer-0007", both ? 1 : 0);
        setNumberStream(*effect, "JX_Slicer-0010", edgeType);
        return effect;
    }

    Picture picture;
    Texture input;
};

TEST_F(SlicerTest, NoRandomnessLeavesTheInputUnchanged)
{
    const Expected same = [this](int x, int y, float o[4]) {
        for (int c = 0; c < 4; ++c) {
            o[c] = picture.channel(x, y, c);
        }
    };
    // The counts run from no slices to more slices than the picture has columns, and the angles
    // include a negative one and one beyond a full turn.
    for (double slices : {0.0, 1.0, 3.0, 30.0, 200.0}) {
        for (double angle : {0.0, 33.0, 90.0, 180.0, 271.0, -45.0, 400.0}) {
            SCOPED_TRACE(std::to_string(slices) + " slices at " + std::to_string(angle));
            // Size randomness alone only moves the cuts, which shows nothing without an offset.
            const Picture out = drawEffect(slicer(slices, angle, 60, 0).get(), input);
            ASSERT_EQ(out.width, width);
            EXPECT_TRUE(matches(out, same, 1));
        }
    }
}

TEST_F(SlicerTest, OffsetsSlideSlicesAndEdgeTypesFillTheGaps)
{
    // Angle 0: slices are columns, slid vertically; one direction only, so the gap opens at one end of each.
    const Picture transparent = drawEffect(slicer(4, 0, 0, 30, 1).get(), input);
    const Picture tiled = drawEffect(slicer(4, 0, 0, 30, 2).get(), input);
    ASSERT_EQ(transparent.width, width);
    ASSERT_EQ(tiled.width, width);
    EXPECT_NE(transparent.bytes, picture.bytes) << "the slices moved";
    int gaps = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The input is opaque everywhere, so an alpha of 0 can only mark a place that no slice
            // covers.
            if (transparent.at(x, y)[3] == 0) {
                ++gaps;
                EXPECT_EQ(tiled.at(x, y)[3], 255) << "tiling fills the gap at " << x << ", " << y;
            }
        }
    }
    // Without this check the loop would also pass if no gap had opened and the tiling had never
    // been tested.
    EXPECT_GT(gaps, 0) << "edge type 1 leaves the uncovered part transparent";
}

TEST_F(SlicerTest, FlippedInputAndCloneDrawTheSame)
{
    Picture stored = upsideDown(picture);
    Texture flipped = upload(stored);
    // The rows are stored upside down and the flag says so, which describes the same image as the
    // upright input; the two results must agree byte for byte.
    flipped->flipped = true;
    // The settings combine an oblique angle, both kinds of randomness and both directions, so a
    // value lost in cloning is likely to change the picture.
    auto effect = slicer(6, 20, 40, 25, 3, true);
    const Picture upright = drawEffect(effect.get(), input);
    ASSERT_EQ(upright.width, width);
    EXPECT_EQ(drawEffect(effect.get(), flipped).bytes, upright.bytes);
    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(effect.get(), layer));
    ASSERT_TRUE(clone);
    EXPECT_EQ(drawEffect(clone.get(), input).bytes, upright.bytes);
}

} // namespace
