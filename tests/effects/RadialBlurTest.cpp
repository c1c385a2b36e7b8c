/*
 * Compares the output of CCRadialBlur with a CPU model of the same blur. radial() returns a
 * function that computes the expected colour of a pixel, and draw() sets type, amount, quality and
 * centre on the effect's streams and renders a small test picture. Other tests cover what
 * surrounds the sampling: program reuse, the layer offset, cloning, null input, and the limit on
 * samples with its log message. That limit is tested on a 720p layer, since it depends on the
 * number of pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "BilinearSample.h"
#include "EffectTestFixture.h"
#include "effects/blur/CCRadialBlur.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "support/LogCapture.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// Width and height differ, so mixing them up would change the result.
constexpr int kW = 14;
constexpr int kH = 10;

// An ASSERT in a helper leaves only the helper: a wrong id marks the test as failed, but the test
// itself runs on.
void setNumber(RenderEffect& effect, const std::string& id, double value)
{
    std::shared_ptr<KeyframeStream> stream = effect.rootStream()->getKeyframeStreamByMatchName(id);
    ASSERT_TRUE(stream) << id;
    stream->setDefaultValue(PropertyValue(value, PropertyValue::kOneD));
}

void setCenter(RenderEffect& effect, float x, float y)
{
    std::shared_ptr<KeyframeStream> stream = effect.rootStream()->getKeyframeStreamByMatchName("CC Radial Blur-0004");
    ASSERT_TRUE(stream);
    stream->setDefaultValue(PropertyValue(Vec2T<float>(x, y), true));
}

struct Params {
    int type;
    float amount;
    float quality;
    float cx, cy;
};

// The radial blur of one pixel, following the effect's sampling loop (positions from the top left).
Expected radial(const Picture& in, const Params& q)
{
    // Picture and parameters are captured by value, so the returned function stays valid after the
    // arguments are gone.
    return [in, q](int x, int y, float out[4]) {
        const float w = static_cast<float>(in.width);
        const float h = static_cast<float>(in.height);
        const float u = (x + 0.5f) / w;
        const float v = (y + 0.5f) / h;
        const float px = u * w;
        // v grows with the row while py is measured from the opposite edge: with 10 rows, y = 0
        // gives v = 0.05 and py = 9.5. add() flips back in the same way before it samples.
        const float py = (1 - v) * h;
        float color[4];
        sampleBilinear(in, u, v, color);
        float samples = 1;
        auto add = [&](float sx, float sy, float weight) {
            float s[4];
            sampleBilinear(in, sx / w, 1 - sy / h, s);
            for (int c = 0; c < 4; ++c) {
                color[c] += s[c] * weight;
            }
            samples += weight;
        };
        // The step in pixels grows as quality falls: 100 gives 1, 40 gives about 4 and 10 gives
        // about 31.6.
        float stepSize = 1.0f / std::pow(q.quality / 100.0f, 1.5f);
        const float dx = px - q.cx;
        const float dy = py - q.cy;
        const float dist = std::hypot(dx, dy);
        const bool zoom = q.type <= 3;
        // Type 3 samples to both sides of the pixel, so it takes half the factor and ignores the
        // sign. For type 1 an amount of 200 gives k = 1, a path that reaches the centre, and -200
        // leads the same distance away from it.
        const float k = q.type == 3 ? std::fabs(q.amount) / 400 : q.amount / 200;
        // Degrees to radians. Type 6 turns both ways by the amount and the other turning types one
        // way by twice the amount, so 90 spans 180 degrees in either case.
        const float radial = q.amount * (q.type == 6 ? 1.0f : 2.0f) * 0.017453292519943f;
        const float length = zoom ? dist * std::fabs(k) : std::fabs(dist * radial);
        // The step is never longer than the path and never shorter than 1/2048 of it, which bounds
        // the loop. With quality 10 and a path of 2.4 pixels the step becomes 2.4, so only the
        // sample at i = 1 is taken.
        stepSize = std::max(std::min(stepSize, length), length / 2048);
        for (int n = 0; n <= 2048; ++n) {
            const float i = 1 + n * stepSize;
            // The condition of the ?: is the whole "type 5 or 7" test. Those two leave out a
            // sample that falls exactly on the end of the path. A path shorter than one pixel
            // stops here at once, before the division by length, and keeps the plain input colour.
            if (!(q.type == 5 || q.type == 7 ? i < length : i <= length)) {
                break;
            }
            const float p = i / length;
            // Types 2 and 7 fade along the path, from nearly full weight close to the pixel to 0
            // at its end.
            const float weight = (q.type == 2 || q.type == 7) ? 1 - p : 1;
            auto turned = [&](float a, float& sx, float& sy) {
                sx = dx * std::cos(a) - dy * std::sin(a) + q.cx;
                sy = dx * std::sin(a) + dy * std::cos(a) + q.cy;
            };
            float sx, sy;
            if (zoom) {
                add(px - p * dx * k, py - p * dy * k, weight);
                if (q.type == 3) {
                    add(px + p * dx * k, py + p * dy * k, weight);
                }
            } else {
                turned(-radial * p, sx, sy);
                add(sx, sy, weight);
                if (q.type == 6) {
                    turned(radial * p, sx, sy);
                    add(sx, sy, weight);
                }
            }
        }
        for (int c = 0; c < 4; ++c) {
            // Divides by the sum of the weights, which starts at 1 for the pixel itself, so it
            // can't be zero.
            out[c] = color[c] / samples;
        }
    };
}

class RadialBlur : public EffectGLTest {
protected:
    void SetUp() override
    {
        // The size has to be set before the base SetUp runs.
        width = kW;
        height = kH;
        EffectGLTest::SetUp();
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // Alpha lies between 80 and 255 and no colour exceeds it, as premultiplied pixels
                // require. For x = 1, y = 0 alpha is 111, red 111 / 3 = 37, green 111 and blue 0.
                const int a = 80 + (x * 31 + y * 17) % 176;
                input.set(x, y, a * ((x + y) % 4) / 3, a * (x % 2), a * (y % 3) / 2, a);
            }
        }
        texture = upload(input);
    }

    // Without reuse each call draws with a fresh effect. Passing one keeps its state between
    // draws, which the program and clone tests depend on.
    Picture draw(const Params& q, CCRadialBlur* reuse = nullptr)
    {
        CCRadialBlur local(layer);
        CCRadialBlur& effect = reuse ? *reuse : local;
        setNumber(effect, "CC Radial Blur-0001", q.type);
        setNumber(effect, "CC Radial Blur-0002", q.amount);
        setNumber(effect, "CC Radial Blur-0003", q.quality);
        setCenter(effect, q.cx, q.cy);
        return drawEffect(&effect, texture);
    }

    Picture input{kW, kH};
    Texture texture;
};

TEST_F(RadialBlur, AmountZeroCopiesTheInputForEveryType)
{
    // Amount 0 makes the path length 0, so no sample is added to the pixel itself.
    for (int type : {1, 2, 3, 5, 6, 7}) {
        const Picture out = draw({type, 0, 10, 3, 4});
        EXPECT_TRUE(matches(
            out,
            [&](int x, int y, float o[4]) {
                for (int c = 0; c < 4; ++c) {
                    o[c] = input.channel(x, y, c);
                }
            },
            1))
            << type;
    }
}

TEST_F(RadialBlur, EveryRegisteredTypeFollowsItsSamplingPath)
{
    // Covers both signs of the amount, coarse steps from low quality, and centres off the middle
    // of the picture.
    const Params cases[] = {
        {1, 200, 100, 4, 3},
        {1, -200, 100, 4, 3},
        {1, 60, 10, 7, 5},
        {2, 120, 100, 2, 8},
        {3, 150, 100, 6, 4},
        {5, 90, 100, 7, 5},
        {5, 30, 40, 3, 2},
        {6, 90, 100, 7, 5},
        {7, 45, 100, 5, 6},
    };
    for (const Params& q : cases) {
        EXPECT_TRUE(matches(draw(q), radial(input, q), 3))
            << "type " << q.type << " amount " << q.amount << " quality " << q.quality;
    }
}

TEST_F(RadialBlur, TypesWithoutAProgramKeepTheInput)
{
    for (int type : {4, 0, 8, -3}) {
        // A fresh effect per type, so a program from an earlier type can't be the one that
        // program() returns.
        CCRadialBlur effect(layer);
        setNumber(effect, "CC Radial Blur-0001", type);
        setNumber(effect, "CC Radial Blur-0002", 50);
        EXPECT_TRUE(drawEffect(&effect, texture).bytes.empty()) << type;
        EXPECT_FALSE(effect.program()) << type;
    }
}

TEST_F(RadialBlur, ATypeChangeSwitchesTheProgramAndAnUnchangedTypeKeepsIt)
{
    CCRadialBlur effect(layer);
    draw({1, 40, 100, 3, 3}, &effect);
    // Holding the shared_ptr keeps the first program alive, so its address can't be reused and the
    // comparisons below are reliable.
    const std::shared_ptr<GLShader> first = effect.program();
    ASSERT_TRUE(first);
    draw({1, 80, 100, 3, 3}, &effect);
    EXPECT_EQ(effect.program(), first);
    const Picture out = draw({2, 80, 100, 3, 3}, &effect);
    EXPECT_NE(effect.program(), first);
    EXPECT_TRUE(matches(out, radial(input, {2, 80, 100, 3, 3}), 3));
}

TEST_F(RadialBlur, CentreFollowsTheOffsetOfEarlierGrowth)
{
    CCRadialBlur effect(layer);
    setNumber(effect, "CC Radial Blur-0001", 1);
    setNumber(effect, "CC Radial Blur-0002", 100);
    setNumber(effect, "CC Radial Blur-0003", 100);
    setCenter(effect, 1, 2);
    // The offset is set between prepareForFrame and drawSelf, so it must be applied while drawing.
    // The centre (1, 2) plus the offset (3, 1) gives the expected (4, 3).
    effect.prepareForFrame(time);
    layer->layerSizeExtendData().offset = Vec2T<float>(3, 1);
    const Picture out = drawInto(kW, kH, [&] { return effect.drawSelf(texture, time); });
    EXPECT_TRUE(matches(out, radial(input, {1, 100, 100, 4, 3}), 3));
}

TEST_F(RadialBlur, CloneCopiesTypeAmountAndQualityButNotTheCentre)
{
    CCRadialBlur source(layer);
    draw({5, 30, 100, 4, 4}, &source);
    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(&source, layer));
    auto* copy = dynamic_cast<CCRadialBlur*>(clone.get());
    ASSERT_TRUE(copy);
    // The loaded values are there before the clone's first draw, but the centre is still 0 and
    // there is no program yet. The draw at the end must then find the centre (4, 4) by itself.
    EXPECT_EQ(copy->blurType(), 5);
    EXPECT_FLOAT_EQ(copy->amount(), 30);
    EXPECT_FLOAT_EQ(copy->quality(), 100);
    EXPECT_FLOAT_EQ(copy->center().x, 0);
    EXPECT_FALSE(copy->program());
    EXPECT_TRUE(matches(drawEffect(copy, texture), radial(input, {5, 30, 100, 4, 4}), 3));
}

TEST_F(RadialBlur, NullInputDrawsNothing)
{
    CCRadialBlur effect(layer);
    effect.prepareForFrame(time);
    EXPECT_FALSE(effect.drawSelf(nullptr, time));
}

} // namespace

TEST(RadialBlurBound, SamplesAPathFollowTheFrameBudget)
{
    struct Case {
        long long pixels;
        int cap;
    };
    // The cap falls as the frame grows, keeping the total near 133 million samples: 921,600 x 145
    // and 2,073,600 x 64. Small frames stop at kMaxSamples and huge ones at kMinSamples. Zero
    // pixels give the maximum and must not cause a division by zero.
    const Case cases[] = {
        {64 * 64, CCRadialBlur::kMaxSamples},
        {1280 * 720, 145},
        {1920 * 1080, 64},
        {7680LL * 4320, CCRadialBlur::kMinSamples},
        {0, CCRadialBlur::kMaxSamples},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCRadialBlur::SampleCap(c.pixels), c.cap) << c.pixels;
    }
}

class RadialBlur720 : public EffectGLTest {
protected:
    void SetUp() override
    {
        // 1280 x 720 is the frame size for which SampleCap gives 145, the number looked for in the
        // log.
        width = 1280;
        height = 720;
        EffectGLTest::SetUp();
    }
};

TEST_F(RadialBlur720, HugeAmountOnA720pLayerIsLimitedAndLoggedOnce)
{
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.set(x, y, (x * 7) % 256, (y * 3) % 256, 90, 255);
        }
    }
    const Texture texture = upload(picture);
    CCRadialBlur effect(layer);
    setNumber(effect, "CC Radial Blur-0001", 6);
    setNumber(effect, "CC Radial Blur-0002", 1e9);
    setCenter(effect, 640, 360);
    Picture out;
    const std::string log = nqtest::captureLog([&] { out = drawEffect(&effect, texture); });
    // The limit shortens the work but must not cancel the draw, so a full-size picture is still
    // expected.
    ASSERT_EQ(out.width, width);
    EXPECT_NE(log.find("limited to 145 samples"), std::string::npos) << log;
    // The same effect draws again with the same values, and the message must not be repeated for
    // each frame.
    const std::string again = nqtest::captureLog([&] { out = drawEffect(&effect, texture); });
    EXPECT_EQ(again.find("limited"), std::string::npos) << again;
    // An ordinary amount on the same layer is not limited.
    CCRadialBlur mild(layer);
    // A new effect is needed, since the first one has already logged and would stay silent anyway.
    // Turning by 10 degrees at the farthest corner, about 734 pixels out, gives an arc of about
    // 128 pixels, below the cap of 145 at one-pixel steps.
    setNumber(mild, "CC Radial Blur-0001", 6);
    setNumber(mild, "CC Radial Blur-0002", 10);
    setCenter(mild, 640, 360);
    const std::string quiet = nqtest::captureLog([&] { out = drawEffect(&mild, texture); });
    EXPECT_EQ(quiet.find("limited"), std::string::npos) << quiet;
}
