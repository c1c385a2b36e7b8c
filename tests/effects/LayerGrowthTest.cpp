#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "GeometryPictures.h"
#include "effects/geometry/CornerPinEffect.h"
#include "effects/geometry/MotionTileEffect.h"
#include "effects/geometry/Reflect.h"
#include "gl/GLLimits.h"
#include "support/LogCapture.h"
#include "tree/LayerSizeExtendData.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

constexpr int kSide = 64;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(GrowthBoxClamp, BoxesBeyondTheLimitsKeepTheWindowAroundTheFocus)
{
    const double inf = std::numeric_limits<double>::infinity();
    // box, focus, ratio, side limit, byte limit -> kept box.
    const struct {
        const char* name;
        GrowthBox box;
        double fx, fy, ratio;
        int side;
        int64_t bytes;
        GrowthBox kept;
    } cases[] = {
        {"fits", {-10, -5, 100, 50}, 50, 25, 1, 1000, 1 << 30, {-10, -5, 100, 50}},
        {"fractional sides are cut to whole texels", {0, 0, 10.7, 3.2}, 5, 1, 1, 1000, 1 << 30, {0, 0, 10, 3}},
        {"wide: the side limit, centred on the focus", {0, 0, 3e9, 64}, 32, 32, 1, 1000, 1 << 30, {0, 0, 1000, 64}},
        {"focus in the middle of a far box", {-5000, 0, 10000, 64}, 32, 32, 1, 1000, 1 << 30, {-468, 0, 1000, 64}},
        {"focus near the far end", {0, 0, 3000, 10}, 2990, 5, 1, 1000, 1 << 30, {2000, 0, 1000, 10}},
        {"half resolution doubles the side in layer units", {0, 0, 5000, 10}, 0, 5, 0.5, 1000, 1 << 30,
            {0, 0, 2000, 10}},
        {"byte limit shrinks the longer side", {0, 0, 1000, 10}, 0, 5, 1, 4096, 400 * 4, {0, 0, 40, 10}},
        {"byte limit on both long sides gives a square", {0, 0, 1000, 1000}, 500, 500, 1, 4096, 100 * 4,
            {495, 495, 10, 10}},
        {"negative extent is empty", {0, 0, -20, 10}, 0, 0, 1, 1000, 1 << 30, {0, 0, 0, 10}},
        {"infinite extent", {0, 0, inf, 10}, 0, 0, 1, 1000, 1 << 30, {0, 0, 0, 0}},
        {"not a number", {std::nan(""), 0, 10, 10}, 0, 0, 1, 1000, 1 << 30, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const GrowthBox got = ClampGrowthBox(c.box, c.fx, c.fy, c.ratio, c.side, c.bytes);
        EXPECT_EQ(got.x, c.kept.x) << c.name;
        EXPECT_EQ(got.y, c.kept.y) << c.name;
        EXPECT_EQ(got.width, c.kept.width) << c.name;
        EXPECT_EQ(got.height, c.kept.height) << c.name;
    }
}

class GrowingEffectsGL : public UniquePictureGLTest {
protected:
    GrowingEffectsGL()
        : UniquePictureGLTest(kSide, kSide)
    {
    }

    // Draws the one effect as the layer's chain does and returns the picture the chain ends with (the input
    // when the effect keeps it), with whether the effect drew.
    Picture chainResult(RenderEffect* effect, bool& drew)
    {
        layer->addEffect(effect);
        layer->RenderLayer::prepareForFrame(time);
        drew = layer->RenderLayer::drawSelf(texture, time);
        layer->removeEffect(effect, false);
        return drew && destination->texture() ? readPicture(*destination->texture()) : input;
    }
};

TEST_F(GrowingEffectsGL, ProbeValuesKeepTheGrownLayerWithinTheTextureLimitsAndVisible)
{
    // A small budget keeps the cut textures small: a quarter of it, 1 MiB, is 512 x 512 texels at most.
    settings->textureManager()->setBudget(4 << 20);
    const int64_t maxTexels = (4 << 20) / 4 / 4;
    const int maxSide = GLMaxTextureSide();
    ASSERT_GT(maxSide, 0);
    using Make = std::function<std::unique_ptr<RenderEffect>(RenderLayer*)>;
    const auto cornerPin = [](float x, float y) {
        return Make([x, y](RenderLayer* host) {
            auto effect = std::make_unique<CornerPinEffect>(host);
            const Vec2T<float> corners[4] = {{0, 0}, {x, y}, {0, kSide}, {kSide, kSide}};
            const char* const ids[4]
                = {"ADBE Corner Pin-0001", "ADBE Corner Pin-0002", "ADBE Corner Pin-0003", "ADBE Corner Pin-0004"};
            for (int i = 0; i < 4; ++i) {
                effect->rootStream()->getKeyframeStreamByMatchName(ids[i])->setDefaultValue(
                    PropertyValue(corners[i], true));
            }
            return std::unique_ptr<RenderEffect>(std::move(effect));
        });
    };
    const auto reflect = [](float skew, float blur) {
        return Make([skew, blur](RenderLayer* host) {
            auto effect = std::make_unique<Reflect>(host);
            effect->setFloorPosition(Vec2T<float>(0, kSide));
            effect->setSkew(skew);
            effect->setBlurAmount(blur);
            return std::unique_ptr<RenderEffect>(std::move(effect));
        });
    };
    const auto motionTile = [](double widthPercent) {
        return Make([widthPercent](RenderLayer* host) {
            auto effect = std::make_unique<MotionTileEffect>(host);
            effect->rootStream()->getKeyframeStreamByMatchName("ADBE Tile-0001")->setDefaultValue(
                PropertyValue(Vec2T<float>(kSide / 2.0f, kSide / 2.0f), true));
            setNumberStream(*effect, "ADBE Tile-0004", widthPercent);
            return std::unique_ptr<RenderEffect>(std::move(effect));
        });
    };
    const struct {
        const char* name;
        Make make;
        bool cut;
        bool shows = true;
    } cases[] = {
        {"corner at 3e9", cornerPin(3e9f, 0), true},
        {"corner at x = 30000", cornerPin(30000, 0), true},
        {"corner at -inf", cornerPin(-kInf, 0), false},
        {"corner not a number", cornerPin(kNaN, 0), false},
        {"reflection skewed 90 degrees", reflect(90, 0), true},
        {"reflection blur 1e8", reflect(0, 1e8f), true},
        {"reflection skew not a number", reflect(kNaN, 0), false},
        {"motion tile output 100000 %", motionTile(100000), true},
        {"motion tile output not a number", motionTile(std::nan("")), false},
        {"motion tile output 0 %", motionTile(0), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RenderEffect> effect = c.make(layer);
        bool drew = false;
        Picture out;
        const std::string log = nqtest::captureLog([&] { out = chainResult(effect.get(), drew); });
        const LayerSizeExtendData& extend = layer->layerSizeExtendData();
        ASSERT_GE(out.width, 0);
        EXPECT_LE(out.width, maxSide);
        EXPECT_LE(out.height, maxSide);
        EXPECT_LE(static_cast<int64_t>(out.width) * out.height, maxTexels);
        EXPECT_EQ(log.find("incomplete"), std::string::npos) << log;
        size_t lines = 0;
        for (size_t at = log.find("grown layer of"); at != std::string::npos; at = log.find("grown layer of", at + 1)) {
            ++lines;
        }
        EXPECT_EQ(lines, c.cut ? 1u : 0u) << log;
        ASSERT_GT(out.width, 0);
        ASSERT_GT(out.height, 0);
        if (!c.shows) {
            // An output of no size shows nothing at all.
            for (size_t i = 3; i < out.bytes.size(); i += 4) {
                ASSERT_EQ(out.bytes[i], 0) << "texel " << i / 4;
            }
            continue;
        }
        EXPECT_EQ(out.width, extend.size.x);
        EXPECT_EQ(out.height, extend.size.y);
        // The layer still shows where its own content lies (y up in GL rows).
        const int cx = static_cast<int>(std::lround(extend.offset.x)) + kSide / 2;
        const int cy = out.height - 1 - (static_cast<int>(std::lround(extend.offset.y)) + kSide / 2);
        ASSERT_TRUE(cx >= 0 && cx < out.width && cy >= 0 && cy < out.height) << cx << ", " << cy;
        const uint8_t* centre = out.at(cx, cy);
        EXPECT_EQ(centre[3], 255) << "coverage at the content's centre";
        EXPECT_GT(centre[0] + centre[1] + centre[2], 0) << "a black layer";
    }
}

} // namespace
