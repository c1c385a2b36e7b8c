#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "FloatReadback.h"
#include "effects/image/CameraBlur.h"
#include "effects/image/CameraBlurPasses.h"
#include "properties/KeyframeStream.h"
#include "support/LogCapture.h"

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

// The blur map of types 3 to 5 at a pixel centre (x right, y down): 1 where the map blurs, 0 where it keeps the
// picture sharp. A middle band of a third of the height times the vertical scale is sharp (3); the inside of an
// ellipse (4) or rectangle (5) of half-axes a third of the larger side times the scales is blurred; the shape is
// turned by the rotation (degrees, clockwise on screen) about the centre.
int mapValue(int type, float x, float y, float cx, float cy, float sx, float sy, float degrees, int w, int h)
{
    const float a = degrees * 3.14159265f / 180;
    const float dx = x - cx;
    const float dy = y - cy;
    const float qx = std::cos(a) * dx + std::sin(a) * dy;
    const float qy = -std::sin(a) * dx + std::cos(a) * dy;
    const float m = std::max(w, h) / 3.0f;
    if (type == 3)
        return std::fabs(qy) < sy * h / 6.0f ? 0 : 1;
    if (type == 4)
        return (qx / (m * sx)) * (qx / (m * sx)) + (qy / (m * sy)) * (qy / (m * sy)) < 1 ? 1 : 0;
    return std::fabs(qx) < m * sx && std::fabs(qy) < m * sy ? 1 : 0;
}

