/*
 * Checks the signed distance map that Neon3DDistanceField renders by reading its float texture
 * back and comparing it with a brute-force search over the source pixels. field() uploads a
 * picture, draws and returns the texels, nearestOf() supplies the true distances, and mapAt()
 * picks single channels. The other tests cover the pass list and map size, pictures that lack one
 * kind of seed, the blur threshold and sources stored upside down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "FloatReadback.h"
#include "PassUniformCheck.h"
#include "effects/quick3d/Neon3DDistanceField.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// Channel c of map pixel (x, y), both from the bottom-left like the picture rows.
float mapAt(const std::vector<float>& values, const Vec2i& size, int x, int y, int c)
{
    // Each pixel holds four floats: channel 0 is the signed distance and 1 to 3 are the colour of
    // the nearest opaque pixel. In a map 48 wide, pixel (3, 2) starts at (2 * 48 + 3) * 4 = 396.
    return values[(static_cast<size_t>(y) * size.x + x) * 4 + c];
}

// Distances stay infinite and the coordinates stay -1 when the picture has no pixel of that kind.
struct Nearest {
    float transparent = std::numeric_limits<float>::infinity();
    float opaque = std::numeric_limits<float>::infinity();
    int opaqueX = -1;
    int opaqueY = -1;
    // Distance to the second nearest opaque pixel of another colour than the nearest.
    float otherColour = std::numeric_limits<float>::infinity();
};

// Brute-force distances (pixels, centre to centre) to the nearest fully transparent and fully opaque pixels.
Nearest nearestOf(const Picture& p, int x, int y)
{
    Nearest n;
    for (int j = 0; j < p.height; ++j) {
        for (int i = 0; i < p.width; ++i) {
            const float d = std::hypot(float(i - x), float(j - y));
            const uint8_t* q = p.at(i, j);
            // Only alpha 0 and alpha 255 act as seeds; pixels in between add to neither distance.
            // Among equally near opaque pixels the first in scan order wins.
            if (q[3] == 0) {
                n.transparent = std::min(n.transparent, d);
            } else if (q[3] == 255 && d < n.opaque) {
                n.opaque = d;
                n.opaqueX = i;
                n.opaqueY = j;
            }
        }
    }
    // The second scan has to wait until the nearest colour is known. Without an opaque pixel it is
    // skipped and otherColour stays infinite.
    const uint8_t* best = n.opaqueX >= 0 ? p.at(n.opaqueX, n.opaqueY) : nullptr;
    for (int j = 0; best && j < p.height; ++j) {
        for (int i = 0; i < p.width; ++i) {
            const uint8_t* q = p.at(i, j);
            // Red and blue are enough to tell the two rectangles apart: 204 and 51 against 25 and
            // 230.
            if (q[3] == 255 && (q[0] != best[0] || q[2] != best[2])) {
                n.otherColour = std::min(n.otherColour, std::hypot(float(i - x), float(j - y)));
            }
        }
    }
    return n;
}

class Neon3DDistanceFieldTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = 48;
        height = 32;
        EffectGLTest::SetUp();
    }

    std::vector<float> field(
        Neon3DDistanceField& f, const Picture& picture, int scale, float distance, float blur, bool flipped = false)
    {
        // With flipped set, both the rows and the flag are reversed, so the texture still
        // describes the same picture.
        Texture source = upload(flipped ? upsideDown(picture) : picture);
        source->flipped = flipped;
        f.draw(source, Vec2T<float>(float(picture.width), float(picture.height)), scale, distance, blur);
        // An empty result means that there was no texture to read, so callers check the size
        // before indexing.
        return f.readTexture() ? readFloats(*f.readTexture()) : std::vector<float>();
    }
};

// Two opaque rectangles of different colours, a half-covered band beside the first, transparent elsewhere.
Picture twoRectangles()
{
    Picture p(48, 32);
    for (int y = 8; y < 24; ++y) {
        for (int x = 6; x < 18; ++x) {
            p.set(x, y, 204, 102, 51, 255);
        }
        for (int x = 30; x < 42; ++x) {
            p.set(x, y, 25, 51, 230, 255);
        }
        for (int x = 18; x < 21; ++x) {
            // Alpha 128 makes the band no seed of either kind, but weighs both distances by about
            // one half.
            p.set(x, y, 64, 64, 64, 128);
        }
    }
    return p;
}

} // namespace

TEST_F(Neon3DDistanceFieldTest, ViewSizeMapScaleAndLevelsFollowTheSizeScaleAndDistance)
{
    // The map scale is held between 1 and 4, so 7 becomes 4 and 0 becomes 1. The view rounds up:
    // 1001 / 4 gives 251 and 64 / 3 gives 22. The level follows the distance in map pixels: 5
    // gives 3, 512.25 gives 10, and 2049 at scale 1 gives 11.
    const struct {
        Vec2T<float> size;
        int scale;
        float distance;
        int mapScale;
        Vec2i view;
        int maxLevel;
    } cases[] = {
        {{1000, 500}, 4, 2049, 4, {250, 125}, 10},
        {{1001, 500}, 4, 2049, 4, {251, 125}, 10},
        {{64, 48}, 1, 2049, 1, {64, 48}, 11},
        {{64, 48}, 2, 2049, 2, {32, 24}, 11},
        {{64, 48}, 3, 2049, 3, {22, 16}, 10},
        {{64, 48}, 7, 2049, 4, {10, 7}, 10},
        {{64, 48}, 0, 2049, 1, {64, 48}, 11},
        {{64, 48}, 1, 5, 1, {64, 48}, 3},
    };
    Texture source = upload(Picture(4, 4));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x << " x " << c.size.y << " at scale " << c.scale);
        Neon3DDistanceField f(layer);
        const std::vector<GLPass> passes = f.passes(source, c.size, c.scale, c.distance);
        EXPECT_EQ(f.getViewSize(), c.view);
        EXPECT_EQ(f.mapScale(), c.mapScale);
        EXPECT_EQ(f.maxLevel(), c.maxLevel);
        EXPECT_FLOAT_EQ(f.distanceLimit(), c.distance / c.mapScale);
        // One seed pass, a jump pass per level 0..max, one output pass.
        EXPECT_EQ(passes.size(), static_cast<size_t>(c.maxLevel + 3));
        ASSERT_TRUE(f.readTexture());
        EXPECT_EQ(f.readTexture()->width, c.view.x);
        EXPECT_EQ(f.writeTexture()->height, c.view.y);
    }
}

TEST_F(Neon3DDistanceFieldTest, EveryUniformAndSamplerThePassesSetExistsInItsProgram)
{
    Texture source = upload(twoRectangles());
    Neon3DDistanceField f(layer);
    const std::vector<GLPass> passes = f.passes(source, Vec2T<float>(48, 32), 1, 2049);
    // At scale 1 the highest level is 11: one seed pass, twelve jump passes and one output pass.
    ASSERT_EQ(passes.size(), 14u);
    for (size_t i = 0; i < passes.size(); ++i) {
        ASSERT_TRUE(passes[i].shader);
        expectPassUniformsExist(*passes[i].shader, passes[i], "pass " + std::to_string(i));
    }
    // A location of -1 means that the linked program has no active uniform of that name.
    EXPECT_NE(passes.front().shader->getUniformLocation("flip"), -1) << "the seed pass flips the source";
    EXPECT_NE(passes.back().shader->getUniformLocation("flip"), -1) << "the output pass flips the source";
}

TEST_F(Neon3DDistanceFieldTest, SignedDistanceBlendsByAlphaAndCarriesTheNearestOpaqueColour)
{
    const Picture picture = twoRectangles();
    Neon3DDistanceField f(layer);
    // The longest distance in a 48 x 32 picture is about 56 pixels, so a limit of 64 cuts nothing
    // off.
    const float distance = 64.0f;
    const std::vector<float> map = field(f, picture, 1, distance, 0.0f);
    const Vec2i size = f.getViewSize();
    ASSERT_EQ(size, Vec2i(48, 32));
    ASSERT_EQ(map.size(), 48u * 32u * 4u);
    int coloured = 0;
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            const Nearest n = nearestOf(picture, x, y);
            const float a = picture.at(x, y)[3] / 255.0f;
            // Alpha weighs the inside distance against the outside one. At (10, 16) the nearest
            // transparent pixel is 5 away, giving -5 / 64. At (20, 16) on the band the distances
            // are 1 and 3, giving about 0.992 / 64, which is positive.
            const float want = -(n.transparent / distance) * a + (n.opaque / distance) * (1.0f - a);
            ASSERT_NEAR(mapAt(map, size, x, y, 0), want, 0.75f / distance) << x << ", " << y;
            // Near the line halfway between the rectangles either colour may win, so colours are
            // compared only where the other one is more than 1.5 pixels farther.
            if (n.otherColour - n.opaque > 1.5f) {
                const uint8_t* c = picture.at(n.opaqueX, n.opaqueY);
                for (int k = 0; k < 3; ++k) {
                    ASSERT_NEAR(mapAt(map, size, x, y, 1 + k), c[k] / 255.0f, 0.01f) << x << ", " << y << " " << k;
                }
                ++coloured;
            }
        }
    }
    // Makes sure that the condition above did not skip nearly all of the 1536 pixels.
    EXPECT_GT(coloured, 500);
    // Inside, on the band and outside.
    EXPECT_LT(mapAt(map, size, 10, 16, 0), 0.0f);
    EXPECT_GT(mapAt(map, size, 20, 16, 0), 0.0f);
    EXPECT_GT(mapAt(map, size, 1, 1, 0), 0.0f);
}

TEST_F(Neon3DDistanceFieldTest, PicturesWithoutOneSeedSetGiveFarDistancesOfOneSign)
{
    // A fill alpha and the alpha of one pixel at (3, 3). Without a fully transparent pixel, whatever covers
    // lies "far inside" (negative); without a fully opaque one, whatever is uncovered lies "far outside". A faint
    // alpha of 1 / 255 is no transparent seed, 254 / 255 no opaque one: either would flip the sign.
    const struct {
        const char* name;
        int fill;
        int one;
        float sign;
        // Farther than any map pixel lies (in layer pixels): the seed's absence, not a weak alpha, shows.
        bool far;
    } cases[] = {
        {"opaque everywhere", 255, 255, -1.0f, true},
        {"transparent everywhere", 0, 0, 1.0f, true},
        {"faint everywhere but one opaque pixel", 1, 255, -1.0f, false},
        {"nearly opaque everywhere but one transparent pixel", 254, 0, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p(24, 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 24; ++x) {
                p.set(x, y, c.fill, c.fill, c.fill, c.fill);
            }
        }
        p.set(3, 3, c.one, c.one, c.one, c.one);
        Neon3DDistanceField f(layer);
        const std::vector<float> map = field(f, p, 1, 2049, 0.0f);
        ASSERT_EQ(map.size(), 24u * 16u * 4u);
        for (size_t i = 0; i < map.size(); i += 4) {
            // The odd pixel is itself the lone seed; the test is about the filled pixels around
            // it.
            if (i / 4 == 3 * 24 + 3 && c.fill != c.one) {
                continue;
            }
            // Multiplying by the expected sign lets one comparison serve both directions.
            ASSERT_GT(map[i] * c.sign, 0.0f) << "pixel " << i / 4;
            if (c.far) {
                // Multiplying by the limit of 2049 turns the stored value back into layer pixels.
                ASSERT_GT(map[i] * 2049.0f * c.sign, 1.0e4f) << "pixel " << i / 4;
            }
        }
    }
}

TEST_F(Neon3DDistanceFieldTest, ABlurBelowOneLeavesTheMapAndFromOneSmoothsIt)
{
    const Picture picture = twoRectangles();
    Neon3DDistanceField plain(layer);
    const std::vector<float> sharp = field(plain, picture, 1, 64, 0.0f);
    EXPECT_FALSE(plain.smoothed());
    Neon3DDistanceField below(layer);
    // The comparison is exact: a blur of 0.7 must give the same floats as no blur at all.
    EXPECT_EQ(field(below, picture, 1, 64, 0.7f), sharp);
    EXPECT_FALSE(below.smoothed());
    Neon3DDistanceField blurred(layer);
    const std::vector<float> soft = field(blurred, picture, 1, 64, 2.0f);
    EXPECT_TRUE(blurred.smoothed());
    // With equal sizes established, the inequality below can only come from the values.
    ASSERT_EQ(soft.size(), sharp.size());
    EXPECT_NE(soft, sharp);
    // Smoothing keeps the sign deep inside and far outside.
    const Vec2i size = blurred.getViewSize();
    EXPECT_LT(mapAt(soft, size, 10, 16, 0), 0.0f);
    EXPECT_GT(mapAt(soft, size, 1, 1, 0), 0.0f);
}

TEST_F(Neon3DDistanceFieldTest, AFlippedSourceGivesTheSameMap)
{
    const Picture picture = twoRectangles();
    Neon3DDistanceField upright(layer);
    Neon3DDistanceField flipped(layer);
    const std::vector<float> a = field(upright, picture, 2, 64, 0.0f);
    const std::vector<float> b = field(flipped, picture, 2, 64, 0.0f, true);
    // Two empty maps would also compare equal, so an actual read-back is required first.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}
