/*
 * Tests distance fields computed on the GPU by jump flooding, where passes spread the position of
 * the nearest seed over the picture in a logarithmic number of steps. The first tests check the
 * table for that number on the CPU. The others draw a picture, then read the float texture back
 * through readTexture and compare it with exact distances, or check pass counts and texture reuse.
 * A field is divided by the distance limit, so some tolerances are written as one pixel over that
 * limit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "EffectTestFixture.h"
#include "FloatReadback.h"
#include "TextMask.h"
#include "effects/blur/DistanceField.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

struct IterationCase {
    int a;
    int b;
    int expected;
};

TEST(JumpFloodIteration, FollowsTheLogarithmicTable)
{
    // The count is the base 2 logarithm of a / b, rounded up and held between 1 and 11: 33 gives
    // 6, 100000 stops at 11, 0 and -50 give 1. The quotient keeps its fraction: 7 / 3 = 2.33 gives
    // 2, where an integer 2 would give 1.
    const IterationCase cases[] = {
        {2, 1, 1},
        {3, 1, 2},
        {4, 1, 2},
        {5, 1, 3},
        {8, 1, 3},
        {9, 1, 4},
        {16, 1, 4},
        {17, 1, 5},
        {32, 1, 5},
        {33, 1, 6},
        {64, 1, 6},
        {128, 1, 7},
        {129, 1, 8},
        {256, 1, 8},
        {512, 1, 9},
        {1024, 1, 10},
        {1025, 1, 11},
        {100000, 1, 11},
        {64, 2, 5},
        {0, 1, 1},
        {-50, 1, 1},
        {5, 3, 1},
        {7, 3, 2},
        {10, 3, 2},
    };
    for (const IterationCase& c : cases) {
        EXPECT_EQ(SDFRender::CalculateJFAIteration(c.a, c.b), c.expected) << c.a << " / " << c.b;
        EXPECT_EQ(GodRayJFRender::CalculateJFAIteration(c.a, c.b), c.expected) << c.a << " / " << c.b;
    }
}

TEST(JumpFloodIteration, ZeroDivisorGivesADefinedCount)
{
    // A positive number over zero takes the upper bound, zero or a negative one the lower bound.
    EXPECT_EQ(CalculateJumpFloodIteration(10, 0), 11);
    EXPECT_EQ(CalculateJumpFloodIteration(0, 0), 1);
    EXPECT_EQ(CalculateJumpFloodIteration(-10, 0), 1);
}

class DistanceFieldGLTest : public EffectGLTest {
protected:
    static constexpr int kSide = 64;
    static constexpr float kRadius = 20.0f;

    void SetUp() override
    {
        width = kSide;
        height = kSide;
        EffectGLTest::SetUp();
    }

    static bool inDisc(int x, int y)
    {
        // Measured from pixel centres: on row 32, column 12 is inside (19.5 squared + 0.5 squared
        // = 380.5, at most 400) and column 11 is not, so the disc covers columns 12 to 51 there.
        const float dx = x + 0.5f - 32.0f;
        const float dy = y + 0.5f - 32.0f;
        return dx * dx + dy * dy <= kRadius * kRadius;
    }

    Picture disc() const
    {
        Picture p(kSide, kSide);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                if (inDisc(x, y)) {
                    p.set(x, y, 255, 255, 255, 255);
                }
            }
        }
        return p;
    }

    // Exact distance from pixel (x, y) to the nearest pixel centre for which seed holds.
    template <class Seed> static float nearest(int x, int y, Seed seed)
    {
        // Every pixel is tried as a seed, so the answer does not depend on jump flooding. If none
        // holds, the largest float comes back.
        float best = std::numeric_limits<float>::max();
        for (int j = 0; j < kSide; ++j) {
            for (int i = 0; i < kSide; ++i) {
                if (seed(i, j)) {
                    best = std::min(best, std::hypot(static_cast<float>(i - x), static_cast<float>(j - y)));
                }
            }
        }
        return best;
    }

    // The readback has four floats per pixel, row after row; the distance is in the first.
    static float value(const std::vector<float>& field, int x, int y) { return field[(y * kSide + x) * 4]; }
};

TEST_F(DistanceFieldGLTest, OuterAndInnerDistancesOfADiscMatchExactEuclideanDistance)
{
    DistanceField field(layer);
    const Texture input = upload(disc());
    const int levels = CalculateJumpFloodIteration(kSide, 1);
    for (DistanceField::Type type : {DistanceField::Outer, DistanceField::Inner}) {
        // A limit of 1 leaves the values in pixels, and the final 0 keeps them unsmoothed.
        field.draw(input, Vec2T<float>(kSide, kSide), 1, levels, type, 1.0f, 0.0f);
        ASSERT_EQ(field.mapSize().x, kSide);
        const std::vector<float> values = readFloats(*field.readTexture());
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // Outer measures to the nearest disc pixel and is 0 inside; Inner measures to the
                // nearest pixel outside and is 0 there.
                const float exact = type == DistanceField::Outer
                    ? nearest(x, y, [](int i, int j) { return inDisc(i, j); })
                    : nearest(x, y, [](int i, int j) { return !inDisc(i, j); });
                ASSERT_NEAR(value(values, x, y), exact, 1.0f) << "type " << type << " at " << x << ", " << y;
            }
        }
    }
}

TEST_F(DistanceFieldGLTest, DistanceIsDividedByTheDistanceLimit)
{
    DistanceField field(layer);
    field.draw(upload(disc()), Vec2T<float>(kSide, kSide), 1, 6, DistanceField::Outer, 8.0f, 0.0f);
    const std::vector<float> values = readFloats(*field.readTexture());
    // (2, 32) lies 10 pixel centres left of the disc edge at x = 12.
    EXPECT_NEAR(value(values, 2, 32), 10.0f / 8.0f, 1.0f / 8.0f);
    EXPECT_FLOAT_EQ(value(values, 32, 32), 0.0f);
}

TEST_F(DistanceFieldGLTest, NoSeedsGiveTheFarSentinelDistance)
{
    DistanceField field(layer);
    field.draw(upload(Picture(kSide, kSide)), Vec2T<float>(kSide, kSide), 1, 2, DistanceField::Outer, 1000.0f, 0.0f);
    const std::vector<float> values = readFloats(*field.readTexture());
    for (int y = 0; y < kSide; y += 9) {
        for (int x = 0; x < kSide; x += 7) {
            // With no seed a pixel keeps a stored position of (99999, 99999), so the field is
            // large but finite: about 141.4 near the origin after division by 1000. The tolerance
            // is relative because of that size.
            const float far = std::hypot(99999.0f - (x + 0.5f), 99999.0f - (y + 0.5f)) / 1000.0f;
            EXPECT_NEAR(value(values, x, y), far, far * 1e-3f) << x << ", " << y;
        }
    }
}

TEST_F(DistanceFieldGLTest, WithoutJumpPassesTheOutputReadsTheSeeds)
{
    DistanceField field(layer);
    field.draw(upload(disc()), Vec2T<float>(kSide, kSide), 1, -1, DistanceField::Outer, 1.0f, 0.0f);
    EXPECT_EQ(field.passCount(), 2);
    const std::vector<float> values = readFloats(*field.readTexture());
    EXPECT_FLOAT_EQ(value(values, 32, 32), 0.0f);
    // A pixel that no pass has reached reads a position of (0, 0): from the centre of (3, 5) that
    // is hypot(3.5, 5.5), about 6.52. Seeds already hold their own position and give 0.
    EXPECT_NEAR(value(values, 3, 5), std::hypot(3.5f, 5.5f), 0.05f);
}

TEST_F(DistanceFieldGLTest, PassCountIsLogarithmicAndSmoothingStartsAtScaleOne)
{
    DistanceField field(layer);
    const Texture input = upload(disc());
    for (int levels : {0, 3, 6, 11}) {
        field.draw(input, Vec2T<float>(kSide, kSide), 1, levels, DistanceField::Outer, 1.0f, 0.99f);
        // One pass writes the seeds, levels + 1 passes jump and one writes the output: 0 levels
        // take 3 passes, 11 take 14. The same sum gives the 2 passes for a level of -1 above.
        EXPECT_EQ(field.passCount(), levels + 3) << levels;
        EXPECT_FALSE(field.smoothed());
    }
    field.draw(input, Vec2T<float>(kSide, kSide), 1, 6, DistanceField::Outer, 1.0f, 1.0f);
    EXPECT_TRUE(field.smoothed());
}

TEST_F(DistanceFieldGLTest, TexturesAreKeptAtOneSizeAndRemadeOnAChange)
{
    DistanceField field(layer);
    const Texture input = upload(disc());
    field.draw(input, Vec2T<float>(kSide, kSide), 1, 2, DistanceField::Outer, 1.0f, 0.0f);
    GLTexture* first = field.readTexture().get();
    GLTexture* second = field.writeTexture().get();
    field.draw(input, Vec2T<float>(kSide, kSide), 1, 2, DistanceField::Outer, 1.0f, 0.0f);
    EXPECT_EQ(field.readTexture().get(), first);
    EXPECT_EQ(field.writeTexture().get(), second);
    field.draw(input, Vec2T<float>(kSide - 1, kSide), 1, 2, DistanceField::Outer, 1.0f, 0.0f);
    // After a size change only the widths are compared: pointers would prove nothing, as a new
    // texture may get the address of a freed one.
    EXPECT_EQ(field.readTexture()->width, kSide - 1);
    EXPECT_EQ(field.writeTexture()->width, kSide - 1);
}

TEST_F(DistanceFieldGLTest, FactorsOutsideOneToFourAreSafe)
{
    DistanceField field(layer);
    const Texture input = upload(disc());
    // A factor of 0 acts as 1: full size and an unchanged limit.
    field.draw(input, Vec2T<float>(kSide, kSide), 0, 2, DistanceField::Outer, 8.0f, 0.0f);
    EXPECT_EQ(field.mapSize().x, kSide);
    EXPECT_FLOAT_EQ(field.distanceLimit(), 8.0f);
    field.draw(input, Vec2T<float>(kSide, kSide), 8, 2, DistanceField::Outer, 8.0f, 0.0f);
    EXPECT_EQ(field.mapSize().x, kSide / 8);
    // The side is divided by the full factor, 64 / 8 = 8, but the limit by no more than 4: 8 / 4 =
    // 2, not 8 / 8 = 1.
    EXPECT_FLOAT_EQ(field.distanceLimit(), 2.0f);
}

TEST_F(DistanceFieldGLTest, SignedDistanceIsNegativeInsideAndRunsAtLeastFourJumpPasses)
{
    SDFRender sdf(layer);
    sdf.draw(upload(disc()), Vec2T<float>(kSide, kSide), 1, 1.0f, 0.0f);
    // Seed pass, jumps, output pass. A limit of 1 would give 1 level and so 2 jumps, which is
    // raised to 4; a limit of 64 gives 6 levels and 7 jumps.
    EXPECT_EQ(sdf.passCount(), 1 + 4 + 1);
    sdf.draw(upload(disc()), Vec2T<float>(kSide, kSide), 1, 64.0f, 0.0f);
    EXPECT_EQ(sdf.passCount(), 1 + 7 + 1);
    const std::vector<float> values = readFloats(*sdf.readTexture());
    // The signed field measures to the rim, the disc pixels with a neighbour outside, so it is 0
    // on the rim, negative further in and positive outside.
    auto edge = [](int i, int j) {
        return inDisc(i, j) && (!inDisc(i + 1, j) || !inDisc(i - 1, j) || !inDisc(i, j + 1) || !inDisc(i, j - 1));
    };
    // nearest scans all 4096 pixels on each call, so only every third pixel is checked in both
    // directions.
    for (int y = 0; y < kSide; y += 3) {
        for (int x = 0; x < kSide; x += 3) {
            const float exact = nearest(x, y, edge) * (inDisc(x, y) ? -1.0f : 1.0f);
            ASSERT_NEAR(value(values, x, y), exact / 64.0f, 1.0f / 64.0f) << x << ", " << y;
        }
    }
}

TEST_F(DistanceFieldGLTest, BevelFieldIsZeroOutsideAndTransparentWhereTheInputIs)
{
    BevelDistanceField bevel(layer);
    bevel.draw(upload(disc()), Vec2T<float>(kSide, kSide), 1, 6, 10.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    const std::vector<float> values = readFloats(*bevel.readTexture());
    // Channel 0 holds the height and channel 3 the coverage.
    auto at = [&](int x, int y, int c) { return values[(y * kSide + x) * 4 + c]; };
    EXPECT_FLOAT_EQ(at(2, 2, 0), 0.0f);
    EXPECT_FLOAT_EQ(at(2, 2, 3), 0.0f);
    // The disc centre is 20 pixels from the outside: beyond the limit of 10, full height.
    EXPECT_NEAR(at(32, 32, 0), 1.0f, 1e-3f);
    EXPECT_NEAR(at(32, 32, 3), 1.0f, 1e-3f);
    // Five pixels in from the left edge: d = 0.5, smoothstep gives 0.5.
    EXPECT_NEAR(at(16, 32, 0), 0.5f, 0.1f);
}

TEST_F(DistanceFieldGLTest, BevelSmoothingBlursTheHeightOnlyAndKeepsTheCoverage)
{
    BevelDistanceField sharp(layer);
    BevelDistanceField smooth(layer);
    const Texture input = upload(disc());
    // The two draws differ only in the smoothing argument after the limit: 0 here, 4 below.
    sharp.draw(input, Vec2T<float>(kSide, kSide), 1, 6, 10.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    smooth.draw(input, Vec2T<float>(kSide, kSide), 1, 6, 10.0f, 4.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    const std::vector<float> a = readFloats(*sharp.readTexture());
    const std::vector<float> b = readFloats(*smooth.readTexture());
    auto at = [](const std::vector<float>& v, int x, int y, int c) { return v[(y * kSide + x) * 4 + c]; };
    for (int x = 12; x < 52; x += 3) {
        EXPECT_FLOAT_EQ(at(b, x, 32, 0), at(b, x, 32, 1)) << x;
        EXPECT_FLOAT_EQ(at(b, x, 32, 2), 1.0f) << x;
        EXPECT_FLOAT_EQ(at(b, x, 32, 3), at(a, x, 32, 3)) << x;
    }
    // Far inside the height is flat; near the rim the blur spreads the steep ramp.
    EXPECT_NEAR(at(b, 32, 32, 0), at(a, 32, 32, 0), 3e-3f);
    EXPECT_GT(std::fabs(at(b, 13, 32, 0) - at(a, 13, 32, 0)), 0.02f);
}

TEST_F(DistanceFieldGLTest, GodRaysSumBrightSamplesAlongTheRayTowardsTheCentre)
{
    Picture white(kSide, kSide);
    Picture dark(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            white.set(x, y, 255, 255, 255, 255);
            // Both pictures are opaque, so it is the colour and not alpha that makes the dark one
            // add nothing.
            dark.set(x, y, 40, 40, 40, 255);
        }
    }
    GodRayJFRender rays(layer);
    const Vec2T<float> size(kSide, kSide);
    rays.draw(upload(white), size, size, Vec2T<float>(0, 0), Vec2T<float>(0.5f, 0.5f), 8.0f, Vec2T<float>(1, 0), 1);
    // A ray of 8 samples takes 3 levels, which means 4 jump passes, with one pass before them.
    EXPECT_EQ(rays.levels(), 3);
    EXPECT_EQ(rays.passCount(), 1 + 4);
    std::vector<float> values = readFloats(*rays.readTexture());
    // Far from the centre eight samples of 0.001 are summed; at the centre only its own.
    EXPECT_NEAR(values[(40 * kSide + 40) * 4 + 3], 0.008f, 2e-4f);
    EXPECT_NEAR(values[3], 0.001f, 1e-4f);
    rays.draw(upload(dark), size, size, Vec2T<float>(0, 0), Vec2T<float>(0.5f, 0.5f), 8.0f, Vec2T<float>(0.5f, 0), 1);
    values = readFloats(*rays.readTexture());
    EXPECT_FLOAT_EQ(values[(40 * kSide + 40) * 4 + 3], 0.0f);
}

// Off-centre text "Rg" in a 160 x 96 layer: a real shape with holes, serifs and thin joins.
class TextMaskDistanceField : public EffectGLTest {
protected:
    static constexpr int kW = 160;
    static constexpr int kH = 96;

    void SetUp() override
    {
        width = kW;
        height = kH;
        EffectGLTest::SetUp();
        mask = textMask(kW, kH, "Rg", 56, 38, 62);
        input = upload(mask);
    }

    // An alpha above 0 is enough to count as ink.
    bool opaque(int x, int y) const { return mask.at(x, y)[3] != 0; }

    // Pixels whose value differs from the exact one by more than tolerance; the worst error in worst.
    template <class Got, class Want> static int mismatches(Got got, Want want, float tolerance, float& worst)
    {
        int count = 0;
        worst = 0.0f;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const float e = std::fabs(got(x, y) - want(x, y));
                worst = std::max(worst, e);
                count += e > tolerance ? 1 : 0;
            }
        }
        return count;
    }

    Picture mask;
    Texture input;
};

TEST_F(TextMaskDistanceField, OuterInnerAndSignedFieldsMatchABruteForceTransform)
{
    const std::vector<float> toInk = bruteForceDistance(kW, kH, [&](int x, int y) { return opaque(x, y); });
    const std::vector<float> toPaper = bruteForceDistance(kW, kH, [&](int x, int y) { return !opaque(x, y); });
    // A width of 160 needs 8 levels, since 2 to the power of 7 is only 128.
    const int levels = CalculateJumpFloodIteration(kW, 1);
    DistanceField field(layer);
    for (DistanceField::Type type : {DistanceField::Outer, DistanceField::Inner}) {
        field.draw(input, Vec2T<float>(kW, kH), 1, levels, type, 1.0f, 0.0f);
        const std::vector<float> v = readFloats(*field.readTexture());
        const std::vector<float>& exact = type == DistanceField::Outer ? toInk : toPaper;
        float worst = 0.0f;
        const int bad = mismatches([&](int x, int y) { return v[(y * kW + x) * 4]; },
            [&](int x, int y) { return exact[y * kW + x]; }, 1.0f, worst);
        EXPECT_EQ(bad, 0) << "type " << type << ", worst error " << worst;
    }

    auto edge = [&](int x, int y) {
        // The bounds are checked first because neighbours of border pixels lie outside the mask;
        // those count as paper.
        auto in = [&](int i, int j) { return i >= 0 && j >= 0 && i < kW && j < kH && opaque(i, j); };
        return in(x, y) && (!in(x + 1, y) || !in(x - 1, y) || !in(x, y + 1) || !in(x, y - 1));
    };
    const std::vector<float> toEdge = bruteForceDistance(kW, kH, edge);
    SDFRender sdf(layer);
    sdf.draw(input, Vec2T<float>(kW, kH), 1, 64.0f, 0.0f);
    const std::vector<float> s = readFloats(*sdf.readTexture());
    float worst = 0.0f;
    // The field holds distance / 64, so it is multiplied back to make the tolerance one pixel.
    const int bad = mismatches([&](int x, int y) { return s[(y * kW + x) * 4] * 64.0f; },
        [&](int x, int y) { return toEdge[y * kW + x] * (opaque(x, y) ? -1.0f : 1.0f); }, 1.0f, worst);
    EXPECT_EQ(bad, 0) << "signed field, worst error " << worst;
}

TEST_F(TextMaskDistanceField, BevelHeightFollowsTheExactInnerDistance)
{
    const std::vector<float> toPaper = bruteForceDistance(kW, kH, [&](int x, int y) { return !opaque(x, y); });
    BevelDistanceField bevel(layer);
    const float limit = 6.0f;
    bevel.draw(input, Vec2T<float>(kW, kH), 1, CalculateJumpFloodIteration(kW, 1), limit, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    const std::vector<float> v = readFloats(*bevel.readTexture());
    // The height curve the field must follow: at the limit of 6, a distance of 3 gives t = 0.5 and
    // height 0.5, and from 6 on the height is 1.
    auto smooth = [](float t) {
        t = std::min(std::max(t, 0.0f), 1.0f);
        return t * t * (3.0f - 2.0f * t);
    };
    float worst = 0.0f;
    // Height in 0..255 levels; one pixel of distance at this limit is up to about 64 levels. Jump flooding
    // misses the nearest seed at a few pixels by a fraction of a pixel; every other pixel is exact.
    const int bad = mismatches([&](int x, int y) { return v[(y * kW + x) * 4] * 255.0f; },
        [&](int x, int y) { return opaque(x, y) ? smooth(toPaper[y * kW + x] / limit) * 255.0f : 0.0f; }, 3.0f, worst);
    // Integer division: 160 * 96 / 1000 allows 15 pixels to miss the tolerance of 3 levels.
    EXPECT_LE(bad, kW * kH / 1000) << "worst error " << worst << " levels";
    EXPECT_LT(worst, 32.0f) << "less than half a pixel of distance";
}

} // namespace
