#include <cmath>
#include <string>
#include <vector>

#include "PassTestSupport.h"
#include "gl/passes/SuperResolutionPass.h"

using namespace passtest;

namespace {

class SuperResolutionTest : public PassTest { };

constexpr int kSize = 8;

float catmullRom(float x)
{
    x = std::fabs(x);
    if (x < 1) {
        return 1.5f * x * x * x - 2.5f * x * x + 1;
    }
    if (x < 2) {
        return -0.5f * x * x * x + 2.5f * x * x - 4 * x + 2;
    }
    return 0;
}

// Catmull-Rom 2x enlargement of an n x n picture (rows bottom-up, clamped at the borders), red channel.
float bicubic(const std::vector<Rgba>& p, int n, int ox, int oy)
{
    const float tx = (ox + 0.5f) / 2 - 0.5f;
    const float ty = (oy + 0.5f) / 2 - 0.5f;
    const int x0 = static_cast<int>(std::floor(tx));
    const int y0 = static_cast<int>(std::floor(ty));
    float sum = 0;
    for (int j = -1; j <= 2; ++j) {
        for (int i = -1; i <= 2; ++i) {
            const int x = std::min(std::max(x0 + i, 0), n - 1);
            const int y = std::min(std::max(y0 + j, 0), n - 1);
            sum += catmullRom(tx - (x0 + i)) * catmullRom(ty - (y0 + j)) * p[y * n + x].r;
        }
    }
    return sum;
}

} // namespace

TEST_F(SuperResolutionTest, SourcesCarryTheFixedNetworkValues)
{
    const std::string feature = SuperResolutionPass::ABufferFragString();
    for (const char* value :
        {"0.239", "0.6935", "3.865", "-0.08295", "-0.09481341", "-0.09043419", "-1.1155417", "0.11924907"}) {
        EXPECT_NE(feature.find(value), std::string::npos) << value;
    }
    EXPECT_NE(SuperResolutionPass::CBufferFragString().find("0.3150385"), std::string::npos);
    EXPECT_NE(SuperResolutionPass::DBufferFragString().find("18.0 * cc"), std::string::npos);
}

// With the placeholder weights the pass is a 2x enlargement: a flat picture stays flat and opaque, a gradient
// follows the Catmull-Rom enlargement away from the borders, and a flipped input is read upright.
TEST_F(SuperResolutionTest, EnlargesTwiceIntoTheCurrentDestination)
{
    SuperResolutionPass pass(layer.get(), kSize, kSize);
    auto output = target(2 * kSize, 2 * kSize);
    EXPECT_FALSE(pass.draw(nullptr, time));

    const Rgba flatColour = quantized(Rgba{0.35f, 0.6f, 0.2f, 0.7f});
    auto flat = makeTexture(kSize, kSize, std::vector<Rgba>(kSize * kSize, flatColour));
    std::vector<Rgba> out = drawInto(output, [&] { EXPECT_TRUE(pass.draw(flat, time)); });
    for (const Rgba& p : out) {
        expectPixel(p, Rgba{flatColour.r, flatColour.g, flatColour.b, 1}, 2.0f / 255, "flat");
    }
    EXPECT_EQ(gltest::textureParameter(flat->id, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(gltest::textureParameter(flat->id, GL_TEXTURE_MAG_FILTER), GL_LINEAR);

    // A grey ramp, left to right: grey keeps the luminance path and the colour path equal.
    const std::vector<Rgba> ramp = picture(kSize, kSize, [](int x, int) {
        const float v = 0.1f + 0.1f * x;
        return Rgba{v, v, v, 1};
    });
    for (bool flipped : {false, true}) {
        std::vector<Rgba> input = ramp;
        if (flipped) {
            // Stored top row first: a vertical ramp read upside down must come out as the same picture.
            input = picture(kSize, kSize, [&](int x, int row) { return ramp[(kSize - 1 - row) * kSize + x]; });
        }
        auto texture = makeTexture(kSize, kSize, input, flipped);
        out = drawInto(output, [&] { EXPECT_TRUE(pass.draw(texture, time)); });
        for (int oy = 4; oy < 2 * kSize - 4; ++oy) {
            for (int ox = 4; ox < 2 * kSize - 4; ++ox) {
                const float want = bicubic(ramp, kSize, ox, oy);
                EXPECT_NEAR(out[oy * 2 * kSize + ox].r, want, 0.03f)
                    << "flipped " << flipped << " at " << ox << "," << oy;
                EXPECT_NEAR(out[oy * 2 * kSize + ox].a, 1.0f, 0.5f / 255);
            }
        }
        DeleteTexture(*texture);
    }
    pass.unprepare();
    out = drawInto(output, [&] { EXPECT_FALSE(pass.drawSelf(flat, time)) << "nothing to draw with after unprepare"; });
    DeleteTexture(*flat);
    DeleteTexture(*output);
}
