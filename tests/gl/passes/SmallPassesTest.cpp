/*
 * Draws each small pass into an off-screen texture, reads the pixels back and compares them with
 * values worked out on the CPU. Pictures are row-major with the bottom row first, so tests that
 * think in y-down view coordinates convert the row before comparing. For FXAA the expected value
 * comes from a second implementation here: fxaa takes its taps through sample, as a linear texture
 * would give them, and weighs them with luma. Each test deletes the textures it makes, and a
 * target must be created before drawInto can draw to it.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PassTestSupport.h"
#include "gl/passes/AEBlendPass.h"
#include "gl/passes/AEBlendPass2.h"
#include "gl/passes/CoveragePass.h"
#include "gl/passes/FXAARenderPass.h"
#include "gl/passes/LocalBlendPass.h"
#include "gl/passes/MultiplyAlphaPass.h"

using namespace passtest;

namespace {

class SmallPassTest : public PassTest { };

// The colour a new target is expected to hold, so a pixel that still reads this value was not
// drawn. Compare it through quantized, since the target stores 8-bit levels.
const Rgba kFill{0.2f, 0.4f, 0.6f, 1.0f};

// Bilinear sample (clamp to edge) of a w x h picture at texture coordinates (u, v), as GL filters it.
Rgba sample(const std::vector<Rgba>& p, int w, int h, float u, float v)
{
    // Texel centres lie at half-integers, so the shift makes a centre land on a whole index: with
    // w = 4, u = 0.375 gives x = 1 and exactly texel 1.
    const float x = u * w - 0.5f;
    const float y = v * h - 0.5f;
    // floor, not a plain cast, because x can be negative: u = 0 gives x = -0.5, x0 = -1 and fx =
    // 0.5. A cast would give x0 = 0 and a weight of -0.5, which extrapolates.
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0;
    const float fy = y - y0;
    auto at = [&](int xi, int yi) {
        xi = std::min(std::max(xi, 0), w - 1);
        yi = std::min(std::max(yi, 0), h - 1);
        return p[yi * w + xi];
    };
    Rgba out;
    // The order must match Rgba's index operator, which the loop uses to read the same channel c.
    float* o[4] = {&out.r, &out.g, &out.b, &out.a};
    for (int c = 0; c < 4; ++c) {
        *o[c] = (at(x0, y0)[c] * (1 - fx) + at(x0 + 1, y0)[c] * fx) * (1 - fy)
            + (at(x0, y0 + 1)[c] * (1 - fx) + at(x0 + 1, y0 + 1)[c] * fx) * fy;
    }
    return out;
}

// The weights sum to 1, so a grey keeps its own value and the result stays in 0..1 for colours in
// that range.
float luma(const Rgba& c)
{
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// FXAA of pixel (x, row) of a w x h picture.
Rgba fxaa(const std::vector<Rgba>& p, int w, int h, int x, int row)
{
    const float cx = x + 0.5f;
    const float cy = row + 0.5f;
    // Offsets are in pixels from this pixel's centre. The corner taps at one pixel hit texel
    // centres, while the later taps along the edge fall between texels and are blended by sample.
    auto at = [&](float dx, float dy) { return sample(p, w, h, (cx + dx) / w, (cy + dy) / h); };
    const Rgba nw = at(-1, -1), ne = at(1, -1), sw = at(-1, 1), se = at(1, 1), m = at(0, 0);
    const float lNW = luma(nw), lNE = luma(ne), lSW = luma(sw), lSE = luma(se), lM = luma(m);
    const float lMin = std::min({lM, lNW, lNE, lSW, lSE});
    const float lMax = std::max({lM, lNW, lNE, lSW, lSE});
    // The direction runs along the edge, at right angles to the change in luminance. With black on
    // the left and white on the right, dx = 0 and dy = (0 + 0) - (1 + 1) = -2, so the blur goes up
    // and down the column.
    float dx = -((lNW + lNE) - (lSW + lSE));
    float dy = (lNW + lSW) - (lNE + lSE);
    // Keeps the divisor below above zero, even for an all-black neighbourhood, where it is 1/128.
    // In the black and white example it is 2 * 0.25 / 8 = 0.0625, so rcp = 16 and dy = -32, which
    // is then clamped to -8 pixels.
    const float reduce = std::max((lNW + lNE + lSW + lSE) * (0.25f / 8), 1.0f / 128);
    const float rcp = 1.0f / (std::min(std::fabs(dx), std::fabs(dy)) + reduce);
    dx = std::min(8.0f, std::max(-8.0f, dx * rcp));
    dy = std::min(8.0f, std::max(-8.0f, dy * rcp));
    auto along = [&](float k) { return at(dx * k, dy * k); };
    Rgba a;
    Rgba b;
    // The inner taps lie at -1/6 and +1/6 of the direction, the outer ones at -1/2 and +1/2. For
    // dy = -8 that is about 1.33 and 4 pixels either side of the centre.
    const Rgba a1 = along(1.0f / 3 - 0.5f), a2 = along(2.0f / 3 - 0.5f), b1 = along(-0.5f), b2 = along(0.5f);
    a = {0.5f * (a1.r + a2.r), 0.5f * (a1.g + a2.g), 0.5f * (a1.b + a2.b), m.a};
    b = {a.r * 0.5f + 0.25f * (b1.r + b2.r), a.g * 0.5f + 0.25f * (b1.g + b2.g), a.b * 0.5f + 0.25f * (b1.b + b2.b),
        m.a};
    const float lB = luma(b);
    // The wide average b is dropped when its luminance leaves the range of the centre and its
    // corners, a sign that the outer taps reached something beyond this edge. Then the narrow
    // average a is used.
    return (lB < lMin || lB > lMax) ? a : b;
}

} // namespace

TEST_F(SmallPassTest, CoverageShowsThePreviousPictureOnlyWhereTheSourceIsTransparent)
{
    const std::vector<Rgba> previousPixels = picture(4, 2, [](int x, int row) {
        return Rgba{0.1f * x, 0.5f, 0.3f * row, 1};
    });
    const std::vector<Rgba> sourcePixels = picture(4, 2, [](int x, int row) {
        // Column 0 is fully transparent and column 1 barely covered: an alpha of 0.01 must still
        // select the source. Columns 2 and 3 are part transparent and must come out unmixed.
        return x == 0 ? Rgba{} : x == 1 ? Rgba{0.01f, 0, 0, 0.01f} : Rgba{0.2f * row, 0.1f, 0.4f, 0.4f + 0.1f * x};
    });
    for (bool flipped : {false, true}) {
        auto previous = makeTexture(4, 2, previousPixels, flipped);
        auto source = makeTexture(4, 2, sourcePixels);
        CoveragePass pass(layer.get());
        // Drawing with the copy checks that a copy-constructed pass can draw by itself.
        CoveragePass copy(pass);
        auto output = target(4, 2);
        const std::vector<Rgba> out = drawInto(output, [&] { copy.draw(previous, source); });
        for (int row = 0; row < 2; ++row) {
            for (int x = 0; x < 4; ++x) {
                const int i = row * 4 + x;
                // Only the previous picture is ever stored flipped, so only its row is turned:
                // output row 0 then reads its row 1.
                const Rgba want
                    = sourcePixels[i].a == 0 ? previousPixels[(flipped ? 1 - row : row) * 4 + x] : sourcePixels[i];
                expectPixel(out[i], want, 0.5f / 255, "coverage at " + std::to_string(x) + "," + std::to_string(row));
            }
        }
        DeleteTexture(*previous);
        DeleteTexture(*source);
        DeleteTexture(*output);
    }
}

// The rectangle (10, 5, 20, 10) of a 100 x 50 view covers the quad (0.1..0.3, 0.1..0.3) of the view with y down,
// and shows the same part of a texture that covers the view; the rest of the target keeps what it held.
TEST_F(SmallPassTest, LocalBlendCopiesTheRectangleIntoTheBoundTarget)
{
    const int w = 100;
    const int h = 50;
    const std::vector<Rgba> pixels = picture(w, h, [](int x, int row) {
        return Rgba{x / 100.0f, row / 50.0f, 0.5f, 1};
    });
    auto texture = makeTexture(w, h, pixels);
    LocalBlendPass pass(layer.get());
    pass.setViewSize(w, h);
    pass.setRect(RectT<float>(10, 5, 20, 10));
    EXPECT_TRUE(pass.quadDirty());
    pass.prepare();
    EXPECT_FALSE(pass.quadDirty());
    pass.setRect(RectT<float>(10.0000001f, 5, 20, 10));
    EXPECT_FALSE(pass.quadDirty()) << "a change within 1e-6 keeps the uploaded quad";
    pass.setViewSize(w, h);
    EXPECT_FALSE(pass.quadDirty());

    auto output = target(w, h);
    const std::vector<Rgba> out = drawInto(output, [&] {
        // The pass draws into whatever is bound, so the destination is bound first, and the fill
        // must survive this call for the outside pixels to match.
        settings->frameBufferManager()->useCurrentDestination(false, ColorT<float>());
        pass.draw(texture);
    });
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            // The rectangle counts y from the top: its y range 5 to 14 is rows 44 down to 35 here.
            const int yDown = h - 1 - row;
            const bool inside = x >= 10 && x < 30 && yDown >= 5 && yDown < 15;
            const Rgba want = inside ? pixels[row * w + x] : quantized(kFill);
            expectPixel(out[row * w + x], want, 0.5f / 255, std::to_string(x) + "," + std::to_string(yDown));
        }
    }
    pass.unprepare();
    EXPECT_TRUE(pass.quadDirty()) << "the next prepare fills the new buffer";
    DeleteTexture(*texture);
    DeleteTexture(*output);
}

TEST_F(SmallPassTest, MultiplyAlphaAndFXAAOnSmallPictures)
{
    MultiplyAlphaPass multiply(layer.get());
    auto straight = makeTexture(2, 1, {{1, 0.5f, 0, 0.5f}, {0.8f, 0.4f, 1.0f, 0.25f}});
    auto output = target(2, 1);
    std::vector<Rgba> out = drawInto(output, [&] { EXPECT_TRUE(multiply.draw(straight, time)); });
    expectPixel(out[0], Rgba{0.5f, 0.25f, 0, 0.5f}, 1.0f / 255, "multiply alpha");
    expectPixel(out[1], Rgba{0.2f, 0.1f, 0.25f, 0.25f}, 1.0f / 255, "multiply alpha");
    // The target is reused, so it must still hold the product of the first draw, not the fill.
    out = drawInto(output, [&] { EXPECT_FALSE(multiply.draw(nullptr, time)); });
    expectPixel(out[0], Rgba{0.5f, 0.25f, 0, 0.5f}, 1.0f / 255, "a null input leaves the target alone");
    DeleteTexture(*output);

    // FXAA at the layer's 8 x 8: a flat picture is unchanged, a diagonal edge is smoothed as the filter says.
    FXAARenderPass fxaaPass(layer.get());
    const std::vector<Rgba> flat(64, quantized(Rgba{0.3f, 0.6f, 0.2f, 1}));
    const std::vector<Rgba> edge = picture(8, 8, [](int x, int row) {
        return x > row ? Rgba{0.9f, 0.9f, 0.9f, 1} : Rgba{0.1f, 0.2f, 0.1f, 1};
    });
    for (const auto* pixels : {&flat, &edge}) {
        auto input = makeTexture(8, 8, *pixels);
        output = target(8, 8);
        out = drawInto(output, [&] { EXPECT_TRUE(fxaaPass.draw(input, time)); });
        int changed = 0;
        for (int row = 0; row < 8; ++row) {
            for (int x = 0; x < 8; ++x) {
                expectPixel(out[row * 8 + x], fxaa(*pixels, 8, 8, x, row), 2.0f / 255,
                    "fxaa at " + std::to_string(x) + "," + std::to_string(row));
                // The threshold of 0.01 lies above the 2/255 (about 0.0078) allowed just before,
                // so permitted rounding on the flat picture is not counted as a change.
                changed += std::fabs(out[row * 8 + x].r - (*pixels)[row * 8 + x].r) > 0.01f ? 1 : 0;
            }
        }
        // Compares addresses to know which picture this is, and checks both ways: the edge must
        // change somewhere and the flat picture nowhere. Without it, a pass that merely copied
        // could only be caught by the tolerance.
        EXPECT_EQ(changed > 0, pixels == &edge);
        DeleteTexture(*input);
        DeleteTexture(*output);
    }
    output = target(8, 8);
    out = drawInto(output, [&] { EXPECT_FALSE(fxaaPass.draw(nullptr, time)); });
    expectPixel(out[0], quantized(kFill), 0.5f / 255, "a null input leaves the target alone");
    DeleteTexture(*output);
    DeleteTexture(*straight);
}

// A 2 x 2 texture placed at (tx, ty) in an 8 x 4 view, mirrored about the view's centre when asked; the rest of
// the target is cleared.
TEST_F(SmallPassTest, BlendPassPlacesAndMirrorsTheTexture)
{
    // Bottom row first: red and green below, blue and yellow above.
    const std::vector<Rgba> pixels = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    const struct {
        bool horizontal, vertical, flippedTexture;
        float tx, ty;
    } cases[] = {{false, false, false, 1, 1}, {true, false, false, 1, 1}, {false, true, false, 1, 0},
        {true, true, false, 5, 2}, {false, false, true, 3, 1}};
    for (const auto& c : cases) {
        auto texture = makeTexture(2, 2, pixels, c.flippedTexture);
        AEBlendPass pass(layer.get());
        pass.setViewSize(8, 4);
        pass.setSourceTextureSize(2, 2);
        pass.setTransForm(AffineT<float>(1, 0, c.tx, 0, 1, c.ty));
        pass.setFlip(c.horizontal, c.vertical);
        auto output = target(8, 4);
        const std::vector<Rgba> out = drawInto(output, [&] { EXPECT_TRUE(pass.draw(texture, time)); });
        for (int row = 0; row < 4; ++row) {
            for (int x = 0; x < 8; ++x) {
                // View pixel (x, yDown) before mirroring.
                int vx = c.horizontal ? 7 - x : x;
                int vy = c.vertical ? row : 3 - row;
                const int qx = vx - static_cast<int>(c.tx);
                const int qy = vy - static_cast<int>(c.ty);
                Rgba want;
                if (qx >= 0 && qx < 2 && qy >= 0 && qy < 2) {
                    const int textureRow = c.flippedTexture ? qy : 1 - qy;
                    want = pixels[textureRow * 2 + qx];
                }
                expectPixel(out[row * 8 + x], want, 0.5f / 255,
                    "flip " + std::to_string(c.horizontal) + std::to_string(c.vertical) + " texture "
                        + std::to_string(c.flippedTexture) + " at " + std::to_string(x) + "," + std::to_string(row));
            }
        }
        DeleteTexture(*texture);
        DeleteTexture(*output);
    }
}

TEST_F(SmallPassTest, BlendPassStateAndEmptySource)
{
    AEBlendPass pass(layer.get());
    EXPECT_NEAR(pass.projection().m[0], 1.0f, 1e-7f) << "the starting view of 2 x 2";
    EXPECT_TRUE(settings->shaderManager()->getShader("JX_Blend_Pass_1_0"));
    EXPECT_TRUE(settings->shaderManager()->getShader("JX_Blend_Pass_0_0"));
    EXPECT_EQ(settings->shaderManager()->getShader("JX_Blend_Pass_1_0")->fragmentSource().find("BlendNormal"),
        std::string::npos)
        << "Normal blends without a blend function";
    // The scales are 2 / width and 2 / height: 2/100 and 2/50. The depth terms equal -2/101 and
    // -99/101, as in an orthographic projection with near -1 and far 100.
    pass.setViewSize(100, 50);
    EXPECT_NEAR(pass.projection().m[0], 0.02f, 1e-7f);
    EXPECT_NEAR(pass.projection().m[5], 0.04f, 1e-7f);
    EXPECT_NEAR(pass.projection().m[10], -0.0198019803f, 1e-9f);
    EXPECT_NEAR(pass.projection().m[14], -0.980198026f, 1e-7f);
    Mat4T<float> custom = Mat4T<float>::translation(1, 2, 3);
    pass.setProjection(custom);
    pass.setViewSize(100, 50);
    EXPECT_EQ(pass.projection(), custom) << "the same view size keeps a projection set by hand";

    pass.setFlip(true, false);
    pass.prepareForFrame(time);
    const AffineT<float> mirror = pass.flipTransform();
    // Mirrored about the middle of the 100-wide view: x = 30 becomes 100 - 30 = 70 and y stays.
    EXPECT_EQ(mirror.apply(Vec2T<float>(30, 10)), Vec2T<float>(70, 10));
    // Setting the same flip again must not stack a second mirror on the first, which would cancel
    // it.
    pass.setFlip(true, false);
    pass.prepareForFrame(time);
    EXPECT_EQ(pass.flipTransform(), mirror);

    AEBlendPass copy(pass);
    // The source pass still holds the hand-set translation, whose m[0] is 1, so 0.02 shows that
    // the copy did not take it over.
    EXPECT_NEAR(copy.projection().m[0], 0.02f, 1e-7f) << "the copy's projection comes from its view size";

    AEBlendPass2 second(layer.get());
    EXPECT_TRUE(settings->shaderManager()->getShader("JX_Blend_Pass2_1_0"));
    auto output = target(4, 4);
    // Both passes draw into one target, so a single pixel check covers the two.
    const std::vector<Rgba> out = drawInto(output, [&] {
        EXPECT_FALSE(pass.draw(nullptr, time));
        EXPECT_FALSE(second.draw(nullptr, time));
    });
    expectPixel(out[0], quantized(kFill), 0.5f / 255, "an empty source touches nothing");
    DeleteTexture(*output);
}
