/*
 * Checks the parts of the glow one at a time: the blur pyramid, the merge of its levels and the
 * blend over the layer. Each part is drawn with small synthetic pictures and compared with a CPU
 * formula, within a few steps of 255. The pyramid is checked level by level, each against a blur
 * of the texture read back from the level before, so rounding does not add up along the chain. The
 * merge and the blend get their own inputs and do not depend on a pyramid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BlurReference.h"
#include "EffectTestFixture.h"
#include "effects/blur/BlendRender.h"
#include "effects/blur/GaussianBlurPyramid.h"
#include "effects/blur/MergeRender.h"
#include "gl/GLShaderManager.h"
#include "support/BlendReference.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

Picture uniform(int w, int h, int r, int g, int b, int a)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p.set(x, y, r, g, b, a);
        }
    }
    return p;
}

// Premultiplied texels of many colours and alphas, transparent ones included.
Picture mixed(int w, int h, int seed)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Each colour is taken modulo a + 1 and so cannot exceed its alpha, which keeps the
            // texel validly premultiplied. At x = y = 0 with seed 1, a is 53 and k is 1, giving
            // 17, 29, 13, 53.
            const int a = (x * 37 + y * 91 + seed * 53) % 256;
            const int k = x + y * w + seed;
            p.set(x, y, (k * 71) % (a + 1), (k * 29) % (a + 1), (k * 13) % (a + 1), a);
        }
    }
    return p;
}

// The composite of the glow's blend renderer for one texel (0..1, premultiplied in and out).
void blendReference(BlendMode mode, const float base[4], const float glow[4], float out[4])
{
    // Divides the alpha out, with black for a transparent texel, because the blend formulas expect
    // straight colour.
    auto unpremultiply = [](const float t[4], double u[4]) {
        for (int c = 0; c < 3; ++c) {
            u[c] = t[3] > 0 ? std::min(std::max(t[c] / t[3], 0.0f), 1.0f) : 0.0;
        }
        u[3] = t[3];
    };
    double p[4], s[4];
    unpremultiply(base, p);
    unpremultiply(glow, s);
    double o[4] = {p[0], p[1], p[2], p[3]};
    // The blend uses the smaller of the two alphas for the base, while o keeps the real one for
    // the last step.
    p[3] = std::min(p[3], s[3]);
    // Besides passing the base through, this return prevents 0 / 0 below when both texels are
    // transparent.
    if (s[3] < 0.0001) {
        for (int c = 0; c < 3; ++c) {
            out[c] = static_cast<float>(o[c] * o[3]);
        }
        out[3] = static_cast<float>(o[3]);
        return;
    }
    // Take an opaque base of 0.4 and a glow of 0.6 at alpha 0.5, multiplied to 0.24. Then p[3] =
    // 0.5, fa = 0.75 and the inner mix is 0.5 * 0.6 + 0.5 * 0.24 = 0.42, so cc = 0.4 / 3 + 0.42 *
    // 2 / 3 = 0.413.
    const double fa = s[3] + p[3] * (1 - s[3]);
    double cc[4];
    for (int c = 0; c < 3; ++c) {
        cc[c] = (1 - s[3] / fa) * p[c]
            + (s[3] / fa) * ((1 - p[3]) * s[c] + p[3] * nqtest::blendref::channel(mode, p[c], s[c]));
    }
    cc[3] = s[3];
    // In the same example fb = 0.5 + 1 * 0.5 = 1, and the output is 0.5 * 0.4 + 0.5 * 0.413 =
    // 0.407.
    const double fb = cc[3] + o[3] * (1 - cc[3]);
    for (int c = 0; c < 3; ++c) {
        out[c] = static_cast<float>(((1 - cc[3] / fb) * o[c] + (cc[3] / fb) * cc[c]) * fb);
    }
    out[3] = static_cast<float>(fb);
}

using GlowRenderers = EffectGLTest;

} // namespace

TEST_F(GlowRenderers, PyramidLevelCountsAndSizes)
{
    // Each level halves the one before, rounding up, so 17 becomes 9, 5 and 3, and a side of 1
    // stays 1. The longer side decides when to stop: 4 is still a level and 2 is not. Larger
    // layers end at five levels, and an empty or negative side gives none.
    const struct {
        int width, height;
        std::vector<Vec2i> sizes;
    } cases[] = {
        {1920, 1080, {{1920, 1080}, {960, 540}, {480, 270}, {240, 135}, {120, 68}}},
        {16, 16, {{16, 16}, {8, 8}, {4, 4}}},
        {17, 16, {{17, 16}, {9, 8}, {5, 4}, {3, 2}}},
        {2, 2, {}},
        {1, 1, {}},
        {1000, 3, {{1000, 3}, {500, 2}, {250, 1}, {125, 1}, {63, 1}}},
        {0, 64, {}},
        {-8, 64, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        GaussianBlurPyramid pyramid(layer, c.width, c.height, 10, 5);
        ASSERT_EQ(pyramid.numLayer(), static_cast<int>(c.sizes.size()));
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            EXPECT_EQ(pyramid.levelSizes()[i].x, c.sizes[i].x);
            EXPECT_EQ(pyramid.levelSizes()[i].y, c.sizes[i].y);
            EXPECT_EQ(pyramid.blurTexs()[i]->width, c.sizes[i].x);
            EXPECT_EQ(pyramid.blurTexs()[i]->height, c.sizes[i].y);
            // The threshold belongs to the first level alone; applied again further down, it would
            // cut light that the blur has already spread thin.
            EXPECT_EQ(pyramid.levelRenderer(static_cast<int>(i))->thresholdMode(), i == 0);
        }
    }
    // The last two arguments both cap the count and the smaller one wins, 3 in the first call and
    // 2 in the second.
    EXPECT_EQ(GaussianBlurPyramid::LevelCount(1920, 1080, 10, 3), 3);
    EXPECT_EQ(GaussianBlurPyramid::LevelCount(1920, 1080, 2, 5), 2);
}

TEST_F(GlowRenderers, PyramidLevelZeroIsTheThresholdedBlurAndLevelsGrowTheirScale)
{
    resize(16, 16);
    Picture input(16, 16);
    for (int y = 4; y < 12; ++y) {
        for (int x = 4; x < 12; ++x) {
            input.set(x, y, 250, 250, 250, 255);
        }
    }
    // This dim texel is 40 / 255, about 0.16, and the square about 0.98, so they lie on opposite
    // sides of the 0.5 used below.
    input.set(1, 1, 40, 40, 40, 255);
    GaussianBlurPyramid pyramid(layer, 16, 16, 10, 5);
    ASSERT_EQ(pyramid.numLayer(), 3);
    ASSERT_TRUE(pyramid.createPyramid(upload(input), 2, 0.5f));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pyramid.levelRenderer(i)->radius(), 3 + i);
    }
    // Each level blurs the previous one while sampling it down to its own size.
    FloatImage level = renderReference(FloatImage(input), 16, 16, 8, 3, thresholdKeep(0.5f));
    EXPECT_TRUE(matches(readPicture(*pyramid.blurTexs()[0]), level.formula(), 2));
    // The next reference starts from the texture as stored, not from the previous reference, so
    // every level is judged by its own blur.
    level = FloatImage(readPicture(*pyramid.blurTexs()[0]));
    level = renderReference(level, 8, 8, 10, 4);
    EXPECT_TRUE(matches(readPicture(*pyramid.blurTexs()[1]), level.formula(), 2));
    level = FloatImage(readPicture(*pyramid.blurTexs()[1]));
    level = renderReference(level, 4, 4, 12, 5);
    EXPECT_TRUE(matches(readPicture(*pyramid.blurTexs()[2]), level.formula(), 2));

    // With no levels there is nothing to render, and createPyramid reports it by returning false.
    GaussianBlurPyramid none(layer, 2, 2, 10, 5);
    EXPECT_FALSE(none.createPyramid(upload(input), 2, 0.5f));
}

TEST_F(GlowRenderers, MergeAddsWeightedLevelsAndRejectsAMismatchedWeightList)
{
    resize(8, 4);
    // Each texture has a single colour, so levels of different sizes can be summed without regard
    // to where they are sampled.
    const std::vector<Texture> textures = {
        upload(uniform(8, 4, 200, 100, 50, 255)),
        upload(uniform(4, 2, 20, 40, 60, 80)),
        upload(uniform(2, 1, 255, 255, 255, 255)),
    };
    MergeRender merge(layer);
    // Pairs of multiplier and offset, one per texture. For red that makes 0.5 * 200 / 255 + 20 /
    // 255 + 0.1 + 0.25, about 0.82.
    const std::vector<float> weights = {0.5f, 0.0f, 1.0f, 0.1f, 0.25f, 0.0f};
    const Picture got = drawInto(8, 4, [&] { return merge.draw(textures, weights); });
    const float levels[3][4] = {{200, 100, 50, 255}, {20, 40, 60, 80}, {255, 255, 255, 255}};
    EXPECT_TRUE(matches(
        got,
        [&](int, int, float out[4]) {
            for (int c = 0; c < 4; ++c) {
                out[c] = 0;
                for (int k = 0; k < 3; ++k) {
                    out[c] += levels[k][c] / 255.0f * weights[2 * k] + weights[2 * k + 1];
                }
            }
        },
        1));

    // Three textures need six numbers; ten or none must leave the target fully transparent rather
    // than draw a partial sum.
    for (const std::vector<float>& wrong :
        {std::vector<float>{0.5f, 0, 1, 0, 1, 0, 1, 0, 1, 0}, std::vector<float>{}}) {
        const Picture empty = drawInto(8, 4, [&] { return merge.draw(textures, wrong); });
        EXPECT_TRUE(matches(
            empty, [](int, int, float out[4]) { out[0] = out[1] = out[2] = out[3] = 0; }, 0));
    }

    // Starting with one entry lets the refused call show that it neither cleared nor resized the
    // list. The accepted call replaces it with two, and entry 1 takes the second pair, 3 and 4.
    std::vector<MergeData> data(1);
    MergeData::Alloc({7, 8}, {1, 2, 3}, data);
    EXPECT_EQ(data.size(), 1u) << "a mismatched list leaves the output alone";
    MergeData::Alloc({7, 8}, {1, 2, 3, 4}, data);
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[1].textureId, 8u);
    EXPECT_EQ(data[1].mul, 3.0f);
    EXPECT_EQ(data[1].add, 4.0f);
}

TEST_F(GlowRenderers, EachGlowBlendModeMatchesTheCompositeFormula)
{
    resize(16, 16);
    const Picture base = mixed(16, 16, 1);
    const Picture glow = mixed(16, 16, 7);
    Texture baseTexture = upload(base);
    Texture glowTexture = upload(glow);
    // One renderer goes through all modes, so every draw after the first also tests the switch
    // away from the previous mode.
    BlendRender render(layer);
    const struct {
        GlowBlendMode mode;
        // Modes 0 to 4 have their own blend; 5, 7 and -1 fall back to the add.
        BlendMode blend;
    } cases[] = {{0, BlendMultiply}, {1, BlendAdd}, {2, BlendLighten}, {3, BlendScreen}, {4, BlendOverlay},
        {5, BlendAdd}, {7, BlendAdd}, {-1, BlendAdd}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(BlendRender::getBlendModeFromGlow(c.mode), c.blend);
        const Picture got = drawInto(16, 16, [&] { return render.draw(baseTexture, glowTexture, c.mode); });
        ASSERT_EQ(got.width, 16);
        // The renderer reports the mode it was given, even -1; the fallback does not change the
        // stored number.
        EXPECT_EQ(render.mode(), c.mode);
        EXPECT_TRUE(matches(
            got,
            [&](int x, int y, float out[4]) {
                float b[4], g[4];
                for (int k = 0; k < 4; ++k) {
                    b[k] = base.channel(x, y, k);
                    g[k] = glow.channel(x, y, k);
                }
                blendReference(c.blend, b, g, out);
            },
            2));
    }
    EXPECT_FALSE(settings->blendEnabled());
    // Modes 1 and 5 both add, so they share the same source text.
    EXPECT_EQ(BlendRender::fragmentSource(1), BlendRender::fragmentSource(5));
    EXPECT_NE(BlendRender::fragmentSource(0), BlendRender::fragmentSource(1));
    // Looked up after the loop has drawn modes 0 to 5. Mode 6 is not among the cases and has no
    // entry.
    for (int mode = 0; mode <= 5; ++mode) {
        EXPECT_TRUE(settings->shaderManager()->getShader("Glow_BlendRender_" + std::to_string(mode)));
    }
    EXPECT_FALSE(settings->shaderManager()->getShader("Glow_BlendRender_6"));
}