TEST_F(CameraBlurGLTest, BandSpotAndRectangleMapsBlurWhereTheirShapeSays)
{
    const struct {
        int type;
        float cx, cy, scaleX, scaleY, rotation;
    } cases[] = {
        {3, 20, 20, 1, 1, 0},
        {3, 18, 25, 1, 1.5f, 0},
        {3, 20, 20, 1, 1.2f, 30},
        {4, 20, 20, 1, 1, 0},
        {4, 16, 22, 1.4f, 0.7f, 0},
        {4, 20, 20, 1.4f, 0.6f, 45},
        {4, 20.5f, 20.5f, 1.4f, 0.7f, 0}, // pixel centres on both axes of the ellipse
        {5, 20, 20, 1, 1, 0},
        {5, 24, 17, 0.6f, 1.2f, 0},
        {5, 20, 20, 1, 0.5f, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " centre " << c.cx << ", " << c.cy << " scale "
                                          << c.scaleX << " x " << c.scaleY << " rotation " << c.rotation);
        Picture map, blurred;
        for (bool show : {true, false}) {
            CameraBlur effect(layer);
            effecttest::setNumberStream(effect, blurId(7), c.type);
            effecttest::setNumberStream(effect, blurId(6), show ? 1 : 0);
            effecttest::setNumberStream(effect, blurId(9), 0);
            effecttest::setNumberStream(effect, blurId(11), c.scaleX * 100);
            effecttest::setNumberStream(effect, blurId(12), c.scaleY * 100);
            effecttest::setNumberStream(effect, blurId(13), c.rotation);
            effect.rootStream()
                ->getKeyframeStreamByMatchName(blurId(10))
                ->setDefaultValue(PropertyValue(Vec2T<float>(c.cx, c.cy), true));
            (show ? map : blurred) = drawEffect(&effect, input);
        }
        ASSERT_EQ(map.width, width);
        ASSERT_EQ(blurred.width, width);
        int counts[2] = {0, 0};
        int changed = 0;
        int wrongMap = 0;
        int notSharp = 0;
        for (int row = 0; row < height; ++row) {
            for (int x = 0; x < width; ++x) {
                const float px = x + 0.5f;
                const float py = height - (row + 0.5f);
                const int v = mapValue(c.type, px, py, c.cx, c.cy, c.scaleX, c.scaleY, c.rotation, width, height);
                // The map's edge is soft over a pixel or so.
                bool clear = true;
                for (float dx : {-1.2f, 0.0f, 1.2f}) {
                    for (float dy : {-1.2f, 0.0f, 1.2f}) {
                        clear = clear
                            && mapValue(
                                   c.type, px + dx, py + dy, c.cx, c.cy, c.scaleX, c.scaleY, c.rotation, width, height)
                                == v;
                    }
                }
                if (!clear)
                    continue;
                ++counts[v];
                wrongMap += map.at(x, row)[0] != v * 255 ? 1 : 0;
                if (v == 0) {
                    notSharp += std::memcmp(blurred.at(x, row), picture.at(x, row), 4) != 0 ? 1 : 0;
                } else {
                    changed += std::memcmp(blurred.at(x, row), picture.at(x, row), 4) != 0 ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(wrongMap, 0) << "map pixels of the wrong value";
        EXPECT_EQ(notSharp, 0) << "changed pixels where the map is 0";
        EXPECT_GT(counts[0], 100) << "sharp pixels";
        EXPECT_GT(counts[1], 100) << "blurred pixels";
        EXPECT_GT(changed, counts[1] * 9 / 10) << "the blur changes the picture";
    }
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
// shape given, the sums read with bilinear (or nearest) filtering clamped to the edge, a run from before the
// row's start summing from nothing; kernel rows past the map's top or bottom left out, as the parts of rows past
// its sides are.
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
                if (fy + static_cast<float>(i) < 0.0f || fy + static_cast<float>(i) > static_cast<float>(map.y))
                    continue;
                const float half = lensHalfWidth(shape, static_cast<float>(i), r);
                cw += 2 * half - std::max(0.0f, half - fx) - std::max(0.0f, fx - map.x + half);
                const float v = fy / map.y + static_cast<float>(i) / map.y;
                for (int k = 0; k < 4; ++k) {
                    const float start = fx - half > 0.0f ? sample(fx / map.x - half / map.x, v, k) : 0.0f;
                    c[k] += sample(fx / map.x + half / map.x, v, k) - start;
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

TEST_F(CameraBlurGLTest, ARadiusBeyondTheKernelIsBoundedSymmetricallyAndLoggedOnce)
{
    // A map of 4 x 2100 texels (quality 1) and a blur of 1500 pixels: the kernel's rows are bounded at 1024 either
    // side, so a picture that is the same upside down stays so.
    constexpr int kTall = 2100;
    resize(4, kTall);
    Picture bands(4, kTall);
    for (int y = 0; y < kTall; ++y)
        for (int x = 0; x < 4; ++x) {
            const int v = (y < 150 || y >= kTall - 150) ? 250 : (y < 700 || y >= kTall - 700) ? 120 : 20;
            bands.set(x, y, v, v / 2, 255 - v, 255);
        }
    const Texture image = upload(bands);
    CameraBlur effect(layer);
    effecttest::setNumberStream(effect, blurId(2), 1500);
    effecttest::setNumberStream(effect, blurId(3), 1);
    Picture out;
    const std::string twice = nqtest::captureLog([&] {
        out = drawEffect(&effect, image);
        drawEffect(&effect, image);
    });
    ASSERT_EQ(out.height, kTall);
    size_t lines = 0;
    for (size_t at = twice.find("bounded"); at != std::string::npos; at = twice.find("bounded", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << twice;
    int worst = 0;
    for (int y = 0; y < kTall / 2; ++y)
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(out.at(1, y)[c] - out.at(1, kTall - 1 - y)[c]));
    EXPECT_LE(worst, 2) << "levels between a row and its mirror";
    // Blurred, not passed through: the steps between the bands are gone.
    EXPECT_LE(std::abs(out.at(1, 149)[0] - out.at(1, 150)[0]), 3);
    EXPECT_LE(std::abs(out.at(1, 699)[0] - out.at(1, 700)[0]), 3);

    // A blur within the bound logs nothing.
    CameraBlur small(layer);
    effecttest::setNumberStream(small, blurId(2), 900);
    effecttest::setNumberStream(small, blurId(3), 1);
    EXPECT_EQ(nqtest::captureLog([&] { drawEffect(&small, image); }).find("bounded"), std::string::npos);
}

TEST_F(CameraBlurGLTest, AKernelTallerThanTheMapAveragesTheMapsRowsAlone)
{
    // A 4 x 40 map (quality 1) under the bounded kernel: every row's kernel spans the whole map, so every pixel
    // takes the picture's mean. Rows read past the top or bottom would weigh the edge rows once per row outside.
    resize(4, 40);
    Picture bands(4, 40);
    double mean[3] = {0, 0, 0};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 4; ++x) {
            const int v = y < 4 ? 240 : y >= 36 ? 120 : 20;
            bands.set(x, y, v, 255 - v, v / 2, 255);
            mean[0] += v / 160.0;
            mean[1] += (255 - v) / 160.0;
            mean[2] += (v / 2) / 160.0;
        }
    CameraBlur effect(layer);
    effecttest::setNumberStream(effect, blurId(1), 1);
    effecttest::setNumberStream(effect, blurId(2), 1500);
    effecttest::setNumberStream(effect, blurId(3), 1);
    const Picture out = drawEffect(&effect, upload(bands));
    ASSERT_EQ(out.height, 40);
    for (int y = 0; y < 40; y += 3)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(out.at(1, y)[c], mean[c], 2.0) << "row " << y << ", channel " << c;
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
