/*
 * Checks a background pass that fills the destination with either an aspect-filled copy of a
 * picture or a solid colour, and then the fast blur by itself. Parameters are set through setters
 * or keyframe streams, and prepareForFrame loads the values for a time. Each draw goes through
 * drawInto, which hands back the destination's pixels for comparison with values worked out on the
 * CPU. The result of draw matters as much as the pixels: false goes with a destination that kept
 * its old contents.
 */
#include <string>
#include <vector>

#include "CompositeTestSupport.h"
#include "effects/blur/FastBlur.h"
#include "gl/passes/AddBackgroundPass.h"
#include "properties/KeyframeStream.h"

using namespace passtest;

namespace {

// The layer is upright and the composition lies flat, so their aspects (0.5 and 2) differ and
// filling one with the other has to crop.
class BackgroundPassTest : public CompositeTest {
protected:
    BackgroundPassTest()
    {
        layerWidth = 4;
        layerHeight = 8;
        compWidth = 8;
        compHeight = 4;
    }
};

} // namespace

TEST(AddBackgroundPassAspectTest, AspectFillCropsSymmetrically)
{
    // r is the aspect of the destination, q that of the picture. The axis with picture to spare is
    // scaled by the smaller over the larger and the rest is split evenly: for r = 0.5 and q = 2,
    // scale 0.5 / 2 = 0.25 and offset (1 - 0.25) / 2 = 0.375, so u runs from 0.375 to 0.625.
    const struct {
        float r, q;
        float scale[2], offset[2];
    } cases[] = {
        {1920.0f / 1080.0f, 1080.0f / 1920.0f, {1, 0.31640625f}, {0, 0.341796875f}},
        {16.0f / 9.0f, 16.0f / 9.0f, {1, 1}, {0, 0}},
        {0.5f, 2.0f, {0.25f, 1}, {0.375f, 0}},
    };
    for (const auto& c : cases) {
        float scale[2];
        float offset[2];
        AddBackgroundPass::aspectFill(c.r, c.q, scale, offset);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(scale[i], c.scale[i], 1e-6f) << c.r << " " << c.q;
            EXPECT_NEAR(offset[i], c.offset[i], 1e-6f) << c.r << " " << c.q;
        }
    }
}

TEST_F(BackgroundPassTest, StreamsTypesAndEmptyInput)
{
    AddBackgroundPass pass(layer.get());
    const auto& root = pass.rootStream();
    auto amount = root->getKeyframeStreamByMatchName("JX_Background-0001");
    auto colour = root->getKeyframeStreamByMatchName("JX_Background-0002");
    ASSERT_TRUE(amount);
    ASSERT_TRUE(colour);
    EXPECT_EQ(amount->name(), "Blur Amount");
    EXPECT_TRUE(amount->holdOnly());
    EXPECT_EQ(colour->name(), "Color");
    pass.prepareForFrame(time);
    EXPECT_EQ(pass.blurAmount(), 2);
    ASSERT_TRUE(pass.blurEffect());
    EXPECT_TRUE(pass.blurEffect()->useOwnSize());

    amount->addKeyframe(0, PropertyValue(5), kInterpolatorHold);
    amount->addKeyframe(1000, PropertyValue(7), kInterpolatorHold);
    // The setter replaces animation with a constant: both keyframes go, and the next
    // prepareForFrame loads 0 rather than 5 or 7.
    pass.setBlurAmount(0);
    EXPECT_EQ(amount->keyframeSize(), 0u);
    pass.prepareForFrame(TimeUnit(1.5, 30.0));
    EXPECT_EQ(pass.blurAmount(), 0);

    // Type 0 with no picture touches nothing; type 1 fills with the colour whatever the texture.
    auto output = target(8, 4);
    std::vector<Rgba> pixels = drawInto(output, [&] { EXPECT_FALSE(pass.draw(nullptr, time)); });
    expectPixel(pixels[0], quantized(Rgba{0.2f, 0.4f, 0.6f, 1.0f}), 0.5f / 255, "untouched");
    pass.setType(1);
    pass.setColor(ColorT<float>(0.25f, 0.5f, 0.0f, 0.5f));
    pixels = drawInto(output, [&] { EXPECT_TRUE(pass.draw(nullptr, time)); });
    EXPECT_FALSE(pass.blurEffect()) << "a solid background needs no blur";
    // Red 0.25 at alpha 0.5 arrives as 0.25: the colour is neither multiplied by its alpha again
    // (0.125) nor blended over the old contents (0.35).
    expectPixel(pixels[5], quantized(Rgba{0.25f, 0.5f, 0.0f, 0.5f}), 0.5f / 255, "solid colour");

    AddBackgroundPass copy(pass);
    EXPECT_EQ(copy.type(), 1);
    EXPECT_TRUE(copy.rootStream()->getKeyframeStreamByMatchName("JX_Background-0002"));
    DeleteTexture(*output);
}

