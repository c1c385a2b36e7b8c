/*
 * Tests the blur that feathers masks, first its kernel arithmetic on the CPU and then its drawing
 * through GL. The kernel tests compare folded weights and offsets with gaussian taps worked out by
 * hand. The GL tests upload small images, let the blur write into a texture and read the pixels
 * back. One of them expects the result of taps(), so that helper has to follow a change to the
 * kernel's radius or taper.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DrawTestUtil.h"
#include "gl/GLShader.h"
#include "support/GLTestFixture.h"
#include "tree/MaskFeatherBlur.h"
#include "tree/RenderLayer.h"

using namespace NQVideoEngine::Core;
using namespace drawtest;
using nqtest::GLTest;

namespace {

// A pair weight counts twice because it applies on both sides of the centre. The loop takes all of
// pairWeights rather than the first pairCount entries, so a sum of 1 also needs anything past
// pairCount to add nothing.
float kernelSum(const MaskFeatherBlur::Kernel& k)
{
    float sum = k.centerWeight;
    for (float w : k.pairWeights) {
        sum += 2 * w;
    }
    return sum;
}

// The gaussian taps the kernel stands for: weight of tap i (0 the centre), before normalising.
std::vector<double> taps(double sigma)
{
    // The cap makes tap 13 the last one with weight: at sigma 6, 18 becomes 13.5, so tap 13 gets
    // 13.5 - 12.5 = 1 and tap 14 gets 0.
    const double radius = std::min(3 * sigma, 13.5);
    std::vector<double> w{1};
    for (int i = 1; i <= 14; ++i) {
        // The taper lets the outermost tap fade in as sigma grows: at sigma 0.8 the radius is 2.4,
        // so tap 2 keeps 0.9 of its weight and tap 3 none.
        const double taper = std::clamp(radius - (i - 0.5), 0.0, 1.0);
        if (taper <= 0) {
            break;
        }
        w.push_back(std::exp(-i * i / (2 * sigma * sigma)) * taper);
    }
    return w;
}

} // namespace

TEST(MaskFeatherBlur, KernelsFromSigma)
{
    // Two neighbouring taps share a pair, so sigma 2.2 with taps 1 to 7 needs 4 pairs and sigma 10
    // with 13 taps needs 7. A lastOffset of 0 leaves the offset unchecked.
    struct Case {
        float sigma;
        int pairs;
        float lastOffset;
    } cases[] = {{0.1f, 1, 1}, {1, 2, 3}, {2.2f, 4, 0}, {10, 7, 13}, {100, 7, 13}};
    for (const Case& c : cases) {
        MaskFeatherBlur::Kernel k;
        MaskFeatherBlur::buildKernel(c.sigma, k);
        EXPECT_EQ(k.pairCount, c.pairs) << "sigma " << c.sigma;
        EXPECT_NEAR(kernelSum(k), 1.0f, 1e-5f) << "sigma " << c.sigma;
        if (c.lastOffset > 0) {
            EXPECT_FLOAT_EQ(k.pairOffsets[c.pairs - 1], c.lastOffset) << "sigma " << c.sigma;
        }
    }
    // The radius of 0.3 stops short of tap 1, so the centre holds everything, yet one pair of
    // weight 0 remains.
    MaskFeatherBlur::Kernel none;
    MaskFeatherBlur::buildKernel(0.1f, none);
    EXPECT_FLOAT_EQ(none.centerWeight, 1);
    EXPECT_FLOAT_EQ(none.pairWeights[0], 0);

    // sigma 1: tapers 1, 1, 0.5 for taps 1 to 3.
    MaskFeatherBlur::Kernel one;
    MaskFeatherBlur::buildKernel(1, one);
    const double w1 = std::exp(-0.5);
    const double w2 = std::exp(-2.0);
    const double w3 = std::exp(-4.5) * 0.5;
    const double s = 1 + 2 * (w1 + w2 + w3);
    EXPECT_NEAR(one.centerWeight, 1 / s, 1e-6);
    EXPECT_NEAR(one.pairWeights[0], (w1 + w2) / s, 1e-6);
    EXPECT_NEAR(one.pairOffsets[0], (w1 + 2 * w2) / (w1 + w2), 1e-5);
    EXPECT_NEAR(one.pairWeights[1], w3 / s, 1e-6);
    EXPECT_FLOAT_EQ(one.pairOffsets[1], 3);
}

TEST(MaskFeatherBlur, SameSigmaBuildsOnce)
{
    MaskFeatherBlur blur;
    EXPECT_EQ(blur.sigma(), Vec2T<float>(-1, -1));
    blur.setSigma(2, 3);
    blur.setSigma(2, 3);
    EXPECT_EQ(blur.kernelBuilds(), 1);
    blur.setSigma(2, 4);
    EXPECT_EQ(blur.kernelBuilds(), 2);
    blur.setSigma(-5, 0);
    EXPECT_EQ(blur.xKernel().pairCount, 1) << "sigmas of 0 and below copy";
    EXPECT_FLOAT_EQ(blur.yKernel().centerWeight, 1);
    blur.unprepare();
    EXPECT_EQ(blur.sigma(), Vec2T<float>(-1, -1));
}

TEST_F(GLTest, MaskFeatherBlurMatchesTheGaussianOfItsTaps)
{
    Scene scene(64, 8);
    RenderLayer layer("host", 64, 8);
    layer.setGLGlobalSettings(scene.settings);
    // Columns vary (a step and a ramp), rows repeat: the vertical pass keeps them, the horizontal blurs.
    std::vector<int> column(64);
    for (int x = 0; x < 64; ++x) {
        column[static_cast<size_t>(x)] = x < 20 ? 0 : (x < 40 ? 255 : 255 - (x - 40) * 10);
    }
    std::vector<uint8_t> rgba(64 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 64; ++x) {
            for (int c = 0; c < 4; ++c) {
                rgba[(static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c)]
                    = static_cast<uint8_t>(column[static_cast<size_t>(x)]);
            }
        }
    }
    for (float sigma : {0.8f, 2.5f, 6.0f}) {
        // The result lands back in src, so each sigma needs a fresh upload.
        std::shared_ptr<GLTexture> src = scene.upload(64, 8, rgba);
        std::shared_ptr<GLTexture> tmp = scene.pooled(64, 8);
        MaskFeatherBlur blur;
        blur.setSigma(sigma, 0.01f);
        blur.draw(&layer, Vec2i(64, 8), src, tmp, src);
        EXPECT_EQ(blur.programCount(), 1u) << "one program for the larger pair count of the two axes";

        const std::vector<double> w = taps(sigma);
        double sum = w[0];
        for (size_t i = 1; i < w.size(); ++i) {
            sum += 2 * w[i];
        }
        const Picture out = Picture::of(*src);
        for (int x = 0; x < 64; ++x) {
            double want = w[0] * column[static_cast<size_t>(x)];
            for (size_t i = 1; i < w.size(); ++i) {
                // Taps past the border repeat the edge column: at x 0, tap 2 reads columns 0 and
                // 2.
                const int left = std::max(0, x - static_cast<int>(i));
                const int right = std::min(63, x + static_cast<int>(i));
                want += w[i] * (column[static_cast<size_t>(left)] + column[static_cast<size_t>(right)]);
            }
            want /= sum;
            ASSERT_NEAR(out.alpha(x, 4), want, 2.5) << "sigma " << sigma << " x " << x;
            ASSERT_EQ(out.alpha(x, 0), out.alpha(x, 7)) << "rows stay alike";
        }
    }
}

TEST_F(GLTest, MaskFeatherBlurCombinesAndCopies)
{
    Scene scene(16, 16);
    RenderLayer layer("host", 16, 16);
    layer.setGLGlobalSettings(scene.settings);
    std::vector<uint8_t> colour(16 * 16 * 4);
    std::vector<uint8_t> coverage(16 * 16 * 4, 0);
    for (size_t i = 0; i < 16 * 16; ++i) {
        colour[i * 4 + 1] = 200;
        colour[i * 4 + 3] = 200;
        // Only alpha carries coverage, and it scales green and alpha alike: where it is 51, 200
        // becomes 200 * 51 / 255 = 40.
        coverage[i * 4 + 3] = (i % 16) < 8 ? 255 : 51;
    }
    // The colour is stored top row first: the combination still lines up with the coverage.
    std::shared_ptr<GLTexture> source = scene.upload(16, 16, colour, true);
    std::shared_ptr<GLTexture> cover = scene.upload(16, 16, coverage);
    std::shared_ptr<GLTexture> out = scene.pooled(16, 16);
    MaskFeatherBlur blur;
    blur.combine(&layer, Vec2i(16, 16), source, cover, out);
    Picture p = Picture::of(*out);
    EXPECT_TRUE(pixelNear(p, 3, 5, 0, 200, 0, 200, 1));
    EXPECT_TRUE(pixelNear(p, 12, 5, 0, 40, 0, 40, 1));

    // out still holds the green of the combination, so reading 0 there afterwards shows that the
    // blit replaces pixels instead of blending.
    blur.blit(&layer, Vec2i(16, 16), cover, out);
    p = Picture::of(*out);
    EXPECT_TRUE(pixelNear(p, 3, 5, 0, 0, 0, 255, 0));
    EXPECT_TRUE(pixelNear(p, 12, 5, 0, 0, 0, 51, 0));
    EXPECT_EQ(scene.destination->texture(), nullptr) << "the destination's attachments are restored";
}
