/*
 * Checks the rotation pass by drawing small pictures and comparing each output pixel with a value
 * computed here. One test follows texels through the turns and the flipped flag, one checks output
 * sizes and the mapping from angles to rotation types, and one compares the HDR conversion with a
 * double-precision version of the same formulas. That version runs in a fixed order: transfer
 * function to linear light, tone mapping, then primaries.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "PassTestSupport.h"
#include "gl/passes/RotateRenderPass.h"

using namespace passtest;

namespace {

class RotatePassTest : public PassTest { };

// Source texel (x, yDown) of a w x h picture stored bottom-up.
Rgba texel(const std::vector<Rgba>& pixels, int w, int h, int x, int yDown)
{
    // Turns a top-down y into the bottom-up row of the array. For the 3 x 2 picture, x = 2, yDown
    // = 0 is index (2 - 1 - 0) * 3 + 2 = 5.
    return pixels[(h - 1 - yDown) * w + x];
}

// The HDR conversion, per the transfer functions and constants of BT.2100, SMPTE ST 2084, BT.709 and BT.2087.
double hable(double x)
{
    const double A = 0.15, B = 0.50, C = 0.10, D = 0.20, E = 0.02, F = 0.30;
    // At x = 0 the fraction is E / F, so subtracting E / F makes the curve start at exactly 0 and
    // keeps black black.
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}

std::array<double, 3> toneMap(std::array<double, 3> rgb, double scale, double peak)
{
    for (double& v : rgb) {
        v *= scale;
    }
    // The curve is applied to the largest channel and the others follow by the same factor, which
    // keeps the ratio between the channels. The early return avoids dividing by zero for black.
    const double m = std::max({rgb[0], rgb[1], rgb[2]});
    if (m <= 0) {
        return {0, 0, 0};
    }
    for (double& v : rgb) {
        // The largest channel ends at hable(m) / hable(peak): 1 when m equals peak, above 1 when m
        // is larger.
        v = v * (hable(m) / hable(peak)) / m;
    }
    return rgb;
}

std::array<double, 3> convert(std::array<double, 3> rgb, int trc, int primaries)
{
    if (trc == 1) {
        for (double& v : rgb) {
            const double a = 0.17883277, b = 0.28466892, c = 0.55991073;
            // The two pieces meet at 0.5, where both give 1/12, and a signal of 1 gives 1.
            v = v < 0.5 ? v * v / 3 : (std::exp((v - c) / a) + b) / 12;
        }
        // Scale and peak are equal, so full signal lands at exactly 1.
        rgb = toneMap(rgb, 1000.0 / 203, 1000.0 / 203);
    } else if (trc == 2) {
        for (double& v : rgb) {
            const double m1 = 0.1593017578125, m2 = 78.84375, c1 = 0.8359375, c2 = 18.8515625, c3 = 18.6875;
            const double p = std::pow(v, 1 / m2);
            // For v = 0 the difference p - c1 is negative, and a fractional power of it would be
            // NaN, hence the limit at 0. For v = 1 numerator and denominator are both 0.1640625,
            // which gives 1.
            v = std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1 / m1);
        }
        // The peak is lower than the scale, so linear values above 400 / 10000 = 0.04 come out
        // over 1. Without the primaries step they are returned that way, and expectPixel clamps
        // them.
        rgb = toneMap(rgb, 10000.0 / 203, 400.0 / 203);
    }
    if (primaries == 1) {
        const double m[3][3] = {{1.660491, -0.58764114, -0.07284986}, {-0.12455047, 1.1328999, -0.00834942},
            {-0.01815076, -0.1005789, 1.11872966}};
        // A separate result, because each row of the matrix needs all three input channels
        // unchanged.
        std::array<double, 3> out{};
        for (int r = 0; r < 3; ++r) {
            // Each matrix row adds up to 1, so grey stays grey. Saturated colours can leave the
            // range, as pure green gives red -0.59, and the clamp also keeps negative values out
            // of the power below.
            const double v = std::min(1.0, std::max(0.0, m[r][0] * rgb[0] + m[r][1] * rgb[1] + m[r][2] * rgb[2]));
            out[r] = v < 0.018 ? 4.5 * v : 1.099 * std::pow(v, 0.45) - 0.099;
        }
        rgb = out;
    }
    return rgb;
}

} // namespace

TEST_F(RotatePassTest, TurnsFramesUpright)
{
    // Width and height differ, so an output with swapped sides cannot pass.
    const int w = 3;
    const int h = 2;
    const std::vector<Rgba> pixels = picture(w, h, [](int x, int row) {
        return Rgba{0.1f + 0.3f * x, 0.2f + 0.5f * row, 0.5f, 1.0f};
    });
    const struct {
        RotationType rotation;
        bool flipped;
    } cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {0, true}, {1, true}};
    for (const auto& c : cases) {
        auto source = makeTexture(w, h, pixels, c.flipped);
        RotateRenderPass pass(layer.get(), w, h, c.rotation, 0, 0);
        const int ow = pass.width(false);
        const int oh = pass.height(false);
        EXPECT_EQ(ow, c.rotation % 2 ? h : w);
        EXPECT_EQ(oh, c.rotation % 2 ? w : h);
        auto output = target(ow, oh);
        const std::vector<Rgba> out = drawInto(output, [&] { EXPECT_TRUE(pass.draw(source, time)); });
        // Output positions count from the top left here. The switch finds the source texel for
        // each one, and rotation 0 keeps the position as it is.
        for (int yo = 0; yo < oh; ++yo) {
            for (int xo = 0; xo < ow; ++xo) {
                int x = xo;
                int y = yo;
                switch (c.rotation) {
                case 1: // clockwise: the top row runs down the right column
                    // In the 2 x 3 output, the right column xo = 1 gives y = 0, and yo = 0, 1, 2
                    // gives x = 0, 1, 2.
                    x = yo, y = h - 1 - xo;
                    break;
                case 2:
                    x = w - 1 - xo, y = h - 1 - yo;
                    break;
                case 3:
                    x = w - 1 - yo, y = xo;
                    break;
                }
                // Applied after the turn, because the flag concerns the rows of the source and not
                // those of the output.
                if (c.flipped) {
                    y = h - 1 - y;
                }
                // Half an 8-bit step: a turn has to copy texels exactly, with no filtering between
                // neighbours.
                expectPixel(out[(oh - 1 - yo) * ow + xo], texel(pixels, w, h, x, y), 0.5f / 255,
                    "rotation " + std::to_string(c.rotation) + " flipped " + std::to_string(c.flipped) + " at "
                        + std::to_string(xo) + "," + std::to_string(yo));
            }
        }
        DeleteTexture(*source);
        DeleteTexture(*output);
    }
    RotateRenderPass pass(layer.get(), w, h, 0, 0, 0);
    auto output = target(w, h);
    drawInto(output, [&] { EXPECT_FALSE(pass.draw(nullptr, time)); });
    DeleteTexture(*output);
}

TEST_F(RotatePassTest, SizesFollowTheRotation)
{
    RotateRenderPass pass(layer.get(), 1920, 1080, 1, 0, 0);
    EXPECT_EQ(pass.width(false), 1080);
    EXPECT_EQ(pass.height(false), 1920);
    // The sizes are worked out from the current type, so a change after construction must show at
    // once.
    pass.setRotationType(3);
    EXPECT_EQ(pass.width(false), 1080);
    EXPECT_EQ(pass.height(false), 1920);
    pass.setRotationType(2);
    EXPECT_EQ(pass.width(false), 1920);
    EXPECT_EQ(pass.height(false), 1080);
    EXPECT_EQ(pass.rotationType(), 2);

    const struct {
        int angle;
        RotationType rotation;
        int width, height;
    } angles[] = {{90, 1, 1080, 1920}, {-90, 3, 1080, 1920}, {180, 2, 1920, 1080}, {10, 0, 1920, 1080}};
    for (const auto& a : angles) {
        // This shorter constructor takes degrees instead of a rotation type. -90 becomes type 3,
        // and 10, which is no quarter turn, becomes 0.
        RotateRenderPass byAngle(layer.get(), 1920, 1080, a.angle);
        EXPECT_EQ(byAngle.rotationType(), a.rotation) << a.angle;
        EXPECT_EQ(byAngle.width(false), a.width) << a.angle;
        EXPECT_EQ(byAngle.height(false), a.height) << a.angle;
    }
}

// HLG and PQ frames are tone-mapped and BT.2020 primaries converted; black stays black and HLG white at signal
// level 1 comes out at 1.
TEST_F(RotatePassTest, TransferConversionMatchesTheConstants)
{
    // The first two entries must stay black and white, as they are checked by index below. The
    // fifth has channels on both sides of 0.5 and so uses both HLG pieces; the last shows that
    // alpha passes through unconverted.
    const std::vector<Rgba> signal = {{0, 0, 0, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.75f, 0.3f, 0.1f, 1},
        {0.2f, 0.45f, 0.9f, 1}, {0.6f, 0.62f, 0.58f, 0.8f}};
    const int n = static_cast<int>(signal.size());
    auto source = makeTexture(n, 1, signal);
    const struct {
        int trc;
        int primaries;
    } cases[] = {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {0, 1}, {0, 0}, {3, 2}};
    for (const auto& c : cases) {
        RotateRenderPass pass(layer.get(), n, 1, 0, c.trc, c.primaries);
        auto output = target(n, 1);
        const std::vector<Rgba> out = drawInto(output, [&] { EXPECT_TRUE(pass.draw(source, time)); });
        for (int i = 0; i < n; ++i) {
            const Rgba s = quantized(signal[i]);
            // The values 3 and 2 select no conversion, so that case must return the signal
            // unchanged.
            const int trc = c.trc == 3 ? 0 : c.trc;
            const int primaries = c.primaries == 2 ? 0 : c.primaries;
            const auto rgb = convert({s.r, s.g, s.b}, trc, primaries);
            expectPixel(out[i], Rgba{float(rgb[0]), float(rgb[1]), float(rgb[2]), s.a}, 1.5f / 255,
                "trc " + std::to_string(c.trc) + " primaries " + std::to_string(c.primaries) + " value "
                    + std::to_string(i));
        }
        if (c.trc == 1 && c.primaries == 0) {
            // A fixed expectation with a tighter tolerance, which does not depend on convert.
            expectPixel(out[1], Rgba{1, 1, 1, 1}, 1.0f / 255, "HLG white");
        }
        expectPixel(out[0], Rgba{0, 0, 0, 1}, 0.5f / 255, "black");
        DeleteTexture(*output);
    }
    DeleteTexture(*source);
}
