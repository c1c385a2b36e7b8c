/*
 * Checks the linear wipe effect by drawing it and comparing the result with a picture computed on
 * the CPU. The expected picture is the input multiplied by a keep factor per pixel, 0 where the
 * wipe hides and 1 where it leaves the input alone. The wipe is drawn in two ways: as an effect on
 * the fixture's layer, created by match name, or standalone into a texture of its own, where
 * rectangle, matrix and vertex buffer can be tested too. A test that resizes the layer has to make
 * and upload the picture again before drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/stylize/AdobeLinearWipe.h"
#include "support/LogCapture.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

const std::string kPercent = "ADBE Linear Wipe-0001";
const std::string kAngle = "ADBE Linear Wipe-0002";
const std::string kEmergence = "ADBE Linear Wipe-0003";

// An opaque picture whose colour changes per pixel, so a shifted or mirrored output shows.
Picture gradient(int w, int h)
{
    // 37 and 53 are odd, so red does not repeat within 256 columns nor green within 256 rows.
    // Alpha is 255 throughout, so the alpha of an output pixel directly gives the share the wipe
    // kept.
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p.set(x, y, (x * 37) % 256, (y * 53) % 256, (x + y) * 5 % 256, 255);
        }
    }
    return p;
}

// The input scaled by keep(x, row from the top) at each pixel.
Expected keptBy(const Picture& input, const std::function<float(int x, int top)>& keep)
{
    // Pictures count rows from the bottom while keep gets them from the top: with a height of 8, y
    // = 0 is top = 7. All four channels are scaled, as for premultiplied colour. The input is
    // captured by reference and has to outlive the returned function.
    return [&input, keep](int x, int y, float out[4]) {
        const float k = keep(x, input.height - 1 - y);
        for (int c = 0; c < 4; ++c) {
            out[c] = input.channel(x, y, c) * k;
        }
    };
}

void setWipe(RenderEffect& effect, double percent, double angle, double emergence)
{
    setNumberStream(effect, kPercent, percent);
    setNumberStream(effect, kAngle, angle);
    setNumberStream(effect, kEmergence, emergence);
}

// The CPU counterpart of the soft edge: 0 up to e0, 1 from e1. smoothstep(40, 60, 50.5) has t =
// 0.525 and gives 0.54. The edges must differ, as their distance is the divisor.
float smoothstep(float e0, float e1, float x)
{
    const float t = std::min(std::max((x - e0) / (e1 - e0), 0.0f), 1.0f);
    return t * t * (3 - 2 * t);
}

class AdobeLinearWipeTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the picture takes its size from the fixture and the
        // upload needs its GL set up.
        EffectGLTest::SetUp();
        picture = gradient(width, height);
        input = upload(picture);
    }

    // The wipe made by match name on the layer, drawn as the layer's one effect.
    Picture drawByName(double percent, double angle, double emergence)
    {
        RenderEffect* effect = RenderEffectManager::createEffect(AdobeLinearWipe::kMatchName, layer);
        EXPECT_NE(dynamic_cast<AdobeLinearWipe*>(effect), nullptr);
        setWipe(*effect, percent, angle, emergence);
        Picture out = drawEffect(effect, input);
        // The test owns the created effect. The returned picture holds its own pixels and stays
        // usable after the delete.
        delete effect;
        EXPECT_EQ(out.width, width) << "drawn";
        return out;
    }

    // A standalone wipe of the layer's size drawn straight into a fresh texture.
    Picture drawStandalone(AdobeLinearWipe& wipe)
    {
        Picture out = drawInto(width, height, [&]() { return wipe.draw(input, time); });
        EXPECT_EQ(out.width, width) << "drawn";
        return out;
    }

    Picture picture;
    Texture input;
};

} // namespace

TEST_F(AdobeLinearWipeTest, PercentAndAngleHideThePartBehindTheEdge)
{
    // 16 x 8 layer; keep tells, in rows from the top, which pixels stay.
    struct Case {
        const char* name;
        double percent;
        double angle;
        std::function<float(int x, int top)> keep;
    };
    // The cutoffs follow from extent times percent. At 45 degrees the extent is 24 / sqrt 2, 40
    // percent of it is 9.6 / sqrt 2, and x - top + 8 >= 9.6 leaves whole pixels from x - top = 2.
    // For -90 at 25 percent, 4 of 16 columns go from the right and x < 12 stays.
    const Case cases[] = {
        {"all at 100", 100, 90, [](int, int) { return 0.0f; }},
        {"90 wipes from the left", 50, 90, [](int x, int) { return x >= 8 ? 1.0f : 0.0f; }},
        {"270 wipes from the right", 50, 270, [](int x, int) { return x < 8 ? 1.0f : 0.0f; }},
        {"0 wipes from the bottom", 50, 0, [](int, int top) { return top < 4 ? 1.0f : 0.0f; }},
        {"180 wipes from the top", 50, 180, [](int, int top) { return top >= 4 ? 1.0f : 0.0f; }},
        {"-90 is 270", 25, -90, [](int x, int) { return x < 12 ? 1.0f : 0.0f; }},
        // Extent across a 45 degree edge: (16 + 8) / sqrt 2; the distance from the bottom-left corner is
        // (x - top + 8) / sqrt 2 at pixel centres.
        {"45 wipes from the bottom-left corner", 40, 45, [](int x, int top) { return x - top >= 2 ? 1.0f : 0.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture out = drawByName(c.percent, c.angle, 0);
        // Stops before the comparison when nothing was drawn and the picture is empty.
        ASSERT_EQ(out.width, width);
        EXPECT_TRUE(matches(out, keptBy(picture, c.keep), 1));
    }
}

TEST_F(AdobeLinearWipeTest, EmergenceSoftensTheEdgeOverItsWidth)
{
    // SetUp made the picture for the old size, so picture and input are both replaced after the
    // resize.
    resize(100, 4);
    picture = gradient(width, height);
    input = upload(picture);
    // Front (100 + 20) / 2 = 60: hidden below 40, whole from 60, a smooth rise between.
    const Picture out = drawByName(50, 90, 20);
    EXPECT_TRUE(matches(out, keptBy(picture, [](int x, int) { return smoothstep(40, 60, x + 0.5f); }), 2));
    // Pixels are judged at their centres: 39.5 lies just before the band, 60.5 just past it, and
    // 50.5 gives about 0.54 * 255 = 137, well inside the loose limits used here.
    EXPECT_EQ(out.at(39, 0)[3], 0);
    EXPECT_EQ(out.at(60, 0)[3], 255);
    EXPECT_GT(out.at(50, 0)[3], 60);
    EXPECT_LT(out.at(50, 0)[3], 200);
    for (int x = 1; x < width; ++x) {
        EXPECT_GE(out.at(x, 0)[3], out.at(x - 1, 0)[3]) << "alpha rises monotonically, at x " << x;
    }

    const Picture negative = drawByName(50, 90, -20);
    EXPECT_TRUE(matches(negative, keptBy(picture, [](int x, int) { return x >= 50 ? 1.0f : 0.0f; }), 1))
        << "a negative band is a hard edge, not an inverted wipe";

}

// A layer's wipe that hides nothing draws no pass (a picture's wipe at 0 costs nothing per frame): the layer's
// input stands as it is, whatever the band. A standalone (text) wipe still draws its rectangle.
TEST_F(AdobeLinearWipeTest, HidingNothingLeavesTheLayersInputWithoutAPass)
{
    for (double percent : {0.0, -10.0}) {
        for (double emergence : {0.0, 20.0}) {
            SCOPED_TRACE(testing::Message() << "percent " << percent << ", emergence " << emergence);
            RenderEffect* effect = RenderEffectManager::createEffect(AdobeLinearWipe::kMatchName, layer);
            setWipe(*effect, percent, 90, emergence);
            layer->addEffect(effect);
            // The qualified calls run RenderLayer's own versions rather than an override. The
            // false from drawSelf is what tells that no pass was drawn.
            layer->RenderLayer::prepareForFrame(time);
            EXPECT_FALSE(layer->RenderLayer::drawSelf(input, time));
            // The effect is taken off the layer before it is deleted, so the layer is not left
            // with a dangling pointer.
            layer->removeEffect(effect, false);
            delete effect;
            ASSERT_TRUE(destination->texture());
            EXPECT_EQ(destination->texture()->id, input->id) << "the input is what the layer shows";
        }
    }
    AdobeLinearWipe wipe(layer);
    wipe.setStandalone(true);
    setWipe(wipe, 0, 90, 0);
    EXPECT_TRUE(matches(drawStandalone(wipe), keptBy(picture, [](int, int) { return 1.0f; }), 1));
}

TEST_F(AdobeLinearWipeTest, EmergenceScaleWidensTheBandAndAClonesStartsAtOne)
{
    resize(100, 4);
    picture = gradient(width, height);
    input = upload(picture);
    AdobeLinearWipe wipe(layer);
    wipe.setStandalone(true);
    setWipe(wipe, 50, 90, 10);
    // The scale multiplies the emergence, 10 * 2 = 20, so the front is (100 + 20) / 2 = 60 as in
    // the test with a real band of 20.
    wipe.setEmergenceScale(2);
    const Picture scaled = drawStandalone(wipe);
    EXPECT_TRUE(matches(scaled, keptBy(picture, [](int x, int) { return smoothstep(40, 60, x + 0.5f); }), 2));

    // The copy takes over percent, angle and emergence but not the scale set on the original.
    AdobeLinearWipe clone(wipe);
    const Picture cloned = drawStandalone(clone);
    // Band 10 at scale 1: front 55, a rise from 45.
    EXPECT_TRUE(matches(cloned, keptBy(picture, [](int x, int) { return smoothstep(45, 55, x + 0.5f); }), 2));
}

TEST_F(AdobeLinearWipeTest, FlippedInputComesOutUpright)
{
    Picture reversed = upsideDown(picture);
    input = upload(reversed);
    input->flipped = true;
    // Angle 0 wipes along the rows, so ignoring the flag would turn the picture upside down and
    // fail the comparison.
    const Picture out = drawByName(50, 0, 0);
    EXPECT_TRUE(matches(out, keptBy(picture, [](int, int top) { return top < 4 ? 1.0f : 0.0f; }), 1));
}

TEST_F(AdobeLinearWipeTest, RectAndMatrixPlaceTheWipedArea)
{
    AdobeLinearWipe wipe(layer);
    wipe.setStandalone(true);
    setWipe(wipe, 50, 90, 0);
    // The rectangle covers columns 4 to 12 and rows 2 to 6. Half of its 8 columns are wiped, so 8
    // to 12 remain.
    wipe.setRect(RectT<float>(4, 2, 8, 4));
    // Only the rectangle is drawn; its left half is wiped.
    auto inRect = [](int dx, int dy) {
        // dx and dy are captured by value because this function outlives the call that makes it.
        return [dx, dy](int x, int top) {
            const int rx = x - dx;
            const int ry = top - dy;
            return rx >= 8 && rx < 12 && ry >= 2 && ry < 6 ? 1.0f : 0.0f;
        };
    };
    EXPECT_TRUE(matches(drawStandalone(wipe), keptBy(picture, inRect(0, 0)), 1));

    wipe.setMat(Mat4T<float>::translation(2, 1, 0));
    EXPECT_TRUE(matches(drawStandalone(wipe), keptBy(picture, inRect(2, 1)), 1))
        << "the matrix moves the rectangle and the wipe measured in it";

    wipe.setRect(RectT<float>(4, 2, 8, 4.0000001f));
    EXPECT_FALSE(wipe.geometryChanged()) << "a change within 1e-6";
    wipe.setRect(RectT<float>(0, 0, 8, 4));
    EXPECT_TRUE(wipe.geometryChanged());
    wipe.setMat(Mat4T<float>());
    // The kept part is now columns 4 to 8 and rows 0 to 4, which is the first expectation moved by
    // (-4, -2).
    EXPECT_TRUE(matches(drawStandalone(wipe), keptBy(picture, inRect(-4, -2)), 1)) << "the buffer is refilled";

    // The rectangle has not changed since the last draw, so the next one must refill the buffer
    // because it is new, not because the geometry differs.
    wipe.unprepare();
    EXPECT_EQ(wipe.vertexBuffer(), 0u);
    EXPECT_TRUE(matches(drawStandalone(wipe), keptBy(picture, inRect(-4, -2)), 1))
        << "after unprepare the buffer is made and filled again";
    EXPECT_NE(wipe.vertexBuffer(), 0u);
}

TEST_F(AdobeLinearWipeTest, SingularMatrixMovesTheQuadButMeasuresInTheLayer)
{
    AdobeLinearWipe wipe(layer);
    wipe.setStandalone(true);
    setWipe(wipe, 50, 90, 0);
    // A shift by (2, 1) with z flattened: the quad moves, the wipe is not shifted back.
    const float shiftFlat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 2, 1, 0, 1};
    wipe.setMat(Mat4T<float>(shiftFlat));
    EXPECT_TRUE(matches(
        drawStandalone(wipe), keptBy(picture, [](int x, int top) { return x >= 8 && top >= 1 ? 1.0f : 0.0f; }), 1));

    // With an inverse available the edge moves along, from column 8 to 8 + 2 = 10.
    wipe.setMat(Mat4T<float>::translation(2, 1, 0));
    EXPECT_TRUE(matches(
        drawStandalone(wipe), keptBy(picture, [](int x, int top) { return x >= 10 && top >= 1 ? 1.0f : 0.0f; }), 1))
        << "an invertible shift moves the wipe with the quad";
}

TEST_F(AdobeLinearWipeTest, WithoutInputOrRegisteredShaderNothingIsDrawn)
{
    AdobeLinearWipe wipe(layer);
    EXPECT_FALSE(wipe.drawSelf(nullptr, time));

    // Made without a layer, then drawn on one of a template where no instance registered the shader.
    AdobeLinearWipe holder(nullptr);
    // Without a layer there is nothing to take a size from, so it is set by hand.
    holder.setStandalone(true);
    holder.setSize(width, height);
    setWipe(holder, 50, 90, 0);
    // Separate settings give the second layer a shader registry in which no wipe has been
    // registered.
    auto otherSettings = std::make_shared<GLGlobalSettings>(nullptr);
    RenderAVLayer stranger(comp.get());
    stranger.setGLGlobalSettings(otherSettings);
    holder.setParent(&stranger);
    // Starts as true so that the false checked below can only come from draw().
    bool drew = true;
    const std::string log = nqtest::captureLog([&]() { drew = holder.draw(input, time); });
    EXPECT_FALSE(drew);
    EXPECT_NE(log.find("ADBE Linear Wipe"), std::string::npos) << log;
    holder.setParent(nullptr);
    EXPECT_FALSE(holder.draw(input, time)) << "no layer at all";

    // The shader of another instance of the same template serves it.
    holder.setParent(layer);
    holder.unprepare();
    EXPECT_TRUE(matches(drawStandalone(holder), keptBy(picture, [](int x, int) { return x >= 8 ? 1.0f : 0.0f; }), 1));
}

TEST_F(AdobeLinearWipeTest, DestroyingTheWipeFreesItsVertexBuffer)
{
    // Made on the heap so that the test decides when the destructor runs, while the GL context is
    // still there to be asked.
    auto* wipe = new AdobeLinearWipe(layer);
    wipe->setStandalone(true);
    ASSERT_GT(drawStandalone(*wipe).width, 0);
    const GLuint buffer = wipe->vertexBuffer();
    ASSERT_NE(buffer, 0u);
    // glIsBuffer is true only for a name that has been bound and not deleted, so the drawing has
    // to come first.
    EXPECT_TRUE(gl()->glIsBuffer(buffer));
    delete wipe;
    EXPECT_FALSE(gl()->glIsBuffer(buffer));
}
