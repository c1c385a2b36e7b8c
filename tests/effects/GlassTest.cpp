/*
 * Draws a glass effect on small synthetic pictures and checks the pixels and the reduced blur
 * textures it keeps. Parameters are set through numbered streams, and nearly every case builds a
 * new effect so that no setting carries over; the blur strength test keeps one on purpose, to see
 * when its textures are replaced. The frosted pane tests encode each pixel's position in its
 * colour, so that the output can be decoded into how far the glass moved the picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/image/GlassEffect.h"
#include "gl/GLTexture.h"
#include "properties/KeyframeStream.h"

using namespace NQVideoEngine::Core;
using effecttest::EffectGLTest;
using effecttest::Picture;

namespace {

// Builds the stream name through which the tests reach a parameter. The number alone selects it: 2
// is the glass type, 4 the blur strength, 5 the luma tint, 6 the refraction, 7 the grain and 42
// the switch that drops the background.
std::string glassId(int index)
{
    return effecttest::numberedStreamName("JX_Glass", index);
}

class GlassGLTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        // The size is assigned before the base SetUp so that it is in place when that runs; the
        // upload comes after it. Both sides must match the 60 x 60 picture declared below.
        width = 60;
        height = 60;
        EffectGLTest::SetUp();
        // The factors wrap around at 256 (column 29 gives 261 - 256 = 5), so the picture has hard
        // jumps as well as ramps, and a shift or blur anywhere would change its bytes.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.set(x, y, (x * 9) % 256, (y * 7) % 256, 128, 255);
        input = upload(picture);
    }
    Picture grey(int w, int h, int v)
    {
        Picture p(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p.set(x, y, v, v, v, 255);
        return p;
    }
    Picture picture{60, 60};
    Texture input;
};

TEST_F(GlassGLTest, BlurStrengthRecreatesTheReducedTexturesOnlyWhenTheFactorChanges)
{
    GlassEffect effect(layer);
    // The reduced side is 60 divided by 5, 4, 4 and 3 for strengths 1 to 4. Strengths 2 and 3
    // share a factor, so going from one to the other must keep the texture, as must setting 4
    // twice.
    const struct {
        int strength;
        int side;
        bool recreated;
    } steps[] = {{1, 12, true}, {2, 15, true}, {3, 15, false}, {4, 20, true}, {4, 20, false}, {1, 12, true}};
    // Holding the previous texture keeps it alive, so a new one cannot land at the same address
    // and pass for the old one. It is null in the first step, whose recreated flag is therefore
    // not compared.
    std::shared_ptr<GLTexture> last;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.strength);
        effecttest::setNumberStream(effect, glassId(4), s.strength);
        ASSERT_EQ(drawEffect(&effect, input).width, width);
        ASSERT_TRUE(effect.reducedTexture());
        EXPECT_EQ(effect.reducedTexture()->width, s.side);
        EXPECT_EQ(effect.reducedTempTexture()->height, s.side);
        if (last) {
            EXPECT_EQ(effect.reducedTexture() != last, s.recreated);
        }
        last = effect.reducedTexture();
    }

    // The grain-only strength makes none, and values beyond the menu are clamped to it.
    for (double strength : {5.0, 9.0}) {
        // A new effect each time, since textures left from an earlier strength would hide whether
        // this one makes any. Strength 9 is clamped to 5 and must behave like it.
        GlassEffect grain(layer);
        effecttest::setNumberStream(grain, glassId(4), strength);
        ASSERT_EQ(drawEffect(&grain, input).width, width);
        EXPECT_FALSE(grain.reducedTexture()) << strength;
        EXPECT_FALSE(grain.blurRender()) << strength;
    }
    // A value below the menu is clamped to its first entry, the strongest blur.
    GlassEffect below(layer);
    effecttest::setNumberStream(below, glassId(4), 0);
    ASSERT_EQ(drawEffect(&below, input).width, width);
    ASSERT_TRUE(below.reducedTexture());
    EXPECT_EQ(below.reducedTexture()->width, 12);
}

// Types 1 and 2 take their map from a layer named in stream 3. When no layer has that name, the
// draw still succeeds and returns the input byte for byte.
TEST_F(GlassGLTest, MissingMapLayerLeavesTheInput)
{
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        GlassEffect effect(layer);
        effecttest::setNumberStream(effect, glassId(2), type);
        effect.rootStream()->getKeyframeStreamByMatchName(glassId(3))->setDefaultValue(
            PropertyValue(std::string("no such layer")));
        const Picture out = drawEffect(&effect, input);
        ASSERT_EQ(out.width, width);
        EXPECT_EQ(out.bytes, picture.bytes);
    }
}

// The tint is a brightness factor: 0 gives 0.25, 50 gives 1 and 100 gives 1.75. An input of 200 at
// full tint would reach 350 and is cut at 255. Strength 5 and zero grain switch off the blur and
// the noise, so on flat grey only the tint changes the value.
TEST_F(GlassGLTest, LumaTintScalesTheBrightnessOfThePane)
{
    const struct {
        double tint;
        int in, out;
    } cases[] = {{50, 100, 100}, {100, 100, 175}, {0, 100, 25}, {100, 200, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tint);
        GlassEffect effect(layer);
        effecttest::setNumberStream(effect, glassId(4), 5);
        effecttest::setNumberStream(effect, glassId(7), 0);
        effecttest::setNumberStream(effect, glassId(5), c.tint);
        const Picture out = drawEffect(&effect, upload(grey(width, height, c.in)));
        ASSERT_EQ(out.width, width);
        EXPECT_NEAR(out.at(30, 30)[0], c.out, 1);
        EXPECT_EQ(out.at(30, 30)[3], 255);
    }
}

TEST_F(GlassGLTest, RefractionBlobCoversTheCentreAndNoBackgroundClearsTheRest)
{
    // At 64 pixels a step of 4 levels ends at 252, so colours stay unique per pixel without
    // wrapping.
    resize(64, 64);
    Picture square(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            square.set(x, y, x * 4, y * 4, 90, 255);
    const Texture image = upload(square);
    for (double noBackground : {0.0, 1.0}) {
        SCOPED_TRACE(noBackground);
        GlassEffect effect(layer);
        effecttest::setNumberStream(effect, glassId(2), 3);
        effecttest::setNumberStream(effect, glassId(20), 30);
        effecttest::setNumberStream(effect, glassId(42), noBackground);
        const Picture out = drawEffect(&effect, image);
        ASSERT_EQ(out.width, 64);
        EXPECT_EQ(out.at(32, 32)[3], 255) << "the blob keeps the layer's alpha";
        // Pixels (1, 1) and (62, 62) lie outside the blob. They either keep the input's colour and
        // full alpha or become transparent, depending on stream 42.
        for (int corner : {1, 62}) {
            if (noBackground != 0.0) {
                EXPECT_EQ(out.at(corner, corner)[3], 0) << corner;
            } else {
                EXPECT_EQ(out.at(corner, corner)[0], square.at(corner, corner)[0]) << corner;
                EXPECT_EQ(out.at(corner, corner)[3], 255) << corner;
            }
        }
    }

    // Glass types beyond the menu draw the last look, those below it the first.
    GlassEffect one(layer);
    GlassEffect zero(layer);
    effecttest::setNumberStream(zero, glassId(2), 0);
    EXPECT_EQ(drawEffect(&zero, image).bytes, drawEffect(&one, image).bytes);
    // Type 7 is clamped to 3. Stream 20 gets the same value in both effects, so the type is the
    // only difference between them.
    GlassEffect three(layer);
    effecttest::setNumberStream(three, glassId(2), 3);
    effecttest::setNumberStream(three, glassId(20), 30);
    GlassEffect seven(layer);
    effecttest::setNumberStream(seven, glassId(2), 7);
    effecttest::setNumberStream(seven, glassId(20), 30);
    EXPECT_EQ(drawEffect(&seven, image).bytes, drawEffect(&three, image).bytes);
}

// Displacements of the frosted pane over a ramp whose colour tells where each pixel came from (red the column,
// green the row, four levels a pixel).
struct Displacements {
    double meanLength = 0;
    double largest = 0;
    int quadrants[4] = {0, 0, 0, 0}; // pixels moved by more than half a pixel, by the signs of their move
};

// Reverses positionRamp: a red of 50 at column 10 means the pixel came from column (50 - 2) / 4 =
// 12, a move of 2. One colour level is a quarter of a pixel, so decoded moves are only that fine.
Displacements displacements(const Picture& out)
{
    Displacements d;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const uint8_t* p = out.at(x, y);
            const double dx = (p[0] - 2) / 4.0 - x;
            const double dy = (p[1] - 2) / 4.0 - y;
            const double length = std::hypot(dx, dy);
            // Each length is divided by the pixel count as it is added, so the sum is already the
            // mean when the loops end.
            d.meanLength += length / (out.width * out.height);
            d.largest = std::max(d.largest, length);
            if (length > 0.5) {
                // Bit 0 is set for a move to the right and bit 1 for a move up, so right and down
                // is index 1. The half-pixel limit keeps rounding noise from counting as a
                // direction.
                ++d.quadrants[(dx > 0 ? 1 : 0) + (dy > 0 ? 2 : 0)];
            }
        }
    }
    return d;
}

// Gives every pixel its own colour. Sides may be at most 64: column 63 gives 254, while column 64
// would need 258 and no longer fit a byte.
Picture positionRamp(int w, int h)
{
    Picture ramp(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ramp.set(x, y, 2 + 4 * x, 2 + 4 * y, 128, 255);
    return ramp;
}

// A frosted pane of 6 x 6 cells half blurred, with the given refraction and grain (percent).
void frosted(GlassEffect& effect, double refraction, double grain)
{
    effecttest::setNumberStream(effect, glassId(2), 2);
    effecttest::setNumberStream(effect, glassId(7), grain);
    effecttest::setNumberStream(effect, glassId(9), 6);
    effecttest::setNumberStream(effect, glassId(10), 6);
    effecttest::setNumberStream(effect, glassId(14), 50);
    effecttest::setNumberStream(effect, glassId(6), refraction);
}

TEST_F(GlassGLTest, FrostedPaneDisplacesThePictureByAFewPixelsInEveryDirection)
{
    const Texture image = upload(positionRamp(width, height));
    // (refraction, the mean and the largest move in pixels): the bump's normals tilt more as the refraction grows;
    // the picture stays recognisable.
    const struct {
        // Even without refraction the mean must be above 0 but below 0.4 pixels. The ranges of
        // neighbouring rows overlap, so the growth from row to row is checked separately through
        // lastMean.
        double refraction;
        double meanAbove, meanBelow, largestBelow;
    } cases[] = {{0, 0, 0.4, 1.5}, {50, 0.2, 0.8, 2.5}, {100, 0.5, 2, 6}};
    double lastMean = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refraction);
        GlassEffect effect(layer);
        frosted(effect, c.refraction, 0);
        const Picture out = drawEffect(&effect, image);
        ASSERT_EQ(out.width, width);
        const Displacements d = displacements(out);
        EXPECT_GT(d.meanLength, c.meanAbove);
        EXPECT_LT(d.meanLength, c.meanBelow);
        EXPECT_LT(d.largest, c.largestBelow);
        EXPECT_GT(d.meanLength, lastMean) << "more refraction, larger moves";
        lastMean = d.meanLength;
        if (c.refraction > 0) {
            // More than 20 of the 3600 pixels must move in each diagonal direction. A pane that
            // merely shifted the picture one way would meet the length limits but fail here.
            for (int q = 0; q < 4; ++q)
                EXPECT_GT(d.quadrants[q], 20)
                    << "moves to the " << (q & 1 ? "right" : "left") << " and " << (q & 2 ? "up" : "down");
        }
    }
}

TEST_F(GlassGLTest, FrostedGrainMixesInThePictureFromUpToFiftyPixelsAway)
{
    const Picture ramp = positionRamp(width, height);
    const Texture image = upload(ramp);
    // Both effects share every setting except the grain, so the pane drawn without it is the exact
    // other half of the mix in the grainy output.
    GlassEffect clear(layer);
    frosted(clear, 50, 0);
    const Picture pane = drawEffect(&clear, image);
    GlassEffect grainy(layer);
    frosted(grainy, 50, 50);
    const Picture out = drawEffect(&grainy, image);
    ASSERT_EQ(out.width, width);
    ASSERT_EQ(pane.width, width);
    // Half the pane and half the picture from a random place: twice the output less the pane is that place.
    double largest = 0;
    int far = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With half grain, out = (pane + place) / 2, hence place = 2 * out - pane. A pane red
            // of 42 and an output of 82 give 122, which decodes to column (122 - 2) / 4 = 30.
            const double sx = (2.0 * out.at(x, y)[0] - pane.at(x, y)[0] - 2) / 4;
            const double sy = (2.0 * out.at(x, y)[1] - pane.at(x, y)[1] - 2) / 4;
            ASSERT_GT(sx, -1) << x << ", " << y;
            ASSERT_LT(sx, width) << x << ", " << y;
            const double dx = std::fabs(sx - x);
            const double dy = std::fabs(sy - y);
            largest = std::max(largest, std::max(dx, dy));
            far += std::max(dx, dy) > 10 ? 1 : 0;
            EXPECT_EQ(out.at(x, y)[3], 255);
        }
    }
    // The grain reaches 50 pixels. Doubling the output also doubles its rounding error, which can
    // add a fraction of a pixel to the decoded place, so the limit is 51.
    EXPECT_LE(largest, 51) << "pixels";
    EXPECT_GT(far, width * height / 2) << "most grain comes from more than 10 pixels away";
}

} // namespace
