/*
 * Compares the blur effect's output with a convolution computed on the CPU, and checks its
 * generated shader sources, stream aliases and reuse of programs and textures. A scale, set
 * directly or through the keyframed stream, is converted to pixels by the resolution ratio and
 * turned into a sample radius, which shapes the program. Drawing runs a vertical pass and then a
 * horizontal one, and a radius of 0 falls back to a single copying pass. A reference image must
 * therefore take the same steps in the same order, with the rounding of the intermediate texture
 * between them.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "BlurReference.h"
#include "EffectTestFixture.h"
#include "effects/blur/GaussianBlurEffect.h"
#include "gl/passes/GaussianBlurRender.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "runtime/RenderSettings.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// A bright square and a translucent bar, distinct per channel.
Picture shapes(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // At 24 x 12 the square covers x 6 to 11 and y 3 to 8, and the bar is the single
            // column 18. The bar's colours do not exceed its alpha of 128, so it is valid
            // premultiplied colour.
            if (x >= w / 4 && x < w / 2 && y >= h / 4 && y < 3 * h / 4) {
                p.set(x, y, 250, 120, 30, 255);
            } else if (x == 3 * w / 4) {
                p.set(x, y, 0, 64, 128, 128);
            }
        }
    }
    return p;
}

// Changes only along x, so a fault in the horizontal pass shows up at the edge at w / 2.
Picture stepEdge(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w / 2; ++x) {
            p.set(x, y, 255, 255, 255, 255);
        }
    }
    return p;
}

class GaussianBlurEffectDrawing : public EffectGLTest {
protected:
    // The size is set first so that it is in place when the base SetUp runs.
    void SetUp() override
    {
        width = 24;
        height = 12;
        EffectGLTest::SetUp();
    }
    // Sets the scale without touching keyframes; tests that animate add keys to the scale stream
    // afterwards.
    std::unique_ptr<GaussianBlurEffect> makeBlur(float scale)
    {
        auto blur = std::make_unique<GaussianBlurEffect>(layer);
        blur->setBlurScale(scale);
        return blur;
    }
};

const Expected transparent = [](int, int, float out[4]) { out[0] = out[1] = out[2] = out[3] = 0; };

} // namespace

// Whichever name the effect is created by, it reports its own match name, and each listed
// parameter id leads to the very same stream object. A key set through one id is thus seen through
// all the others.
TEST(GaussianBlurEffectSetup, EveryMatchNameCreatesTheBlurAndFindsItsScale)
{
    RenderAVLayer host("host", 8, 8);
    const char* names[]
        = {"JX_Gaussian_Blur", "ADBE Fast Blur", "ADBE Box Blur2", "ADBE Gaussian Blur 2", "ADBE Gaussian Blur"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::unique_ptr<RenderEffect> made(RenderEffectManager::createEffect(name, &host));
        auto* blur = dynamic_cast<GaussianBlurEffect*>(made.get());
        ASSERT_TRUE(blur);
        EXPECT_EQ(blur->matchName(), "JX_Gaussian_Blur");
        std::shared_ptr<KeyframeStream> scale
            = blur->rootStream()->getKeyframeStreamByMatchName("JX_Gaussian_Blur-0001");
        for (const char* id :
            {"ADBE Box Blur2-0001", "ADBE Gaussian Blur 2-0001", "ADBE Gaussian Blur-0001", "ADBE Fast Blur-0001"}) {
            EXPECT_EQ(blur->rootStream()->getKeyframeStreamByMatchName(id), scale) << id;
        }
    }
}

// One generator: the effect's programs are the blur renderer's, the fill replacing the output.
TEST(GaussianBlurEffectSetup, GeneratedSourcesAreTheBlurRenderersWithTheFillState)
{
    RenderAVLayer host("host", 8, 8);
    GaussianBlurEffect blur(&host);
    // Built without any settings from the effect, so equal sources also show that both start from
    // the same default radius.
    GaussianBlurRender renderer(false);
    EXPECT_EQ(blur.sampleRadius(), 4);
    EXPECT_EQ(blur.getVertexFunction(), renderer.getVertexFunction());
    EXPECT_EQ(blur.getFragmentFunction(), renderer.getFragmentFunction());
    EXPECT_NE(blur.getFragmentFunction().find("gl_FragColor = sum;"), std::string::npos);

    // With a fill the program keeps only the summed alpha and multiplies the fill colour by it,
    // which keeps the output premultiplied.
    blur.setColor(ColorT<float>(0, 0, 0, 1));
    EXPECT_NE(blur.getFragmentFunction().find("vec4(fillColor.rgb * sum.a, sum.a)"), std::string::npos);
    // A NaN must end as radius 0 before the source is generated, otherwise it could be printed
    // into the shader text as a number.
    blur.calculateSampleRadiusAndSigmaFromPixel(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(blur.sampleRadius(), 0);
    EXPECT_EQ(blur.getFragmentFunction().find("nan"), std::string::npos);
    // At radius 16 the fragment source uses singlStepOffset to reach samples itself, a path the
    // small default radius would not show.
    blur.calculateSampleRadiusAndSigmaFromPixel(7);
    EXPECT_EQ(blur.sampleRadius(), 16);
    EXPECT_NE(blur.getFragmentFunction().find("singlStepOffset"), std::string::npos);
}

TEST_F(GaussianBlurEffectDrawing, BlursMatchTheCpuConvolutionThroughTheLayerChain)
{
    // The last case is there for the fragment taps. For the whole scales tried in these tests, 1
    // to 9, the expected radius equals twice the scale plus two: 3 gives 8, 5 gives 12 and 8 gives
    // 18.
    const struct {
        const char* name;
        Picture picture;
        float scale;
        long long radius;
    } cases[] = {
        {"shapes at scale 3", shapes(24, 12), 3, 8},
        {"step edge at scale 5", stepEdge(24, 12), 5, 12},
        {"shapes at scale 8, fragment taps", shapes(24, 12), 8, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<GaussianBlurEffect> blur = makeBlur(c.scale);
        const Picture got = drawEffect(blur.get(), upload(c.picture));
        ASSERT_EQ(got.width, 24);
        EXPECT_EQ(blur->sampleRadius(), c.radius);
        const FloatImage want = gaussianReference(FloatImage(c.picture), c.radius, c.scale);
        EXPECT_TRUE(matches(got, want.formula(), 2));
    }
}

TEST_F(GaussianBlurEffectDrawing, KeyframedHostScaleDrivesTheBlurFrameByFrame)
{
    std::unique_ptr<RenderEffect> made(RenderEffectManager::createEffect("ADBE Gaussian Blur 2", layer));
    auto* blur = dynamic_cast<GaussianBlurEffect*>(made.get());
    ASSERT_TRUE(blur);
    // The keys are added through the host's parameter id, so the test also covers the way from
    // that id to the scale the effect draws with.
    std::shared_ptr<KeyframeStream> scale
        = blur->rootStream()->getKeyframeStreamByMatchName("ADBE Gaussian Blur 2-0001");
    scale->addKeyframe(0, PropertyValue(1.0), kInterpolatorLinear);
    scale->addKeyframe(1000, PropertyValue(9.0), kInterpolatorLinear);
    EXPECT_TRUE(blur->hasAnimation());
    const Picture input = shapes(24, 12);
    Texture texture = upload(input);
    // Keys at 0 and 1000 milliseconds run from 1 to 9, so half a second gives 1 + 8 / 2 = 5. One
    // effect draws all three frames and has to change its radius each time.
    const struct {
        double seconds;
        float scale;
        long long radius;
    } frames[] = {{0.0, 1, 4}, {0.5, 5, 12}, {1.0, 9, 20}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.seconds);
        const Picture got = drawEffect(blur, texture, f.seconds);
        EXPECT_EQ(blur->blurScale(), f.scale);
        EXPECT_EQ(blur->sampleRadius(), f.radius);
        EXPECT_TRUE(matches(got, gaussianReference(FloatImage(input), f.radius, f.scale).formula(), 2));
    }
}

TEST_F(GaussianBlurEffectDrawing, ClipRectangleLimitsTheDrawingAndCloneDrawsTheWholeSize)
{
    std::unique_ptr<GaussianBlurEffect> blur = makeBlur(3);
    // Top-left origin: rows 2..5 from the top are GL rows 6..9 of 12.
    blur->setRect(RectT<float>(4, 2, 12, 4));
    const Picture input = shapes(24, 12);
    Texture texture = upload(input);
    const Picture got = drawEffect(blur.get(), texture);

    const std::vector<float> w = fullWeights(8, 3);
    // The reference is built pass by pass because the rectangle limits both passes. What the first
    // pass leaves outside is empty, so the second mixes in transparency near the left and right
    // sides of the rectangle.
    FloatImage vertical = convolve(FloatImage(input), w, 0, 1);
    auto inside = [](int x, int y) { return x >= 4 && x < 16 && y >= 6 && y < 10; };
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 24; ++x) {
            for (int c = 0; c < 4; ++c) {
                if (!inside(x, y)) {
                    vertical.at(x, y, c) = 0;
                }
            }
        }
    }
    // The first pass ends in a texture before the second reads it, so the reference rounds here
    // too.
    vertical.quantize();
    const FloatImage horizontal = convolve(vertical, w, 1, 0);
    EXPECT_TRUE(matches(
        got,
        [&](int x, int y, float out[4]) {
            for (int c = 0; c < 4; ++c) {
                out[c] = inside(x, y) ? horizontal.at(x, y, c) : 0.0f;
            }
        },
        2));

    // The copy keeps the scale but not the rectangle, hence the comparison with the unclipped
    // reference at radius 8.
    GaussianBlurEffect clone(*blur);
    EXPECT_TRUE(matches(drawEffect(&clone, texture), gaussianReference(FloatImage(input), 8, 3).formula(), 2));

    // A width of 0 is enough to make the rectangle empty. It is replaced while drawing, so rect()
    // is read only after drawEffect.
    blur->setRect(RectT<float>(3, 3, 0, 5));
    drawEffect(blur.get(), texture);
    EXPECT_EQ(blur->rect().width, 24.0f) << "an empty rectangle becomes the whole size";
    EXPECT_EQ(blur->rect().height, 12.0f);
}

TEST_F(GaussianBlurEffectDrawing, FillColourCarriesTheBlurredAlpha)
{
    const Picture input = shapes(24, 12);
    Texture texture = upload(input);
    std::unique_ptr<GaussianBlurEffect> blur = makeBlur(3);
    blur->setColor(ColorT<float>(0.2f, 0.4f, 1.0f, 1.0f));
    const Picture got = drawEffect(blur.get(), texture);
    // Each pass writes the fill times the alpha it summed, so only the alpha blur matters.
    const std::vector<float> w = fullWeights(8, 3);
    FloatImage vertical = convolve(FloatImage(input), w, 0, 1);
    vertical.quantize();
    const FloatImage blurred = convolve(vertical, w, 1, 0);
    EXPECT_TRUE(matches(
        got,
        [&](int x, int y, float out[4]) {
            // Only channel 3 of the reference is used. With full alpha 1 in the source, the fill
            // (0.2, 0.4, 1) comes out as it is; at half alpha it becomes (0.1, 0.2, 0.5).
            const float a = blurred.at(x, y, 3);
            out[0] = 0.2f * a;
            out[1] = 0.4f * a;
            out[2] = a;
            out[3] = a;
        },
        2));

    // Radius 0 still has to apply the fill and not just copy the image, so the alpha here is the
    // unblurred one of the input.
    blur->setBlurScale(0.2f);
    const Picture copy = drawEffect(blur.get(), texture);
    EXPECT_TRUE(matches(
        copy,
        [&](int x, int y, float out[4]) {
            const float a = input.channel(x, y, 3);
            out[0] = 0.2f * a;
            out[1] = 0.4f * a;
            out[2] = a;
            out[3] = a;
        },
        1))
        << "a scale rounding to 0 draws the fill in one pass";
}

TEST_F(GaussianBlurEffectDrawing, NegativeColourTurnsTheFillOffWithoutRebuildingTwice)
{
    std::unique_ptr<GaussianBlurEffect> blur = makeBlur(0);
    const Picture input = shapes(24, 12);
    Texture texture = upload(input);
    blur->setColor(ColorT<float>(1, 1, 1, 1));
    drawEffect(blur.get(), texture);
    // Counted after a first draw with the fill on, so that only the builds caused by the colour
    // changes below are measured.
    const int builds = blur->programBuilds();
    // One negative channel turns the fill off. Red does it here and green below, and since both
    // mean the same state the second needs no new program.
    blur->setColor(ColorT<float>(-1, 0, 0, 1));
    EXPECT_EQ(drawEffect(blur.get(), texture).bytes, input.bytes) << "fill off: a plain copy";
    EXPECT_EQ(blur->programBuilds(), builds + 1);
    blur->setColor(ColorT<float>(0, -2, 0, 0));
    drawEffect(blur.get(), texture);
    EXPECT_EQ(blur->programBuilds(), builds + 1) << "another colour that is off changes nothing";
}

TEST_F(GaussianBlurEffectDrawing, EmptyInputLeavesTheDestinationUntouched)
{
    std::unique_ptr<GaussianBlurEffect> blur = makeBlur(3);
    Texture target = settings->textureManager()->generateTexture(24, 12);
    // The target is put in place by hand and filled with opaque green, so any write by the effect
    // would show. The save and restore pair gives the destination its old texture back for what
    // follows.
    destination->save();
    destination->setTexture(target);
    settings->frameBufferManager()->useCurrentDestination(true, ColorT<float>(0, 1, 0, 1));
    blur->prepareForFrame(time);
    // Without a texture the effect answers false, and the tolerance of 0 below allows no change to
    // the green.
    EXPECT_FALSE(blur->drawSelf(nullptr, time));
    destination->restore();
    EXPECT_TRUE(matches(
        readPicture(*target),
        [](int, int, float out[4]) {
            out[0] = 0;
            out[1] = 1;
            out[2] = 0;
            out[3] = 1;
        },
        0));
}

TEST_F(GaussianBlurEffectDrawing, AnimatedRunBuildsOnceAndReusesPooledTextures)
{
    std::unique_ptr<GaussianBlurEffect> blur = makeBlur(3);
    std::shared_ptr<KeyframeStream> scale = blur->rootStream()->getKeyframeStreamByMatchName("JX_Gaussian_Blur-0001");
    // The scale moves but stays under 3.5 and so rounds to 3 throughout; the radius never changes,
    // and the program of the first frame serves the whole run.
    scale->addKeyframe(0, PropertyValue(3.0), kInterpolatorLinear);
    scale->addKeyframe(1000, PropertyValue(3.4), kInterpolatorLinear);
    Texture texture = upload(shapes(24, 12));
    drawEffect(blur.get(), texture, 0.0);
    // Free and used textures are added up after the first frame, which has made what a blur needs.
    // A total that grew over the next 30 frames would mean that textures are not returned to the
    // pool.
    const size_t pooled = settings->textureManager()->freeCount() + settings->textureManager()->inUseCount();
    for (int frame = 1; frame <= 30; ++frame) {
        ASSERT_EQ(drawEffect(blur.get(), texture, frame / 30.0).width, 24);
    }
    EXPECT_EQ(blur->programBuilds(), 1);
    EXPECT_EQ(settings->textureManager()->freeCount() + settings->textureManager()->inUseCount(), pooled);
}

TEST_F(GaussianBlurEffectDrawing, NonFiniteScaleDrawsACopy)
{
    // Infinity cannot give a usable radius and is treated like a scale of 0, so the bytes must
    // come through unchanged.
    std::unique_ptr<GaussianBlurEffect> blur = makeBlur(std::numeric_limits<float>::infinity());
    const Picture input = shapes(24, 12);
    EXPECT_EQ(drawEffect(blur.get(), upload(input)).bytes, input.bytes);
    EXPECT_EQ(blur->sampleRadius(), 0);
}

TEST_F(GaussianBlurEffectDrawing, ScaleIsConvertedByTheResolutionRatio)
{
    settings->renderSettings()->setResolutionRatio(0.5f);
    const Picture half = shapes(12, 6);
    std::unique_ptr<GaussianBlurEffect> blur = makeBlur(6);
    const Picture got = drawEffect(blur.get(), upload(half));
    // blurScale() reports the scale in pixels of the reduced image, 6 * 0.5 = 3, and not the value
    // that was set. The radius follows from that 3, so the picture is blurred as widely in
    // proportion as at full size.
    EXPECT_EQ(blur->blurScale(), 3.0f);
    EXPECT_EQ(blur->sampleRadius(), 8);
    ASSERT_EQ(got.width, 12);
    EXPECT_TRUE(matches(got, gaussianReference(FloatImage(half), 8, 3).formula(), 2));
    settings->renderSettings()->setResolutionRatio(1.0f);
}
