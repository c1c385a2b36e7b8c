/*
 * Draws MoneyFilter over flat grey pictures and checks where paper and lines appear, then checks
 * the conversion of loaded values to shader uniforms without drawing. Because the input is flat,
 * differences between output pixels come from the engraving pattern and not from the picture. The
 * helper fixes a black line colour and the origin of the lines, and leaves threshold, wave height
 * and background to the tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/stylize/MoneyFilter.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

constexpr int kW = 40;
constexpr int kH = 36;

class MoneyFilterTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = kW;
        height = kH;
        EffectGLTest::SetUp();
    }

    // Grey level g everywhere, alpha a (premultiplied).
    Texture flat(int g, int a)
    {
        Picture p(kW, kH);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // Integer division rounds down: grey 191 is stored as 191 at alpha 255 and as 95
                // at alpha 128.
                p.set(x, y, g * a / 255, g * a / 255, g * a / 255, a);
            }
        }
        return upload(p);
    }

    std::unique_ptr<RenderEffect> engraving(double threshold, double waveHeight, bool transparent)
    {
        // Creating the effect by match name also covers its registration with the manager; the
        // cast confirms that the right class came back. The unique_ptr takes ownership of the raw
        // pointer.
        std::unique_ptr<RenderEffect> effect(RenderEffectManager::createEffect(MoneyFilter::kMatchName, layer));
        EXPECT_NE(dynamic_cast<MoneyFilter*>(effect.get()), nullptr);
        setNumberStream(*effect, "JX_Money_Filter-0002", waveHeight);
        setNumberStream(*effect, "JX_Money_Filter-0003", threshold);
        setNumberStream(*effect, "JX_Money_Filter-0007", transparent ? 1 : 0);
        effect->rootStream()
            ->getKeyframeStreamByMatchName("JX_Money_Filter-0004")
            ->setDefaultValue(PropertyValue(ColorT<float>(0, 0, 0, 1)));
        // Lines of the horizontal layers then run through whole rows.
        effect->rootStream()
            ->getKeyframeStreamByMatchName("JX_Money_Filter-0006")
            ->setDefaultValue(PropertyValue(Vec2T<float>(0, 0.5f), true));
        return effect;
    }
};

TEST_F(MoneyFilterTest, ThresholdZeroGivesThePaperOnly)
{
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "transparent background" : "white paper");
        for (int alpha : {255, 128}) {
            auto effect = engraving(0, 10, transparent);
            const Picture out = drawEffect(effect.get(), flat(0, alpha));
            ASSERT_EQ(out.width, kW);
            const float a = transparent ? 0.0f : alpha / 255.0f;
            // White paper in premultiplied form has all four channels equal to alpha, about 0.502
            // for an input alpha of 128. A transparent background has them all at zero. The input
            // is black, so a remainder of the picture on the white paper would show as a darker
            // pixel.
            const Expected paper = [a](int, int, float o[4]) { o[0] = o[1] = o[2] = o[3] = a; };
            EXPECT_TRUE(matches(out, paper, 1)) << "alpha " << alpha;
        }
    }
}

// Grey 191 posterises to a luminance of 2/3: the diagonal layer (faint) and the first horizontal layer (1 px
// thick, line colour at 70 %) are drawn, the others are not.
TEST_F(MoneyFilterTest, WaveHeightZeroGivesStraightLinesSixPixelsApart)
{
    auto effect = engraving(100, 0, false);
    const Picture out = drawEffect(effect.get(), flat(191, 255));
    ASSERT_EQ(out.width, kW);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const int r = out.at(x, y)[0];
            // Black at 70 % over white leaves about 77, which is below the limit of 100. Rows with
            // remainder 0 or 2 lie next to a line and are not checked for colour.
            if (y % 6 == 1) {
                EXPECT_LT(r, 100) << "line row " << y << " at " << x;
            } else if (y % 6 >= 3) {
                EXPECT_GT(r, 200) << "paper row " << y << " at " << x;
            }
            EXPECT_EQ(out.at(x, y)[3], 255);
        }
    }

    // Waves bend the same lines across rows.
    auto wavy = engraving(100, 4, false);
    const Picture bent = drawEffect(wavy.get(), flat(191, 255));
    ASSERT_EQ(bent.width, kW);
    int paperOnLineRows = 0;
    for (int x = 0; x < kW; ++x) {
        // Row 7 is a line row in the straight pattern (7 % 6 = 1), so paper found there proves
        // that the lines have moved.
        paperOnLineRows += bent.at(x, 7)[0] > 200 ? 1 : 0;
    }
    EXPECT_GT(paperOnLineRows, 0);
}

TEST(MoneyFilterUniforms, ConvertTheLoadedValuesForTheShader)
{
    MoneyFilterValues v;
    v.threshold = 0.4f;
    v.center = Vec2T<float>(8, -6);
    v.waveWidth = 50;
    v.waveHeight = 10;
    v.useLayerColor = true;
    v.transparentBackground = true;
    v.waveColor = ColorT<float>(0.1f, 0.2f, 0.3f, 1);
    // The scale of 0.5 applies to positions and lengths: the centre (8, -6) becomes (4, -3) and
    // the wave width 50 becomes 25. Threshold and colour are not scaled.
    const MoneyFilter::Uniforms u = MoneyFilter::uniformsFor(v, 0.5f);
    EXPECT_FLOAT_EQ(u.threshold, 0.4f);
    EXPECT_FLOAT_EQ(u.origin.x, 4);
    EXPECT_FLOAT_EQ(u.origin.y, -3);
    EXPECT_FLOAT_EQ(u.waveWidth, 25);
    EXPECT_FLOAT_EQ(u.waveHeight, 5);
    EXPECT_FLOAT_EQ(u.layerAlpha, 1);
    // The flag is inverted on the way: a transparent background gives alpha 0, paper gives 1.
    EXPECT_FLOAT_EQ(u.bgAlpha, 0);
    EXPECT_FLOAT_EQ(u.bgColor.b, 0.3f);
    v.useLayerColor = false;
    v.transparentBackground = false;
    EXPECT_FLOAT_EQ(MoneyFilter::uniformsFor(v, 1).layerAlpha, 0);
    EXPECT_FLOAT_EQ(MoneyFilter::uniformsFor(v, 1).bgAlpha, 1);
}

} // namespace