// Without blur the background is the aspect-filled copy: a 4 x 8 picture in an 8 x 4 destination shows its
// middle quarter rows stretched over the whole width, at the pass's opacity.
TEST_F(BackgroundPassTest, UnblurredCopyFillsTheDestination)
{
    // Every row has its own red, so the result tells which rows were sampled and in what
    // proportion.
    const std::vector<Rgba> rows = {{0.1f, 0, 0, 1}, {0.2f, 0, 0, 1}, {0.3f, 0, 0, 1}, {0.4f, 0, 0, 1}, {0.5f, 0, 0, 1},
        {0.6f, 0, 0, 1}, {0.7f, 0, 0, 1}, {0.8f, 0, 0, 1}};
    auto picture = makeTexture(4, 8, passtest::picture(4, 8, [&](int, int row) { return rows[row]; }));
    AddBackgroundPass pass(layer.get());
    pass.setBlurAmount(0);
    pass.setAlpha(0.5f);
    auto output = target(8, 4);
    const std::vector<Rgba> pixels = drawInto(output, [&] { EXPECT_TRUE(pass.draw(picture, time)); });
    // r = 2 and q = 0.5: scale (1, 0.25) and offset (0, 0.375), the rows around the middle of the picture.
    for (int row = 0; row < 4; ++row) {
        // Linear filtering by hand; texel centres lie at half steps, hence the - 0.5. Row 0: v =
        // 0.40625, texel 2.75, so a quarter of 0.3 and three quarters of 0.4, halved by the
        // opacity to 0.1875. Row 3 gives texel 4.25, so lower + 1 stays within the eight rows.
        const float v = 0.375f + 0.25f * (row + 0.5f) / 4.0f;
        const float texel = v * 8 - 0.5f;
        const int lower = static_cast<int>(texel);
        const float f = texel - lower;
        const float red = (rows[lower].r * (1 - f) + rows[lower + 1].r * f) * 0.5f;
        expectPixel(pixels[row * 8 + 3], Rgba{red, 0, 0, 0.5f}, 1.5f / 255, "row " + std::to_string(row));
    }
    DeleteTexture(*picture);
    DeleteTexture(*output);
}

TEST_F(BackgroundPassTest, FastBlurStreamsAndNothingToDraw)
{
    FastBlur blur(layer.get());
    auto strength = blur.rootStream()->getKeyframeStreamByMatchName("JX_Fast_Blur-0001");
    auto amount = blur.rootStream()->getKeyframeStreamByMatchName("JX_Fast_Blur-0002");
    ASSERT_TRUE(strength);
    ASSERT_TRUE(amount);
    EXPECT_EQ(strength->name(), "Blur Strength");
    EXPECT_EQ(amount->name(), "Blur Amount");
    EXPECT_TRUE(strength->holdOnly());
    blur.prepareForFrame(time);
    EXPECT_EQ(blur.loadedStrength(), 1);
    EXPECT_EQ(blur.loadedAmount(), 8);
    blur.setBlurStrength(3);
    blur.setBlurRadius(4.7f);
    blur.prepareForFrame(time);
    EXPECT_EQ(blur.loadedStrength(), 3);
    // The radius is cut to a whole number, not rounded: 4.7 loads as 4.
    EXPECT_EQ(blur.loadedAmount(), 4);

    auto output = target(4, 8);
    auto flat = makeTexture(4, 8, std::vector<Rgba>(32, Rgba{0.3f, 0.6f, 0.9f, 1.0f}));
    std::vector<Rgba> pixels = drawInto(output, [&] { EXPECT_FALSE(blur.draw(nullptr, time)); });
    expectPixel(pixels[0], quantized(Rgba{0.2f, 0.4f, 0.6f, 1.0f}), 0.5f / 255, "untouched by an empty input");
    // No prepareForFrame is called here between the setter and draw, so the new radius has to take
    // effect without it.
    blur.setBlurRadius(0);
    pixels = drawInto(output, [&] { EXPECT_FALSE(blur.draw(flat, time)); });
    expectPixel(pixels[0], quantized(Rgba{0.2f, 0.4f, 0.6f, 1.0f}), 0.5f / 255, "untouched at amount 0");
    blur.setBlurRadius(3);
    pixels = drawInto(output, [&] { EXPECT_TRUE(blur.draw(flat, time)); });
    // Checked up to the borders: weights that do not add up to one, or samples of something other
    // than the picture at its edge, would change the flat colour.
    for (const Rgba& p : pixels) {
        expectPixel(p, quantized(Rgba{0.3f, 0.6f, 0.9f, 1.0f}), 1.5f / 255, "a flat picture stays flat");
    }
    DeleteTexture(*output);
    DeleteTexture(*flat);
}
