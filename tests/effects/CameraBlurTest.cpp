#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "FloatReadback.h"
#include "effects/image/CameraBlur.h"
#include "effects/image/CameraBlurPasses.h"
#include "properties/KeyframeStream.h"

using namespace NQVideoEngine::Core;
using effecttest::EffectGLTest;
using effecttest::Picture;

namespace {

std::string blurId(int index)
{
    return effecttest::numberedStreamName("JX_Camera_Blur", index);
}

TEST(CameraBlurTest, JumpFoldLevelsCoverTheWholeRow)
{
    const struct {
        int a, b, levels;
    } cases[] = {
        {1, 1, 1}, {2, 1, 1}, {3, 1, 2}, {4, 1, 2}, {5, 1, 3}, {1024, 1, 10}, {1025, 1, 11}, {2048, 1, 11},
        {1920, 3, 10}, {2049, 1, 12}, {4096, 1, 12}, {6144, 3, 11}, {7680, 2, 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CameraBlurJumpFoldBlur::CalculateJFAIteration(c.a, c.b), c.levels) << c.a << " / " << c.b;
}

class CameraBlurGLTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = 40;
        height = 40;
        EffectGLTest::SetUp();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.set(x, y, (x * 37 + y * 11) % 256, (x * 5 + y * 29) % 256, (x * y) % 256, 255);
        input = upload(picture);
    }
    Picture constant(int w, int h, int v)
    {
        Picture p(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p.set(x, y, v, v, v, v);
        return p;
    }
    Picture picture{40, 40};
    Texture input;
};

TEST_F(CameraBlurGLTest, PrefixSumOfAConstantImageGrowsByTheSameAmountPerTexel)
{
    const float v = 191.0f / 255.0f - 0.5f;
    const struct {
        int w, quality, step;
    } cases[] = {{8, 1, 1}, {8, 0, 1}, {12, 3, 3}, {16, 9, 4}, {3000, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        CameraBlurJumpFoldBlur pass(layer);
        Texture image = upload(constant(c.w, 1, 191));
        ASSERT_TRUE(pass.draw(image, Vec2T<float>(static_cast<float>(c.w), 1), c.w, c.quality));
        EXPECT_EQ(pass.step(), c.step);
        const int mapWidth = (c.w + c.step - 1) / c.step;
        ASSERT_EQ(pass.mapSize().x, mapWidth);
        EXPECT_EQ(pass.scanPasses(), pass.levels() + 1) << "the doublings and one copy";
        const std::vector<float> sums = effecttest::readFloats(*pass.readTexture());
        for (int x : {0, mapWidth / 2, mapWidth - 1}) {
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(sums[static_cast<size_t>(x) * 4 + k], (x + 1) * v, 2e-3 * (x + 1)) << "texel " << x;
        }
    }
}

TEST_F(CameraBlurGLTest, ReusesItsTexturesWhileTheMapSizeStays)
{
    CameraBlurJumpFoldBlur pass(layer);
    Texture image = upload(constant(8, 2, 191));
    ASSERT_TRUE(pass.draw(image, {8, 2}, 8, 1));
    const unsigned first = pass.readTexture()->id;
    const unsigned second = pass.writeTexture()->id;
    ASSERT_TRUE(pass.draw(image, {8, 2}, 8, 1));
    EXPECT_TRUE((pass.readTexture()->id == first && pass.writeTexture()->id == second)
                || (pass.readTexture()->id == second && pass.writeTexture()->id == first));
    ASSERT_TRUE(pass.draw(image, {1920, 1080}, 1920, 3));
    EXPECT_EQ(pass.mapSize(), Vec2i(640, 360));
    EXPECT_EQ(pass.levels(), 10);
}

TEST_F(CameraBlurGLTest, FocalDistanceOfTheFlatMapKeepsTheImageSharp)
{
    CameraBlur effect(layer);
    effecttest::setNumberStream(effect, blurId(14), 100);
    const Picture sharp = drawEffect(&effect, input);
    ASSERT_EQ(sharp.width, width);
    EXPECT_EQ(sharp.bytes, picture.bytes);

    // At focal distance 0 the flat map blurs everywhere.
    CameraBlur blurred(layer);
    const Picture out = drawEffect(&blurred, input);
    ASSERT_EQ(out.width, width);
    EXPECT_NE(out.bytes, picture.bytes);
    // A constant image stays constant where the kernel (radius 20) lies inside the image.
    resize(80, 80);
    const Picture flat = drawEffect(&blurred, upload(constant(80, 80, 200)));
    ASSERT_EQ(flat.width, 80);
    for (int y = 24; y <= 56; y += 8)
        for (int x = 24; x <= 56; x += 8)
            EXPECT_NEAR(flat.at(x, y)[0], 200, 2) << x << "," << y;
}

TEST_F(CameraBlurGLTest, ShowDrawsTheMapInsteadOfTheImage)
{
    // Two bands split at the centre line, sharp above (y down) and blurred below; invert swaps them.
    for (bool invert : {false, true}) {
        SCOPED_TRACE(invert);
        CameraBlur effect(layer);
        effecttest::setNumberStream(effect, blurId(7), 2);
        effecttest::setNumberStream(effect, blurId(6), 1);
        effecttest::setNumberStream(effect, blurId(9), 0);
        effecttest::setNumberStream(effect, blurId(15), invert ? 1 : 0);
        effect.rootStream()->getKeyframeStreamByMatchName(blurId(10))->setDefaultValue(
            PropertyValue(Vec2T<float>(20, 20), true));
        const Picture out = drawEffect(&effect, input);
        ASSERT_EQ(out.width, width);
        // Picture rows run from the bottom of the image (y = height) upwards.
        const int below = invert ? 0 : 255;
        for (int x : {0, 19, 39}) {
            EXPECT_EQ(out.at(x, 2)[0], below) << x;
            EXPECT_EQ(out.at(x, 37)[0], 255 - below) << x;
            EXPECT_EQ(out.at(x, 37)[3], 255) << "opaque";
        }
    }
}

TEST_F(CameraBlurGLTest, CustomMapWithoutALayerHasWeightZero)
{
    const Texture white = upload(constant(width, height, 255));
    // First a map of weight 1: the effect's own adjustment layer, whose map is the white input.
    layer->addLayerFlags(RenderLayer::kFlagAdjustment);
    layer->setLayerId("self");
    layer->setLayerDuration(TimeUnit(10.0, 30.0));
    CameraBlur own(layer);
    effecttest::setNumberStream(own, blurId(7), 6);
    effecttest::setNumberStream(own, blurId(6), 1);
    own.rootStream()->getKeyframeStreamByMatchName(blurId(8))->setDefaultValue(PropertyValue(std::string("self")));
    const Picture full = drawEffect(&own, white);
    ASSERT_EQ(full.width, width);
    EXPECT_EQ(full.at(20, 20)[0], 255);

    CameraBlur effect(layer);
    effecttest::setNumberStream(effect, blurId(7), 6);
    effecttest::setNumberStream(effect, blurId(6), 1);
    const Picture out = drawEffect(&effect, white);
    ASSERT_EQ(out.width, width);
    for (int y = 0; y < height; y += 5)
        for (int x = 0; x < width; x += 5)
            EXPECT_EQ(out.at(x, y)[0], 0) << x << "," << y;
}

} // namespace
