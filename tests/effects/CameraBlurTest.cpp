#include <gtest/gtest.h>

#include <algorithm>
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

// Half the width of the lens at row i of a kernel of radius r: 1 circle, 2 hexagon, 3 pentagon.
float lensHalfWidth(int shape, float i, float r)
{
    if (shape == 1)
        return std::sqrt(std::fabs((1 - i * i / (r * r)) * r * r));
    if (shape == 2)
        return 0.866025f * std::min(1.0f, (1.0f - std::fabs(i / r)) / 0.5f) * r;
    const float x = -i / r;
    const float f1 = 0.8090169943749381f * (1 - x) / 0.587785252292486f;
    const float f2 = 0.3090169943749927f * (-2.618f - x) / -0.9510565162951389f;
    return std::min(f1, f2) * r * (x >= -0.8090169943749224f ? 1.0f : 0.0f);
}

// The final pass from the prefix sums the effect made, on the CPU: the flat map at focal distance 0, the lens
// shape given, the sums read with bilinear (or nearest) filtering clamped to the edge.
std::vector<float> kernelReference(const std::vector<float>& sums, Vec2i map, int step, float strength, int w, int h,
    bool linear, int shape)
{
    const auto texel = [&](int x, int y, int k) {
        x = std::min(std::max(x, 0), map.x - 1);
        y = std::min(std::max(y, 0), map.y - 1);
        return sums[(static_cast<size_t>(y) * map.x + x) * 4 + k];
    };
    const auto sample = [&](float u, float v, int k) {
        const float tx = u * map.x - 0.5f;
        const float ty = v * map.y - 0.5f;
        if (!linear) {
            return texel(static_cast<int>(std::floor(u * map.x)), static_cast<int>(std::floor(v * map.y)), k);
        }
        const int x0 = static_cast<int>(std::floor(tx));
        const int y0 = static_cast<int>(std::floor(ty));
        const float fx = tx - x0;
        const float fy = ty - y0;
        return (texel(x0, y0, k) * (1 - fx) + texel(x0 + 1, y0, k) * fx) * (1 - fy)
            + (texel(x0, y0 + 1, k) * (1 - fx) + texel(x0 + 1, y0 + 1, k) * fx) * fy;
    };
    std::vector<float> out(static_cast<size_t>(w) * h * 4);
    const float r = strength / step;
    const int n = static_cast<int>(r);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float fx = (x + 0.5f) / step;
            const float fy = (y + 0.5f) / step;
            float c[4] = {0, 0, 0, 0};
            float cw = 0;
            for (int i = -n; i <= n; ++i) {
                const float half = lensHalfWidth(shape, static_cast<float>(i), r);
                cw += 2 * half - std::max(0.0f, half - fx) - std::max(0.0f, fx - map.x + half);
                const float v = fy / map.y + static_cast<float>(i) / map.y;
                for (int k = 0; k < 4; ++k) {
                    c[k] += sample(fx / map.x + half / map.x, v, k) - sample(fx / map.x - half / map.x, v, k);
                }
            }
            for (int k = 0; k < 4; ++k) {
                const float b = (cw > 0 ? c[k] / cw : 0.0f) + 0.5f;
                out[(static_cast<size_t>(y) * w + x) * 4 + k] = std::min(std::max(b, 0.0f), 1.0f) * 255.0f;
            }
        }
    }
    return out;
}

TEST_F(CameraBlurGLTest, KernelReadsThePrefixSumsBetweenTexels)
{
    // A smooth ramp at the default quality (every third texel in the map) and a radius of 20 pixels, through
    // each lens shape.
    Picture ramp(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ramp.set(x, y, x * 6, 234 - y * 6, (x * y) / 7, 255);
    const Texture image = upload(ramp);
    for (int shape : {1, 2, 3}) {
        SCOPED_TRACE(shape);
        CameraBlur effect(layer);
        effecttest::setNumberStream(effect, blurId(1), shape);
        effecttest::setNumberStream(effect, blurId(2), 60);
        const Picture out = drawEffect(&effect, image);
        ASSERT_EQ(out.width, width);
        ASSERT_TRUE(effect.jumpFold());
        const int step = effect.jumpFold()->step();
        ASSERT_EQ(step, 3);
        const std::vector<float> sums = effecttest::readFloats(*effect.jumpFold()->readTexture());
        const Vec2i map = effect.jumpFold()->mapSize();
        const std::vector<float> linear = kernelReference(sums, map, step, 60, width, height, true, shape);
        const std::vector<float> nearest = kernelReference(sums, map, step, 60, width, height, false, shape);
        double fromLinear = 0;
        double fromNearest = 0;
        double linearFromNearest = 0;
        for (size_t i = 0; i < out.bytes.size(); ++i) {
            if (i % 4 == 3)
                continue;
            fromLinear += std::fabs(out.bytes[i] - linear[i]);
            fromNearest += std::fabs(out.bytes[i] - nearest[i]);
            linearFromNearest += std::fabs(linear[i] - nearest[i]);
        }
        const double count = out.bytes.size() * 3.0 / 4.0;
        // The nearest reading leaves a grid of the map's texels over the ramp (measured for the hexagon: linear
        // 0.25, nearest 0.81 mean levels away; the two readings 0.72 apart).
        EXPECT_GT(linearFromNearest / count, 0.5) << "the ramp tells the two readings apart";
        EXPECT_LT(fromLinear / count, 0.4) << "mean levels from the linear reading";
        EXPECT_LT(fromLinear * 2, fromNearest) << "nearer the linear reading than the nearest one";
    }
}

TEST_F(CameraBlurGLTest, CustomMapNamingItsOwnTextLayerIsTheEffectsInput)
{
    // A text layer has no source picture of its own: the map is what the effect receives.
    const Texture white = upload(constant(width, height, 255));
    auto* text = new RenderAVLayer(comp.get(), RenderLayer::kKindText);
    comp->addLayer(text, false, LayerGroupContent);
    text->setGLGlobalSettings(settings);
    text->addLayerFlags(RenderLayer::kFlagEffects);
    text->setSize(width, height);
    text->layerSizeExtendData().baseSize = text->layerSizeExtendData().size = Vec2i(width, height);
    text->setLayerId("title");
    text->setLayerDuration(TimeUnit(10.0, 30.0));
    CameraBlur effect(text);
    effecttest::setNumberStream(effect, blurId(7), 6);
    effecttest::setNumberStream(effect, blurId(6), 1);
    effect.rootStream()->getKeyframeStreamByMatchName(blurId(8))->setDefaultValue(PropertyValue(std::string("title")));
    text->addEffect(&effect);
    text->RenderLayer::prepareForFrame(time);
    const bool drew = text->RenderLayer::drawSelf(white, time);
    text->removeEffect(&effect, false);
    Picture out;
    if (drew)
        out = effecttest::readPicture(*destination->texture());
    comp->removeLayer(text);
    delete text;
    ASSERT_TRUE(drew);
    ASSERT_EQ(out.width, width);
    for (int y = 0; y < height; y += 13)
        for (int x = 0; x < width; x += 13)
            EXPECT_EQ(out.at(x, y)[0], 255) << "map weight 1 at " << x << "," << y;
}

} // namespace
