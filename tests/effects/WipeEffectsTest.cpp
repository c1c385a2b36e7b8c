#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "effects/stylize/CCRadialScaleWipe.h"
#include "effects/stylize/VenetianBlindsEffect.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// Opaque, a different colour in every pixel.
Picture ramp(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p.set(x, y, 20 + (x * 23) % 230, 20 + (y * 41) % 230, 20 + ((x + 3 * y) * 7) % 230, 255);
        }
    }
    return p;
}

// The input kept (1) or removed (0) per pixel; x and y in GL order (bottom row 0), at pixel centres.
Expected keptWhere(const Picture& in, const std::function<bool(float x, float y)>& keep)
{
    return [in, keep](int x, int y, float out[4]) {
        const bool k = keep(x + 0.5f, y + 0.5f);
        for (int c = 0; c < 4; ++c) {
            out[c] = k ? in.channel(x, y, c) : 0.0f;
        }
    };
}

class WipeEffectsTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = 40;
        height = 20;
        EffectGLTest::SetUp();
        picture = ramp(width, height);
        input = upload(picture);
    }

    std::unique_ptr<RenderEffect> blinds(double completion, double direction, double blindWidth)
    {
        std::unique_ptr<RenderEffect> effect(
            RenderEffectManager::createEffect(VenetianBlindsEffect::kMatchName, layer));
        EXPECT_NE(dynamic_cast<VenetianBlindsEffect*>(effect.get()), nullptr);
        setNumberStream(*effect, "ADBE Venetian Blinds-0001", completion);
        setNumberStream(*effect, "ADBE Venetian Blinds-0002", direction);
        setNumberStream(*effect, "ADBE Venetian Blinds-0003", blindWidth);
        return effect;
    }

    std::unique_ptr<CCRadialScaleWipe> radial(double completion, float cx, float cy, bool reverse)
    {
        auto effect = std::make_unique<CCRadialScaleWipe>(layer);
        setNumberStream(*effect, "CC Radial ScaleWipe-0001", completion);
        setNumberStream(*effect, "CC Radial ScaleWipe-0003", reverse ? 1 : 0);
        effect->rootStream()
            ->getKeyframeStreamByMatchName("CC Radial ScaleWipe-0002")
            ->setDefaultValue(PropertyValue(Vec2T<float>(cx, cy), true));
        return effect;
    }

    // The effect drawn straight into a w x h texture at time 0.
    Picture drawn(RenderEffect& effect, const Texture& from, int w, int h)
    {
        return drawInto(w, h, [&] {
            effect.prepareForFrame(time);
            return effect.drawSelf(from, time);
        });
    }

    Picture picture;
    Texture input;
};

// A blind of a 10-pixel width: the near half (distance d from the start line below the middle m) keeps what lies
// within (1 - c) of a blind width from the middle, the far half what lies beyond c of it.
bool blindKeeps(float d, float middle, float c)
{
    const float local = std::fmod(std::fabs(d - middle), 10.0f);
    return d >= middle ? local >= c * 10.0f : local < (1.0f - c) * 10.0f;
}

