#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "FloatReadback.h"
#include "effects/quick3d/Quick3DDistanceField.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// Map pixel (x, y) from the top-left corner, channel c, of a map read with readFloats.
float mapAt(const std::vector<float>& values, const Vec2i& size, int x, int y, int c)
{
    return values[(static_cast<size_t>(size.y - 1 - y) * size.x + x) * 4 + c];
}

// Brute-force signed distance (pixels) of every pixel of a picture, y from the top: to the nearest opaque pixel
// with a transparent (or outside) 4-neighbour; negative inside.
std::vector<float> bruteForce(const Picture& p)
{
    auto opaque = [&p](int x, int y) {
        if (x < 0 || y < 0 || x >= p.width || y >= p.height) {
            return false;
        }
        return p.at(x, p.height - 1 - y)[3] >= 26;
    };
    std::vector<std::pair<int, int>> seeds;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (opaque(x, y) && (!opaque(x - 1, y) || !opaque(x + 1, y) || !opaque(x, y - 1) || !opaque(x, y + 1))) {
                seeds.emplace_back(x, y);
            }
        }
    }
    std::vector<float> out(static_cast<size_t>(p.width) * p.height, std::numeric_limits<float>::infinity());
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            float best = std::numeric_limits<float>::infinity();
            for (const auto& s : seeds) {
                best = std::min(best, std::hypot(float(s.first - x), float(s.second - y)));
            }
            out[static_cast<size_t>(y) * p.width + x] = opaque(x, y) ? -best : best;
        }
    }
    return out;
}

class Quick3DDistanceFieldTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = 64;
        height = 64;
        EffectGLTest::SetUp();
    }

    std::vector<float> heightMap(Quick3DDistanceField& field, const Picture& picture, int scale, float distance,
        InnerDistanceType type = InnerDistanceRamp, float blur = 0.0f, bool flipped = false, bool fullBlur = false)
    {
        Picture stored = picture;
        if (flipped) {
            for (int y = 0; y < picture.height; ++y) {
                for (int x = 0; x < picture.width; ++x) {
                    const uint8_t* q = picture.at(x, picture.height - 1 - y);
                    stored.set(x, y, q[0], q[1], q[2], q[3]);
                }
            }
        }
        Texture source = upload(stored);
        source->flipped = flipped;
        const Vec2T<float> size(static_cast<float>(picture.width), static_cast<float>(picture.height));
        field.setBounds(RectT<float>(0, 0, size.x, size.y), size, scale);
        field.draw(source, distance, blur, fullBlur, type, 10.0f);
        return field.readTexture() ? readFloats(*field.readTexture()) : std::vector<float>();
    }
};

} // namespace

TEST_F(Quick3DDistanceFieldTest, BoundsGiveMapScaleSourceSizeOriginAndViewSize)
{
    const struct {
        RectT<float> rect;
        Vec2T<float> layerSize;
        int scale;
        int mapScale;
        Vec2T<float> source;
        Vec2T<float> origin;
        Vec2i view;
    } cases[] = {
        {RectT<float>(5, 0, 101, 50), Vec2T<float>(101, 50), 2, 2, Vec2T<float>(51, 25), Vec2T<float>(2, 0),
            Vec2i(51, 25)},
        {RectT<float>(-7, 3, 20, 10), Vec2T<float>(30, 20), 0, 1, Vec2T<float>(30, 20), Vec2T<float>(-7, 3),
            Vec2i(20, 10)},
        {RectT<float>(0, 0, 20, 10), Vec2T<float>(30, 20), -3, 1, Vec2T<float>(30, 20), Vec2T<float>(0, 0),
            Vec2i(20, 10)},
        {RectT<float>(-5, 9, 30, 13), Vec2T<float>(30, 22), 7, 4, Vec2T<float>(8, 6), Vec2T<float>(-2, 2), Vec2i(8, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        Quick3DDistanceField field(layer);
        field.setBounds(c.rect, c.layerSize, c.scale);
        EXPECT_EQ(field.mapScale(), c.mapScale);
        EXPECT_EQ(field.sourceSize().x, c.source.x);
        EXPECT_EQ(field.sourceSize().y, c.source.y);
        EXPECT_EQ(field.origin().x, c.origin.x);
        EXPECT_EQ(field.origin().y, c.origin.y);
        EXPECT_EQ(field.getViewSize(), c.view);
        ASSERT_TRUE(field.readTexture());
        EXPECT_EQ(field.readTexture()->width, c.view.x);
        EXPECT_EQ(field.writeTexture()->height, c.view.y);
    }
}

TEST_F(Quick3DDistanceFieldTest, TheSameWindowTwiceKeepsTheTexturesAndANewSizeReplacesBoth)
{
    Quick3DDistanceField field(layer);
    field.setBounds(RectT<float>(0, 0, 40, 30), Vec2T<float>(64, 64), 1);
    const GLuint first[2] = {field.readTexture()->id, field.writeTexture()->id};
    field.setBounds(RectT<float>(10, 4, 40, 30), Vec2T<float>(64, 64), 1);
    EXPECT_EQ(field.readTexture()->id, first[0]);
    EXPECT_EQ(field.writeTexture()->id, first[1]);
    field.setBounds(RectT<float>(0, 0, 41, 30), Vec2T<float>(64, 64), 1);
    EXPECT_EQ(field.getViewSize(), Vec2i(41, 30));
    EXPECT_EQ(field.readTexture()->width, 41);
    EXPECT_EQ(field.writeTexture()->width, 41);
}

TEST_F(Quick3DDistanceFieldTest, JumpLevelsAndPassCountsFollowTheDistanceAndScale)
{
    const struct {
        float distance;
        int scale;
        int maxLevel;
    } cases[]
        = {{1024, 1, 10}, {1024, 2, 9}, {1024, 3, 9}, {1024, 4, 8}, {5, 1, 3}, {8, 1, 3}, {9, 1, 4}, {2000, 1, 11}};
    const Picture disc = whiteDisc(64, 20);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " at scale " << c.scale);
        Quick3DDistanceField field(layer);
        heightMap(field, disc, c.scale, c.distance);
        EXPECT_EQ(field.maxLevel(), c.maxLevel);
        // One seed pass, maxLevel + 1 jump passes, one output pass.
        EXPECT_EQ(field.passCount(), c.maxLevel + 3);
        EXPECT_FLOAT_EQ(field.distanceLimit(), c.distance / static_cast<float>(c.scale));
    }
}

