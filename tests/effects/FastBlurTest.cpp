/*
 * Compares the fast blur with pictures computed on the CPU, first for the box renderer alone, then
 * for the whole effect and for the background pass built on it. The strength picks the road: 1, 0
 * or a negative value blurs at full size, 4 blurs a copy of a quarter of each side and scales it
 * back up, and 9 or 12 runs the box levels. The remaining tests cover refused input, extreme
 * values, and how long renderers and pooled textures live. An effect's loaded values and its
 * renderer are read after a draw, since drawing is what fills them.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "BlurReference.h"
#include "EffectTestFixture.h"
#include "effects/blur/FastBlur.h"
#include "effects/blur/FastBlurStrengthEqualOneRender.h"
#include "gl/passes/AddBackgroundPass.h"
#include "gl/passes/GaussianBlurRender.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "runtime/RenderSettings.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// A bright bar and a soft spot on transparent black.
Picture bars(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // At 40 x 20 the bar fills columns 13 to 15 and the line runs along row 10 from column
            // 21. The bar is tested first and so wins where the two meet, as in column 3 at 5 x 3.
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
    // 0.008 and 1 are also the amounts the effect's box cases below expect; 4 goes beyond them.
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
    // NaN and infinity need refusing of their own: a plain test for amounts of zero or less lets
    // both through, as comparisons with NaN are false.
    for (float amount :
        {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(box.draw(Vec2i(8, 8), texture, amount)) << amount;
    }
    EXPECT_FALSE(box.draw(Vec2i(0, 8), texture, 1.0f));
    EXPECT_FALSE(box.draw(Vec2i(8, 8), nullptr, 1.0f));
    // At 0.008 a level keeps full size, with a scale of exactly 1; at amount 1 the scale is the
    // level's own 0.2.
    EXPECT_EQ(FastBlurStrengthEqualOneRender::LevelScale(0.2f, 0.008f), 1.0f);
    EXPECT_FLOAT_EQ(FastBlurStrengthEqualOneRender::LevelScale(0.2f, 1.0f), 0.2f);
}

namespace {

class FastBlurEffectDrawing : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = 40;
        height = 20;
        EffectGLTest::SetUp();
        input = bars(40, 20);
        texture = upload(input);
    }
    // Both values go in through the setters. The strength is unsigned here, so a negative one has
    // to be written to its stream instead.
    std::unique_ptr<FastBlur> make(unsigned strength, float amount)
    {
        auto blur = std::make_unique<FastBlur>(layer);
        blur->setBlurStrength(strength);
        blur->setBlurRadius(amount);
        return blur;
    }
    Picture input;
    Texture texture;
};

} // namespace

TEST_F(FastBlurEffectDrawing, FullReducedAndBoxResolutionsMatchTheirCpuPaths)
{
    const FloatImage source(input);
    // Strength 4 turns 40 x 20 into 10 x 5. The reference is quantized after shrinking and again
    // after blurring, so its rounding falls between the stages and not just at the end.
    FloatImage reduced = resizeReference(source, 10, 5);
    reduced.quantize();
    FloatImage reducedBlur = renderReference(reduced, 10, 5, 8, 3);
    reducedBlur.quantize();
    // Amount 3 goes with the pair 8, 3 both at full size and reduced by 4, so the amount is not
    // divided by the strength. The box road takes a thousandth of it: 8 becomes 0.008 and 1000
    // becomes 1.
    const struct {
        const char* name;
        unsigned strength;
        float amount;
        FloatImage want;
    } cases[] = {
        {"full size, defaults", 1, 8, gaussianReference(source, 18, 8)},
        {"strength 0 takes the full-size path", 0, 3, gaussianReference(source, 8, 3)},
        {"reduced by 4", 4, 3, resizeReference(reducedBlur, 40, 20)},
        {"box, every level at full size", 9, 8, boxBlurReference(source, 0.008f)},
        {"box, growing levels", 12, 1000, boxBlurReference(source, 1.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FastBlur> blur = make(c.strength, c.amount);
        const Picture got = drawEffect(blur.get(), texture);
        ASSERT_EQ(got.width, 40);
        EXPECT_TRUE(matches(got, c.want.formula(), 2));
    }
}

TEST_F(FastBlurEffectDrawing, ZeroOrNegativeAmountsDrawNothing)
{
    // 0.7 counts as zero, which is what cutting off the fraction gives; rounding would make it 1
    // and draw.
    for (float amount : {0.0f, 0.7f, -1.0f, -500.0f}) {
        SCOPED_TRACE(amount);
        for (unsigned strength : {1u, 4u, 9u}) {
            std::unique_ptr<FastBlur> blur = make(strength, amount);
            const Picture got = drawInto(40, 20, [&] {
                // Fills the destination with red first. Pixel (5, 5) is outside the bar and the
                // line, so red 255 there shows that neither the input nor a clear was drawn over
                // it. The lambda returns true although drawSelf must return false, so that there
                // is a picture to check.
                settings->frameBufferManager()->useCurrentDestination(true, ColorT<float>(1, 0, 0, 1));
                blur->prepareForFrame(time);
                EXPECT_FALSE(blur->drawSelf(texture, time));
                return true;
            });
            EXPECT_EQ(got.at(5, 5)[0], 255) << "the destination is left as it was";
        }
    }
    std::unique_ptr<FastBlur> blur = make(1, 3);
    EXPECT_EQ(drawEffect(blur.get(), nullptr).width, 0);
}

TEST_F(FastBlurEffectDrawing, NegativeStrengthAndAbsurdAmountsStaySafe)
{
    std::unique_ptr<FastBlur> negative = make(1, 3);
    negative->rootStream()
        ->getKeyframeStreamByMatchName("JX_Fast_Blur-0001")
        ->setDefaultValue(PropertyValue(-7.0, PropertyValue::kOneD));
    EXPECT_TRUE(matches(drawEffect(negative.get(), texture), gaussianReference(FloatImage(input), 8, 3).formula(), 2));
    // The stream's value is kept as loaded; it only takes the full-size road.
    EXPECT_EQ(negative->loadedStrength(), -7);

    for (unsigned strength : {1u, 4u, 9u}) {
        SCOPED_TRACE(strength);
        std::unique_ptr<FastBlur> huge = make(strength, 1e9f);
        EXPECT_EQ(drawEffect(huge.get(), texture).width, 40);
        EXPECT_EQ(huge->loadedAmount(), FastBlur::kMaxAmount);
    }
    // In whole numbers 5 / 8 and 3 / 8 are both 0, so the reduced size needs a lower bound for
    // anything to be drawn.
    std::unique_ptr<FastBlur> tiny = make(8, 3);
    resize(5, 3);
    EXPECT_EQ(drawEffect(tiny.get(), upload(bars(5, 3))).width, 5) << "a strength above the size still draws";
}

TEST_F(FastBlurEffectDrawing, AnimatedRunBuildsOnceAndReusesPooledTextures)
{
    std::unique_ptr<FastBlur> blur = make(4, 5);
    std::shared_ptr<KeyframeStream> amount = blur->rootStream()->getKeyframeStreamByMatchName("JX_Fast_Blur-0002");
    // The amount moves from 5 to 5.9 and never reaches 6, so its whole part and with it the kernel
    // stay the same; that is why a single program build is expected below.
    amount->addKeyframe(0, PropertyValue(5.0), kInterpolatorLinear);
    amount->addKeyframe(1000, PropertyValue(5.9), kInterpolatorLinear);
    EXPECT_TRUE(blur->hasAnimation());
    // The second frame's chain output cannot reuse the first one's, which the destination still holds.
    drawEffect(blur.get(), texture, 0.0);
    drawEffect(blur.get(), texture, 1 / 30.0);
    // Counted after two frames, when the pool has reached its working size. Thirty more frames
    // must not add a texture, whether free or in use.
    const size_t pooled = settings->textureManager()->freeCount() + settings->textureManager()->inUseCount();
    for (int frame = 2; frame <= 31; ++frame) {
        ASSERT_EQ(drawEffect(blur.get(), texture, frame / 31.0).width, 40);
    }
    ASSERT_TRUE(blur->gaussianRenderer());
    EXPECT_EQ(blur->gaussianRenderer()->programBuilds(), 1);
    EXPECT_EQ(settings->textureManager()->freeCount() + settings->textureManager()->inUseCount(), pooled);

    FastBlur clone(*blur);
    EXPECT_FALSE(clone.gaussianRenderer()) << "a clone starts without renderers";
    blur->unprepare();
    EXPECT_FALSE(blur->gaussianRenderer());
}

TEST_F(FastBlurEffectDrawing, TemplatesCreateItByName)
{
    std::unique_ptr<RenderEffect> made(RenderEffectManager::createEffect("JX_Fast_Blur", layer));
    // The cast of a null pointer is null, so this also fails when the name is not registered.
    ASSERT_TRUE(dynamic_cast<FastBlur*>(made.get()));
    EXPECT_TRUE(matches(drawEffect(made.get(), texture), gaussianReference(FloatImage(input), 18, 8).formula(), 2));
}

TEST_F(FastBlurEffectDrawing, BlurredBackgroundIsTheReducedFastBlurOfTheFilledCopy)
{
    AddBackgroundPass pass(layer);
    pass.setBlurAmount(3);
    const Picture got = drawInto(40, 20, [&] { return pass.draw(texture, time); });
    ASSERT_TRUE(pass.blurEffect());
    // The pass sets the strength itself; with amount 3 the expected picture is the same as in the
    // "reduced by 4" case above.
    EXPECT_EQ(pass.blurEffect()->loadedStrength(), 4);
    FloatImage reduced = resizeReference(FloatImage(input), 10, 5);
    reduced.quantize();
    FloatImage blurred = renderReference(reduced, 10, 5, 8, 3);
    blurred.quantize();
    EXPECT_TRUE(matches(got, resizeReference(blurred, 40, 20).formula(), 2));
}

TEST_F(FastBlurEffectDrawing, AmountThatConvertsToZeroAtHalfResolution)
{
    // Amounts are scaled by this ratio, so 1 becomes 0.5 and then 0. Unlike an amount that is zero
    // from the start, which draws nothing, this one still draws, as an exact copy.
    settings->renderSettings()->setResolutionRatio(0.5f);
    const Picture half = bars(20, 10);
    Texture small = upload(half);
    std::unique_ptr<FastBlur> copy = make(1, 1);
    const Picture got = drawEffect(copy.get(), small);
    ASSERT_EQ(got.width, 20) << "the chain works at half size";
    EXPECT_EQ(got.bytes, half.bytes) << "strength 1: the amount converts to 0 and the blur is a copy";

    std::unique_ptr<FastBlur> halved = make(4, 1);
    EXPECT_EQ(drawEffect(halved.get(), small).width, 20) << "strength 4 halves to 2 with a scale of 1";
    ASSERT_TRUE(halved->gaussianRenderer());
    EXPECT_EQ(halved->gaussianRenderer()->radius(), 1);
    // Puts the full resolution back into the settings.
    settings->renderSettings()->setResolutionRatio(1.0f);
}