TEST_F(WipeEffectsTest, BlindsCloseWithCompletionInBothDirections)
{
    struct Case {
        const char* name;
        double completion;
        double direction;
        std::function<bool(float x, float y)> keep;
    };
    const Case cases[] = {
        {"100 % removes everything", 100, 0, [](float, float) { return false; }},
        // Direction 0: the start line is the left edge, the middle line x = 20; vertical blinds.
        {"50 % at 0", 50, 0, [](float x, float) { return blindKeeps(x, 20, 0.5f); }},
        {"30 % at 0", 30, 0, [](float x, float) { return blindKeeps(x, 20, 0.3f); }},
        // Direction 90: the start line is the top edge, the middle line y = 10; horizontal blinds.
        {"50 % at 90", 50, 90, [](float, float y) { return blindKeeps(20 - y, 10, 0.5f); }},
        {"70 % at 90", 70, 90, [](float, float y) { return blindKeeps(20 - y, 10, 0.7f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto effect = blinds(c.completion, c.direction, 10);
        const Picture out = drawEffect(effect.get(), input);
        ASSERT_EQ(out.width, width);
        EXPECT_TRUE(matches(out, keptWhere(picture, c.keep), 1));
    }
    // At 50 % every blind shows half its width: half of every row (or column) stays.
    const Picture half = drawEffect(blinds(50, 0, 10).get(), input);
    for (int y = 0; y < height; ++y) {
        int kept = 0;
        for (int x = 0; x < width; ++x) {
            kept += half.at(x, y)[3] == 255 ? 1 : 0;
        }
        EXPECT_EQ(kept, width / 2) << "row " << y;
    }
}

TEST_F(WipeEffectsTest, BlindsAtNoCompletionOrWidthKeepTheLayer)
{
    EXPECT_EQ(drawEffect(blinds(0, 0, 10).get(), input).width, 0) << "completion 0";
    EXPECT_EQ(drawEffect(blinds(50, 0, 0).get(), input).width, 0) << "width 0";
    EXPECT_EQ(drawEffect(blinds(50, 0, -4).get(), input).width, 0) << "negative width";
}

TEST_F(WipeEffectsTest, RadialWipeForwardAndReverse)
{
    resize(40, 40);
    picture = ramp(40, 40);
    input = upload(picture);
    const float r = std::sqrt(800.0f) * 0.5f;
    struct Case {
        const char* name;
        double completion;
        bool reverse;
        // Whether a pixel at distance d from the centre keeps its own colour, is transparent, or is in the ring.
        std::function<int(float d)> region;
    };
    enum { Kept, Clear, Ring };
    const Case cases[] = {
        {"forward 0 keeps all", 0, false, [](float) { return Kept; }},
        {"forward 1 clears all", 1, false, [](float) { return Clear; }},
        {"reverse 0 keeps all", 0, true, [](float) { return Kept; }},
        {"reverse 1 clears all", 1, true, [](float) { return Clear; }},
        {"forward 0.5 opens a hole", 0.5, false,
            [r](float d) {
                return d < r - 0.5f ? Clear : d > 1.25f * r + 0.5f ? Kept : d > r + 0.5f ? Ring : -1;
            }},
        {"reverse 0.5 keeps a circle", 0.5, true,
            [r](float d) { return d < r - 0.5f        ? Kept
                               : d > 1.25f * r + 0.5f ? Clear
                                                      : -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto effect = radial(c.completion, 20, 20, c.reverse);
        const Picture out = drawEffect(effect.get(), input);
        ASSERT_EQ(out.width, 40);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                // Top-left pixel coordinates of the centre of GL pixel (x, y).
                const float d = std::hypot(x + 0.5f - 20.0f, 40.0f - (y + 0.5f) - 20.0f);
                const uint8_t* got = out.at(x, y);
                const uint8_t* in = picture.at(x, y);
                switch (c.region(d)) {
                case Kept:
                    for (int k = 0; k < 4; ++k) {
                        ASSERT_NEAR(got[k], in[k], 1) << x << ", " << y;
                    }
                    break;
                case Clear:
                    ASSERT_EQ(got[3], 0) << x << ", " << y;
                    break;
                case Ring:
                    ASSERT_EQ(got[3], 255) << x << ", " << y << ": the ring shows the squeezed image";
                    break;
                default:
                    break;
                }
            }
        }
    }
}

TEST_F(WipeEffectsTest, RadialWipeCentreFollowsTheAccumulatedOffset)
{
    // An earlier effect grew the 40 x 20 layer to 60 x 50 and moved its content by (10, 5).
    layer->layerSizeExtendData().size = Vec2i(60, 50);
    layer->layerSizeExtendData().offset = Vec2T<float>(10, 5);
    const Picture grown = ramp(60, 50);
    const Texture grownInput = upload(grown);
    auto effect = radial(0.1, 20, 20, false);
    const Picture out = drawn(*effect, grownInput, 60, 50);
    ASSERT_EQ(out.width, 60);
    // The hole (radius 0.1 x 39.05) sits at (30, 25) from the top left, GL row 50 - 1 - 25 = 24.
    EXPECT_EQ(out.at(30, 24)[3], 0) << "the picture point the centre names";
    EXPECT_EQ(out.at(20, 29)[3], 255) << "the unmoved centre is outside the hole";
    EXPECT_EQ(out.at(20, 29)[0], grown.at(20, 29)[0]);
}

TEST_F(WipeEffectsTest, FlippedInputGivesTheSameOutput)
{
    const Texture flipped = upload(upsideDown(picture));
    flipped->flipped = true;
    std::vector<std::unique_ptr<RenderEffect>> effects;
    effects.push_back(blinds(30, 30, 7));
    effects.push_back(radial(0.4, 13, 6, false));
    effects.push_back(radial(0.4, 13, 6, true));
    for (const auto& effect : effects) {
        const Picture upright = drawEffect(effect.get(), input);
        ASSERT_EQ(upright.width, width) << effect->matchName();
        EXPECT_EQ(drawEffect(effect.get(), flipped).bytes, upright.bytes) << effect->matchName();
    }
}

TEST_F(WipeEffectsTest, ClonesDrawTheSameImage)
{
    std::vector<std::unique_ptr<RenderEffect>> effects;
    effects.push_back(blinds(40, 120, 6));
    effects.push_back(radial(0.3, 25, 8, false));
    for (const auto& effect : effects) {
        const Picture source = drawEffect(effect.get(), input);
        std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(effect.get(), layer));
        ASSERT_TRUE(clone) << effect->matchName();
        EXPECT_EQ(drawEffect(clone.get(), input).bytes, source.bytes) << effect->matchName();
    }
}

} // namespace
