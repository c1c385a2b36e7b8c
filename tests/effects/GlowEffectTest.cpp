/*
 * Draws the glow effect on a small GL surface and compares the pixels with a composite recomputed
 * on the CPU. The expected picture starts from the pyramid textures that a draw leaves in the
 * effect, so the draw has to come before the expectation is built; the levels are then weighted,
 * summed and blended over the input. Other cases pin the weight table, the threshold on the first
 * level, the inputs that yield no glow, and how the pyramid and the pooled textures behave across
 * frames, a resize, a copy and a release.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BlurReference.h"
#include "EffectTestFixture.h"
#include "effects/blur/BlendRender.h"
#include "effects/blur/GaussianBlurPyramid.h"
#include "effects/blur/GlowEffect.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "support/BlendReference.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// A bright square and a dim stripe over a half-transparent blue ground.
Picture scene(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (x >= w / 4 && x < w / 2 && y >= h / 4 && y < h / 2) {
                p.set(x, y, 250, 240, 200, 255);
            } else if (y == 3 * h / 4) {
                p.set(x, y, 60, 50, 40, 255);
            } else {
                p.set(x, y, 0, 0, 60, 120);
            }
        }
    }
    return p;
}

// Sets the value a stream has without keyframes, so it has to run before the draw that should see
// it. The id must name a stream the effect owns, because the lookup result is dereferenced at
// once.
void setStream(RenderEffect& effect, const std::string& id, double value)
{
    effect.rootStream()->getKeyframeStreamByMatchName(id)->setDefaultValue(PropertyValue(value, PropertyValue::kOneD));
}

// The composite of a base and a glow texel (0..1, premultiplied).
void compositeReference(BlendMode mode, const float base[4], const float glow[4], float out[4])
{
    // Blending works on straight colour, so alpha is divided out first: 0.25 at alpha 0.5 becomes
    // 0.5. Alpha 0 gives black instead of a division by zero, and the clamp holds a colour larger
    // than its alpha at 1.
    auto unpremultiply = [](const float t[4], double u[4]) {
        for (int c = 0; c < 3; ++c) {
            u[c] = t[3] > 0 ? std::min(std::max(t[c] / t[3], 0.0f), 1.0f) : 0.0;
        }
        u[3] = t[3];
    };
    double p[4], s[4];
    unpremultiply(base, p);
    unpremultiply(glow, s);
    // Keeps the base as it came, because p loses its own alpha on the next line while the last
    // step still needs the full one.
    const double o[4] = {p[0], p[1], p[2], p[3]};
    // The first step sees the base with at most the glow's alpha: an opaque base under a glow of
    // alpha 0.5 counts as 0.5.
    p[3] = std::min(p[3], s[3]);
    // A glow this faint leaves the base unchanged. Returning here also keeps fa and fb, both at
    // least s[3], away from zero in the divisions below.
    if (s[3] < 0.0001) {
        for (int c = 0; c < 3; ++c) {
            out[c] = static_cast<float>(o[c] * o[3]);
        }
        out[3] = static_cast<float>(o[3]);
        return;
    }
    // Blends the glow with the limited base. In the example fa = 0.5 + 0.5 * 0.5 = 0.75, so the
    // glow's part weighs 0.5 / 0.75, two thirds.
    const double fa = s[3] + p[3] * (1 - s[3]);
    double c[3];
    for (int k = 0; k < 3; ++k) {
        c[k] = (1 - s[3] / fa) * p[k]
            + (s[3] / fa) * ((1 - p[3]) * s[k] + p[3] * nqtest::blendref::channel(mode, p[k], s[k]));
    }
    // Lays that colour over the full base: fb = 0.5 + 1 * 0.5 = 1, half from o and half from c.
    // The factor fb premultiplies the result again.
    const double fb = s[3] + o[3] * (1 - s[3]);
    for (int k = 0; k < 3; ++k) {
        out[k] = static_cast<float>(((1 - s[3] / fb) * o[k] + (s[3] / fb) * c[k]) * fb);
    }
    out[3] = static_cast<float>(fb);
}

class GlowDrawing : public EffectGLTest {
protected:
    void SetUp() override
    {
        // The size is assigned before the base SetUp runs, so whatever that sets up from it sees
        // 16 x 16, the size of the scene uploaded afterwards.
        width = 16;
        height = 16;
        EffectGLTest::SetUp();
        input = scene(16, 16);
        texture = upload(input);
    }

    // The glow the effect should draw from the levels its pyramid holds: the weighted sum of the levels read
    // at each pixel (stored as RGBA8), composited over the input.
    Expected fromLevels(GlowEffect& glow, BlendMode mode)
    {
        std::vector<FloatImage> levels;
        for (const std::shared_ptr<GLTexture>& level : glow.pyramid()->blurTexs()) {
            levels.emplace_back(readPicture(*level));
        }
        std::vector<float> weights;
        GlowEffect::ComputeWeights(weights, static_cast<int>(levels.size()), glow.intensity(), glow.size());
        // Levels and weights are copied into the closure because they are locals of this call;
        // input is reached through this, so the closure must not outlive the fixture.
        return [this, levels, weights, mode](int x, int y, float out[4]) {
            float sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < levels.size(); ++k) {
                float texel[4];
                // Pixel centres are given as fractions of the 16-pixel output, so one position
                // fits levels of 16, 8 and 4 pixels alike.
                levels[k].sample((x + 0.5f) / 16, (y + 0.5f) / 16, texel);
                for (int c = 0; c < 4; ++c) {
                    sum[c] += texel[c] * weights[2 * k] + weights[2 * k + 1];
                }
            }
            float base[4];
            for (int c = 0; c < 4; ++c) {
                // Clamps and rounds the sum to 255 steps before blending, since an RGBA8 target
                // loses that precision before the composite reads it.
                sum[c] = std::round(std::min(std::max(sum[c], 0.0f), 1.0f) * 255) / 255;
                base[c] = input.channel(x, y, c);
            }
            compositeReference(mode, base, sum, out);
        };
    }

    Picture input;
    Texture texture;
};

} // namespace

TEST(GlowWeights, WeightsFollowSizeAndIntensity)
{
    // With intensity and size both 0.5 the first weight stays 0.25 for one, three or five levels;
    // the later ones depend on the level count. No levels give an empty list.
    const struct {
        int levels;
        float intensity, size;
        std::vector<float> weights;
    } cases[] = {
        {5, 0.5f, 0.5f, {0.25f, 0.24f, 0.27f, 0.34f, 0.45f}},
        {5, 1, 1, {1, 0.88f, 0.84f, 0.88f, 1}},
        {3, 0.5f, 0.5f, {0.25f, 0.2778f, 0.4167f}},
        {1, 0.5f, 0.5f, {0.25f}},
        {0, 0.5f, 0.5f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        std::vector<float> weights;
        GlowEffect::ComputeWeights(weights, c.levels, c.intensity, c.size);
        ASSERT_EQ(weights.size(), c.weights.size() * 2);
        for (size_t i = 0; i < c.weights.size(); ++i) {
            EXPECT_NEAR(weights[2 * i], c.weights[i], 1e-4);
            // Each level takes two entries, a multiplier followed by an offset, and the offset
            // stays 0 here.
            EXPECT_EQ(weights[2 * i + 1], 0.0f);
        }
    }
}

TEST_F(GlowDrawing, EachBlendModeCompositesTheWeightedPyramid)
{
    // The menu counts from 1 and the mode from 0, so menu 3 is mode 2. Menus 0 and 6 give modes -1
    // and 5, outside the five blends, and both are drawn as an add.
    const struct {
        double menu;
        int mode;
        BlendMode blend;
    } cases[] = {{1, 0, BlendMultiply}, {2, 1, BlendAdd}, {3, 2, BlendLighten}, {4, 3, BlendScreen},
        {5, 4, BlendOverlay}, {0, -1, BlendAdd}, {6, 5, BlendAdd}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        std::unique_ptr<RenderEffect> made(RenderEffectManager::createEffect("JX_Glow", layer));
        auto* glow = dynamic_cast<GlowEffect*>(made.get());
        ASSERT_TRUE(glow);
        setStream(*glow, "JX_Glow-0004", c.menu);
        setStream(*glow, "JX_Glow-0003", 90);
        const Picture got = drawEffect(glow, texture);
        ASSERT_EQ(got.width, 16);
        EXPECT_EQ(glow->blendMode(), c.mode);
        // Halving 16 gives levels of 16, 8 and 4 pixels.
        ASSERT_EQ(glow->pyramid()->numLayer(), 3);
        EXPECT_TRUE(matches(got, fromLevels(*glow, c.blend), 2));
    }
}

TEST_F(GlowDrawing, FirstLevelKeepsOnlyTexelsAboveTheThreshold)
{
    GlowEffect glow(layer);
    setStream(glow, "JX_Glow-0001", 30);
    drawEffect(&glow, texture);
    EXPECT_FLOAT_EQ(glow.threshold(), 0.3f);
    // The stream holds percent, so 30 loads as 0.3. The reference applies the same cut to the
    // input before blurring it at full size.
    const FloatImage level = renderReference(FloatImage(input), 16, 16, 8, 3, thresholdKeep(0.3f));
    EXPECT_TRUE(matches(readPicture(*glow.pyramid()->blurTexs()[0]), level.formula(), 2));
}

TEST_F(GlowDrawing, NoGlowLeavesTheLayerAsItWas)
{
    const auto unchanged = [this](int x, int y, float out[4]) {
        for (int c = 0; c < 4; ++c) {
            out[c] = input.channel(x, y, c);
        }
    };
    GlowEffect dark(layer);
    setStream(dark, "JX_Glow-0001", 0);
    EXPECT_TRUE(matches(drawEffect(&dark, texture), unchanged, 1)) << "threshold 0 cuts every texel";

    // A 2 x 2 layer is too small for any level, so the effect has no glow to add and must still
    // hand the layer through.
    resize(2, 2);
    const Picture tiny = scene(2, 2);
    GlowEffect small(layer);
    const Picture got = drawEffect(&small, upload(tiny));
    EXPECT_EQ(small.pyramid()->numLayer(), 0);
    EXPECT_TRUE(matches(
        got,
        [&](int x, int y, float out[4]) {
            for (int c = 0; c < 4; ++c) {
                out[c] = tiny.channel(x, y, c);
            }
        },
        1));

    // Without an input texture there is nothing to draw, and the returned picture is empty.
    EXPECT_EQ(drawEffect(&small, nullptr).width, 0);
}

TEST_F(GlowDrawing, AnimatedRunKeepsThePyramidItsProgramsAndThePool)
{
    GlowEffect glow(layer);
    std::shared_ptr<KeyframeStream> intensity = glow.rootStream()->getKeyframeStreamByMatchName("JX_Glow-0003");
    intensity->addKeyframe(0, PropertyValue(20.0), kInterpolatorLinear);
    intensity->addKeyframe(1000, PropertyValue(90.0), kInterpolatorLinear);
    EXPECT_TRUE(glow.hasAnimation());
    drawEffect(&glow, texture, 0.0);
    drawEffect(&glow, texture, 1 / 31.0);
    const GaussianBlurPyramid* pyramid = glow.pyramid();
    // Counted after two frames, so textures created while warming up are included. Free and used
    // ones are added together because a texture moving between the two is no growth.
    const size_t pooled = settings->textureManager()->freeCount() + settings->textureManager()->inUseCount();
    for (int frame = 2; frame <= 31; ++frame) {
        ASSERT_EQ(drawEffect(&glow, texture, frame / 31.0).width, 16);
    }
    EXPECT_EQ(glow.pyramid(), pyramid);
    // One build per level after 32 frames means the changing intensity did not rebuild a program.
    // These reads come before the resize, which replaces the pyramid and would leave this raw
    // pointer stale.
    for (int level = 0; level < pyramid->numLayer(); ++level) {
        EXPECT_EQ(pyramid->levelRenderer(level)->programBuilds(), 1) << level;
    }
    EXPECT_EQ(settings->textureManager()->freeCount() + settings->textureManager()->inUseCount(), pooled);

    resize(12, 16);
    drawEffect(&glow, upload(scene(12, 16)));
    EXPECT_EQ(glow.pyramid()->width(), 12) << "a new size makes a new pyramid";

    // A copy takes over the streams but starts without a pyramid; unprepare drops the one the
    // original holds.
    GlowEffect clone(glow);
    EXPECT_FALSE(clone.pyramid());
    EXPECT_TRUE(clone.rootStream()->getKeyframeStreamByMatchName("JX_Glow-0004")->holdOnly());
    glow.unprepare();
    EXPECT_FALSE(glow.pyramid());
}
