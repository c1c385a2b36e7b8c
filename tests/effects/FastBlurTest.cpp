#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "BlurReference.h"
#include "EffectTestFixture.h"
#include "effects/blur/FastBlurStrengthEqualOneRender.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// A bright bar and a soft spot on transparent black.
Picture bars(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (x >= w / 3 && x < w / 3 + 3) {
                p.set(x, y, 255, 200, 40, 255);
            } else if (y == h / 2 && x > w / 2) {
                p.set(x, y, 0, 60, 120, 128);
            }
        }
    }
    return p;
}

using FastBlurDrawing = EffectGLTest;

} // namespace

TEST_F(FastBlurDrawing, BoxRendererMatchesItsLevelsOnTheCpu)
{
    resize(40, 20);
    const Picture input = bars(40, 20);
    Texture texture = upload(input);
    FastBlurStrengthEqualOneRender box(layer);
    for (float amount : {0.008f, 1.0f, 4.0f}) {
        SCOPED_TRACE(amount);
        const Picture got = drawInto(40, 20, [&] { return box.draw(Vec2i(40, 20), texture, amount); });
        ASSERT_EQ(got.width, 40);
        EXPECT_TRUE(matches(got, boxBlurReference(FloatImage(input), amount).formula(), 2));
    }
}

TEST_F(FastBlurDrawing, BoxRendererRefusesAmountsThatWouldDivideByZero)
{
    FastBlurStrengthEqualOneRender box(layer);
    Texture texture = upload(bars(8, 8));
    for (float amount :
        {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(box.draw(Vec2i(8, 8), texture, amount)) << amount;
    }
    EXPECT_FALSE(box.draw(Vec2i(0, 8), texture, 1.0f));
    EXPECT_FALSE(box.draw(Vec2i(8, 8), nullptr, 1.0f));
    EXPECT_EQ(FastBlurStrengthEqualOneRender::LevelScale(0.2f, 0.008f), 1.0f);
    EXPECT_FLOAT_EQ(FastBlurStrengthEqualOneRender::LevelScale(0.2f, 1.0f), 0.2f);
}
