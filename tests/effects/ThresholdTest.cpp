/*
 * Checks the threshold effect on a 6 x 2 picture whose columns each stand for one kind of pixel,
 * drawn at several levels. A separate test without the GL fixture checks that copying an effect
 * carries over the level it has loaded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/image/AdobeThresholdEffect.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using effecttest::EffectGLTest;
using effecttest::Picture;

namespace {

// Column 0 black, 1 white, 2 pure red (grey 0.2965), 3 transparent, 4 a half-transparent grey, 5 mid grey.
Picture columns()
{
    Picture p(6, 2);
    for (int y = 0; y < 2; ++y) {
        p.set(0, y, 0, 0, 0, 255);
        p.set(1, y, 255, 255, 255, 255);
        p.set(2, y, 255, 0, 0, 255);
        p.set(3, y, 0, 0, 0, 0);
        // The stored 100 / 255 = 0.392 is what meets the level, not the colour divided by its
        // alpha: 100 / 128 = 0.78 would still be white at 0.5, where this column is expected
        // black.
        p.set(4, y, 100, 100, 100, 128);
        p.set(5, y, 140, 140, 140, 255);
    }
    return p;
}

class ThresholdGLTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = 6;
        height = 2;
        EffectGLTest::SetUp();
        input = upload(columns());
    }
    Texture input;
};

} // namespace

TEST(ThresholdTest, ACloneKeepsTheLoadedLevel)
{
    RenderAVLayer host("host", 8, 8);
    AdobeThresholdEffect effect(&host);
    EXPECT_FLOAT_EQ(effect.values().level, 0.5f);
    effecttest::setNumberStream(effect, "ADBE Threshold2-0001", 0.25);
    // Loads the stream into values(). The clone is never prepared itself, so its 0.25 can come
    // only from the copy.
    effect.prepareForFrame(TimeUnit(0.0, 30.0));
    AdobeThresholdEffect clone(effect);
    EXPECT_FLOAT_EQ(clone.values().level, 0.25f);
}

// Each row: the level and the white (1) or black (0) expected per column; the alpha is always kept.
TEST_F(ThresholdGLTest, PixelsReachingTheLevelTurnWhiteAndTheRestBlack)
{
    // Reaching the level is enough: at 0 even black and the transparent column turn white, the
    // latter keeping alpha 0. The levels 0.2965 and 0.2966 enclose the grey of pure red, and 0.5
    // and 0.6 enclose 140 / 255 = 0.549.
    const struct {
        double level;
        int white[6];
    } cases[] = {
        {0.0, {1, 1, 1, 1, 1, 1}},
        {1.01, {0, 0, 0, 0, 0, 0}},
        {0.2965, {0, 1, 1, 0, 1, 1}},
        {0.2966, {0, 1, 0, 0, 1, 1}},
        {0.5, {0, 1, 0, 0, 0, 1}},
        {0.6, {0, 1, 0, 0, 0, 0}},
    };
    const Picture in = columns();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        AdobeThresholdEffect effect(layer);
        effecttest::setNumberStream(effect, "ADBE Threshold2-0001", c.level);
        const Picture out = drawEffect(&effect, input);
        ASSERT_EQ(out.width, width);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = out.at(x, 1);
            const int v = c.white[x] ? 255 : 0;
            EXPECT_EQ(p[0], v) << "column " << x;
            EXPECT_EQ(p[1], v) << "column " << x;
            EXPECT_EQ(p[2], v) << "column " << x;
            EXPECT_EQ(p[3], in.at(x, 1)[3]) << "column " << x;
        }
    }
}
