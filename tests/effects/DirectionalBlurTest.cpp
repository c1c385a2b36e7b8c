/*
 * Tests a blur along one direction in two halves: how far it grows the layer, and what it draws
 * into the grown layer. Parameters are set by id as stream defaults; prepareForFrame loads them,
 * and only then do willExtendLayerSize and drawSelf give results for them. Drawn pictures are
 * compared with motion(), which computes the same blur on the CPU from the uploaded input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "BilinearSample.h"
#include "EffectTestFixture.h"
#include "effects/blur/DirectionalBlurEffect.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "support/LogCapture.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

constexpr int kW = 10;
constexpr int kH = 8;

void setNumber(RenderEffect& effect, const std::string& id, double value)
{
    std::shared_ptr<KeyframeStream> stream = effect.rootStream()->getKeyframeStreamByMatchName(id);
    ASSERT_TRUE(stream) << id;
    stream->setDefaultValue(PropertyValue(value, PropertyValue::kOneD));
}

// The effect's output for a length and direction: the target is the input grown by R on every side.
Expected motion(const Picture& in, float length, float degrees)
{
    return [in, length, degrees](int x, int y, float out[4]) {
        const float grow = std::round(length);
        // At 90 degrees the angle is -180, so cos is -1 and sin 0 and the samples run along x; at
        // 0 degrees it is -270 and they run along y.
        const float angle = (degrees - 270.0f) * 0.0174532924f;
        const float du = std::cos(angle) * length / in.width;
        const float dv = std::sin(angle) * length / in.height;
        // Maps an output pixel centre back to the input: for length 4, column 8 gives (8.5 - 4) /
        // 10 = 0.45, the centre of input column 4.
        const float u = (x + 0.5f - grow) / in.width;
        // Rows are bottom first in both pictures, as texture coordinates.
        const float v = (y + 0.5f - grow) / in.height;
        float sum[4];
        sampleBilinear(in, u, v, sum);
        float total = 1;
        // Length 4 gives p = -0.25, 0, 0.25, 0.5 with weights 0.75, 1, 0.75, 0.5; each counts
        // twice and the centre sample once, so total is 7. Below length 1 the loop does not run,
        // so i / length never divides by zero.
        for (int i = 1; i <= length; ++i) {
            const float p = i / length - 0.5f;
            const float w = 1 - std::fabs(p);
            float a[4], b[4];
            sampleBilinear(in, u + du * p, v + dv * p, a);
            sampleBilinear(in, u - du * p, v - dv * p, b);
            for (int c = 0; c < 4; ++c) {
                sum[c] += (a[c] + b[c]) * w;
            }
            total += 2 * w;
        }
        for (int c = 0; c < 4; ++c) {
            out[c] = sum[c] / total;
        }
    };
}

class DirectionalBlur : public EffectGLTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp so that it runs with this size; ten by eight makes mixed-up
        // axes show.
        width = kW;
        height = kH;
        EffectGLTest::SetUp();
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // Column 4 and row 5 are opaque, the rest has alpha 0 to 119. Each colour is at
                // most alpha, as premultiplied colours need: a * (x % 3) / 2 is 0, half of a or a.
                const int a = (x == 4 || y == 5) ? 255 : (x * 20 + y * 9) % 120;
                input.set(x, y, a * (x % 3) / 2, a * (y % 2), a / 2, a);
            }
        }
        texture = upload(input);
    }
    Picture input{kW, kH};
    Texture texture;
};

TEST_F(DirectionalBlur, GrowthFollowsTheRoundedLength)
{
    struct Case {
        float length;
        int w, h;
        bool grows;
        int newW, newH;
    };
    // The side grows by twice the rounded length: 0.4 rounds to 0 and adds nothing, 0.6 rounds to
    // 1 and adds 2. Negative and NaN lengths leave the size alone.
    const Case cases[] = {
        {0.4f, 100, 50, false, 100, 50},
        {0.6f, 100, 50, true, 102, 52},
        {10.0f, 1920, 1080, true, 1940, 1100},
        {-3.0f, 100, 50, false, 100, 50},
        {std::nanf(""), 100, 50, false, 100, 50},
    };
    for (const Case& c : cases) {
        DirectionalBlurEffect effect(layer);
        setNumber(effect, "ADBE Motion Blur-0002", c.length);
        effect.prepareForFrame(time);
        LayerSizeExtendData data;
        data.size = data.originSize = data.baseSize = Vec2i(c.w, c.h);
        EXPECT_EQ(effect.willExtendLayerSize(data, time), c.grows) << c.length;
        EXPECT_EQ(data.size.x, c.newW) << c.length;
        EXPECT_EQ(data.size.y, c.newH) << c.length;
        const float r = c.grows ? std::round(c.length) : 0.0f;
        EXPECT_FLOAT_EQ(data.offset.x, r) << c.length;
        EXPECT_FLOAT_EQ(data.effectOffset.y, r) << c.length;
    }
}

TEST_F(DirectionalBlur, CollapsedAndAdjustmentLayersNeverGrow)
{
    for (unsigned flag : {RenderLayer::kFlagCollapse, RenderLayer::kFlagAdjustment}) {
        layer->addLayerFlags(flag);
        DirectionalBlurEffect effect(layer);
        setNumber(effect, "ADBE Motion Blur-0002", 10);
        effect.prepareForFrame(time);
        LayerSizeExtendData data;
        data.size = data.originSize = Vec2i(100, 100);
        EXPECT_FALSE(effect.willExtendLayerSize(data, time));
        EXPECT_EQ(data.size.x, 100);
        // Taken off again so that the second round tests its flag alone.
        layer->removeLayerFlags(flag);
    }
}

TEST_F(DirectionalBlur, GrowthAbove4096IsWarnedAndStillApplied)
{
    DirectionalBlurEffect effect(layer);
    setNumber(effect, "ADBE Motion Blur-0002", 1100);
    effect.prepareForFrame(time);
    LayerSizeExtendData data;
    data.size = data.originSize = Vec2i(2000, 2000);
    bool grew = false;
    const std::string log = nqtest::captureLog([&] { grew = effect.willExtendLayerSize(data, time); });
    EXPECT_TRUE(grew);
    EXPECT_EQ(data.size.x, 4200);
    EXPECT_NE(log.find("(ADBE Motion Blur extended size:[4200, 4200], Origin Size:[2000, 2000]).It is not "
                       "recommended that the material size exceed 4096."),
        std::string::npos)
        << log;
}

TEST_F(DirectionalBlur, GrowthBeyondTheTextureLimitFailsWithALogLine)
{
    GLint limit = 0;
    gl()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    DirectionalBlurEffect effect(layer);
    // The limit depends on the GPU, so it is asked for at run time; a length equal to it asks for
    // 10 + 2 * limit, too large on any of them.
    setNumber(effect, "ADBE Motion Blur-0002", limit);
    const std::string log = nqtest::captureLog([&] { effect.prepareForFrame(time); });
    EXPECT_NE(log.find("beyond the texture limit"), std::string::npos) << log;
    EXPECT_EQ(layer->layerSizeExtendData().size.x, kW);
    EXPECT_FALSE(effect.drawSelf(texture, time));
}

TEST_F(DirectionalBlur, ShortLengthsAndNullInputDrawNothing)
{
    DirectionalBlurEffect effect(layer);
    // 0.6 rounds to 1 and would grow the layer, yet it is shorter than one sample step, so nothing
    // is drawn. The length 5 that follows leaves the null input as the only reason to fail.
    setNumber(effect, "ADBE Motion Blur-0002", 0.6);
    EXPECT_TRUE(drawEffect(&effect, texture).bytes.empty());
    setNumber(effect, "ADBE Motion Blur-0002", 5);
    effect.prepareForFrame(time);
    EXPECT_FALSE(effect.drawSelf(nullptr, time));
}

TEST_F(DirectionalBlur, BlursAlongTheDirectionIntoTheGrownLayer)
{
    struct Case {
        float length;
        float degrees;
    };
    for (const Case& c : {Case{4, 90}, Case{4, 0}, Case{6, 45}, Case{3, 200}}) {
        DirectionalBlurEffect effect(layer);
        setNumber(effect, "ADBE Motion Blur-0001", c.degrees);
        setNumber(effect, "ADBE Motion Blur-0002", c.length);
        const Picture out = drawEffect(&effect, texture);
        const int grow = static_cast<int>(std::round(c.length));
        ASSERT_EQ(out.width, kW + 2 * grow) << c.degrees;
        ASSERT_EQ(out.height, kH + 2 * grow) << c.degrees;
        EXPECT_TRUE(matches(out, motion(input, c.length, c.degrees), 3)) << c.length << " at " << c.degrees;
    }
}

TEST_F(DirectionalBlur, NinetyDegreesSpreadsAVerticalLineSidewaysOnly)
{
    Picture line(kW, kH);
    for (int y = 0; y < kH; ++y) {
        line.set(4, y, 255, 255, 255, 255);
    }
    DirectionalBlurEffect effect(layer);
    setNumber(effect, "ADBE Motion Blur-0001", 90);
    setNumber(effect, "ADBE Motion Blur-0002", 4);
    const Picture out = drawEffect(&effect, upload(line));
    ASSERT_EQ(out.width, kW + 8);
    // Column 4 of the input is column 8 of the grown picture; its neighbours pick up the line.
    EXPECT_GT(out.at(7, 8)[3], 0);
    EXPECT_GT(out.at(9, 8)[3], 0);
    // For length 4 the line's own column gets the centre sample and the pair at p = 0: (1 + 2) / 7
    // of 255, about 109. One column away it is 2 * 0.75 / 7, about 55.
    EXPECT_LT(out.at(8, 8)[3], 255);
    // The line's rows stay as tall as before: nothing above or below it.
    EXPECT_EQ(out.at(8, 3)[3], 0);
    // Input rows 0 to 7 land on rows 4 to 11, so rows 3 and 12 are the first ones outside.
    EXPECT_EQ(out.at(8, kH + 4)[3], 0);
}

TEST_F(DirectionalBlur, CloneCopiesTheStreams)
{
    DirectionalBlurEffect source(layer);
    setNumber(source, "ADBE Motion Blur-0002", 4);
    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(&source, layer));
    ASSERT_TRUE(dynamic_cast<DirectionalBlurEffect*>(clone.get()));
    EXPECT_TRUE(matches(drawEffect(clone.get(), texture), motion(input, 4, 0), 3));
}

} // namespace