TEST_F(Quick3DDistanceFieldTest, EveryUniformAndSamplerThePassesSetExistsInItsProgram)
{
    const Picture disc = whiteDisc(64, 20);
    Texture source = upload(disc);
    for (int type = 0; type <= 4; ++type) {
        SCOPED_TRACE(type);
        Quick3DDistanceField field(layer);
        field.setBounds(RectT<float>(0, 0, 64, 64), Vec2T<float>(64, 64), 1);
        const std::vector<GLPass> passes = field.passes(source, 1024, static_cast<InnerDistanceType>(type), 10);
        ASSERT_EQ(passes.size(), 13u);
        for (size_t i = 0; i < passes.size(); ++i) {
            GLShader* shader = passes[i].shader;
            ASSERT_TRUE(shader);
            ASSERT_TRUE(shader->buildShader()) << "pass " << i;
            for (const GLPassValue& value : passes[i].values) {
                EXPECT_NE(shader->getUniformLocation(value.name), -1) << "pass " << i << ": " << value.name;
            }
            for (const GLPassInput& input : passes[i].inputs) {
                EXPECT_NE(shader->getUniformLocation(input.sampler), -1) << "pass " << i << ": " << input.sampler;
            }
        }
        if (type != InnerDistanceRamp) {
            EXPECT_NE(passes.back().shader->getUniformLocation("flip"), -1) << "the output pass flips the source";
        }
    }
}

TEST_F(Quick3DDistanceFieldTest, WhiteDiscIsNegativeInsideZeroOnTheOutlineAndPositiveOutside)
{
    const float radius = 20.0f;
    const Picture disc = whiteDisc(64, radius);
    const std::vector<float> oracle = bruteForce(disc);
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        Quick3DDistanceField field(layer);
        const std::vector<float> map = heightMap(field, disc, scale, 1024);
        const Vec2i size = field.getViewSize();
        ASSERT_EQ(map.size(), static_cast<size_t>(size.x * size.y * 4));
        const float limit = field.distanceLimit();
        // Minus the radius over the limit, within one map pixel: the radius less how far the centre map pixel's
        // centre lies from the disc's centre (layer pixels).
        const float centre = mapAt(map, size, size.x / 2, size.y / 2, 0);
        const float off = std::hypot(0.5f * scale, 0.5f * scale);
        EXPECT_NEAR(centre * limit, -(radius - off) / scale, 1.0f);
        EXPECT_NEAR(centre, -(radius - off) / 1024.0f, scale / 1024.0f) << "layer pixels over 1024";

        int outline = 0;
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                const float r = mapAt(map, size, x, y, 0);
                EXPECT_EQ(mapAt(map, size, x, y, 2), 1.0f);
                EXPECT_EQ(mapAt(map, size, x, y, 3), 1.0f);
                if (scale == 1) {
                    const float want = oracle[static_cast<size_t>(y) * size.x + x];
                    ASSERT_NEAR(r * limit, want, 0.5f) << x << ", " << y;
                    if (want == 0.0f) {
                        ++outline;
                        EXPECT_EQ(r, 0.0f) << x << ", " << y;
                        EXPECT_EQ(mapAt(map, size, x, y, 1), 0.0f) << "the ramp starts at 0 on the outline";
                    }
                }
            }
        }
        EXPECT_GT(mapAt(map, size, 0, 0, 0), 0.0f);
        EXPECT_GT(mapAt(map, size, size.x - 1, size.y / 2, 0), 0.0f);
        if (scale == 1) {
            EXPECT_GT(outline, 40);
        }
    }
}

TEST_F(Quick3DDistanceFieldTest, APictureWithoutAlphaGivesInfinityEverywhere)
{
    Picture clear(32, 24);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 32; ++x) {
            clear.set(x, y, 200, 100, 50, 25);
        }
    }
    Quick3DDistanceField field(layer);
    const std::vector<float> map = heightMap(field, clear, 1, 1024);
    ASSERT_EQ(map.size(), 32u * 24u * 4u);
    for (size_t i = 0; i < map.size(); i += 4) {
        ASSERT_TRUE(std::isinf(map[i]) && map[i] > 0) << "pixel " << i / 4 << " holds " << map[i];
    }
}

TEST_F(Quick3DDistanceFieldTest, AFlippedSourceGivesTheSameMap)
{
    Picture shape(40, 30);
    for (int y = 4; y < 12; ++y) {
        for (int x = 6; x < 30; ++x) {
            shape.set(x, y, 255, 255, 255, 255);
        }
    }
    Quick3DDistanceField upright(layer);
    Quick3DDistanceField flipped(layer);
    const std::vector<float> a = heightMap(upright, shape, 1, 64, InnerDistanceLuminance);
    const std::vector<float> b = heightMap(flipped, shape, 1, 64, InnerDistanceLuminance, 0.0f, true);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(Quick3DDistanceFieldTest, FaceChannelByType)
{
    // A disc of colour (0.8, 0.4, 0.2) on transparency.
    Picture disc = whiteDisc(64, 20);
    for (size_t i = 0; i < disc.bytes.size(); i += 4) {
        if (disc.bytes[i + 3]) {
            disc.bytes[i] = 204;
            disc.bytes[i + 1] = 102;
            disc.bytes[i + 2] = 51;
        }
    }
    const float lum = 0.8f * 0.2125f + 0.4f * 0.7154f + 0.2f * 0.0721f;
    const struct {
        InnerDistanceType type;
        float deepInside;
    } cases[] = {{InnerDistanceRamp, 1.0f}, {InnerDistanceLuminance, lum}, {InnerDistanceRed, 0.8f},
        {InnerDistanceGreen, 0.4f}, {InnerDistanceBlue, 0.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Quick3DDistanceField field(layer);
        const std::vector<float> map = heightMap(field, disc, 1, 1024, c.type);
        const Vec2i size = field.getViewSize();
        EXPECT_NEAR(mapAt(map, size, 32, 32, 1), c.deepInside, 0.01f);
        // The outermost pixel of the disc's top row is on the outline: 0 but for the blue channel.
        int x = 0;
        while (x < size.x && mapAt(map, size, x, 32, 0) > 0.0f) {
            ++x;
        }
        ASSERT_LT(x, size.x);
        EXPECT_EQ(mapAt(map, size, x, 32, 0), 0.0f);
        EXPECT_NEAR(mapAt(map, size, x, 32, 1), c.type == InnerDistanceBlue ? 0.2f : 0.0f, 0.01f);
    }
}

TEST_F(Quick3DDistanceFieldTest, BlurScaleBelowOneLeavesTheMapAndOneSmoothsIt)
{
    const Picture disc = whiteDisc(64, 20);
    Quick3DDistanceField plain(layer);
    const std::vector<float> sharp = heightMap(plain, disc, 1, 1024);
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full blur" : "distance blur");
        Quick3DDistanceField below(layer);
        EXPECT_EQ(heightMap(below, disc, 1, 1024, InnerDistanceRamp, 0.9f, false, full), sharp);
        Quick3DDistanceField blurred(layer);
        const std::vector<float> soft = heightMap(blurred, disc, 1, 1024, InnerDistanceRamp, 1.0f, false, full);
        ASSERT_EQ(soft.size(), sharp.size());
        EXPECT_NE(soft, sharp);
        const Vec2i size = blurred.getViewSize();
        // Red stays close (the field is nearly linear), green follows the blur only in the full blur.
        EXPECT_NEAR(mapAt(soft, size, 32, 32, 0), mapAt(sharp, size, 32, 32, 0), 2.0f / 1024.0f);
        EXPECT_EQ(mapAt(soft, size, 32, 32, 2), 1.0f);
    }
}
