/*
 * Draws light rays from a bright square on a dark layer and probes single pixels behind it, in
 * front of it and beside it. Most tests use a centre near the top left corner, which puts the rays
 * on the diagonal towards the bottom right, and show the rays alone so that their alpha can be
 * read directly. The others look at the size of the ray texture, at centres outside the layer, at
 * the loaded values and at cloning.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/blur/DistanceField.h"
#include "effects/blur/GodRayEffect.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "support/LogCapture.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

constexpr int kSide = 48;

// The number is appended to a fixed run of zeros, so it has to be a single digit. A missing stream
// ends this helper with a fatal failure, but the calling test goes on.
void setNumber(RenderEffect& effect, int number, double value)
{
    std::shared_ptr<KeyframeStream> stream
        = effect.rootStream()->getKeyframeStreamByMatchName("JX_God_Ray-000" + std::to_string(number));
    ASSERT_TRUE(stream) << number;
    stream->setDefaultValue(PropertyValue(value, PropertyValue::kOneD));
}

// The centre is in layer pixels counted from the top left, like the positions passed to alphaAt.
void setCenter(RenderEffect& effect, float x, float y)
{
    effect.rootStream()
        ->getKeyframeStreamByMatchName("JX_God_Ray-0003")
        ->setDefaultValue(PropertyValue(Vec2T<float>(x, y), true));
}

// A dark opaque layer with a square of the given grey at x, y (top-left pixels) 20..27.
Picture squareOn(int grey)
{
    Picture p(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Picture rows count from the bottom, so the row is flipped: y = 47 is the top row 0.
            const int top = kSide - 1 - y;
            const bool square = x >= 20 && x < 28 && top >= 20 && top < 28;
            const int v = square ? grey : 20;
            p.set(x, y, v, v, v, 255);
        }
    }
    return p;
}

// Alpha at a pixel given from the top left.
int alphaAt(const Picture& p, int x, int top)
{
    return p.at(x, kSide - 1 - top)[3];
}

class GodRays : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = kSide;
        height = kSide;
        EffectGLTest::SetUp();
    }

    // Builds a fresh effect for each call, so settings do not carry over between two pictures of
    // one test. The callback runs after the defaults and can override them, as the test without
    // ray-only does.
    Picture rays(const std::function<void(GodRayEffect&)>& set, int grey = 255)
    {
        GodRayEffect effect(layer);
        setCenter(effect, 4, 4);
        setNumber(effect, 7, 1);
        set(effect);
        return drawEffect(&effect, upload(squareOn(grey)));
    }
};

TEST_F(GodRays, RaysStreamAwayFromTheCentreBehindTheBrightParts)
{
    const Picture out = rays([](GodRayEffect&) {});
    ASSERT_EQ(out.width, kSide);
    // Centre, square and this pixel share one diagonal: 4, then 20 to 27, then 40. The pixel at 12
    // lies on it too, but before the square.
    EXPECT_GT(alphaAt(out, 40, 40), 20) << "behind the square, seen from the centre";
    EXPECT_LT(alphaAt(out, 12, 12), 3) << "between the centre and the square";
    EXPECT_LT(alphaAt(out, 44, 6), 3) << "off the ray through the square";
}

TEST_F(GodRays, ThresholdDecidesWhatCountsAsBright)
{
    // A grey of luma 0.3 is bright only when the threshold lets more than 70 % of the range through.
    EXPECT_LT(alphaAt(rays([](GodRayEffect& e) { setNumber(e, 1, 50); }, 77), 40, 40), 3);
    // A threshold of 90 puts the cut near 0.1: the grey at 0.3 passes, while the ground at 20 /
    // 255, about 0.08, still stays dark.
    EXPECT_GT(alphaAt(rays([](GodRayEffect& e) { setNumber(e, 1, 90); }, 77), 40, 40), 10);
}

TEST_F(GodRays, ExposureBrightensAndShineLengthShortensTheRays)
{
    const int base = alphaAt(rays([](GodRayEffect&) {}), 40, 40);
    const int exposed = alphaAt(rays([](GodRayEffect& e) { setNumber(e, 5, 60); }), 40, 40);
    // The default exposure is 0.4, so 60 raises it by half.
    EXPECT_GT(exposed, base + 20);
    EXPECT_LT(alphaAt(rays([](GodRayEffect& e) { setNumber(e, 4, 4); }), 40, 40), base / 2)
        << "a short shine length averages the last few pixels towards the centre, missing the square";
}

TEST_F(GodRays, WithoutRayOnlyTheRaysAreScreenedOverTheLayer)
{
    const Picture out = rays([](GodRayEffect& e) { setNumber(e, 7, 0); });
    ASSERT_EQ(out.width, kSide);
    EXPECT_EQ(alphaAt(out, 12, 12), 255);
    EXPECT_NEAR(out.at(12, kSide - 1 - 12)[0], 20, 2) << "no ray: the layer itself";
    EXPECT_GT(out.at(40, kSide - 1 - 40)[0], 28) << "the ray lightens the layer";
    // Screening cannot lift a white texel any further, so the square itself stays at 255.
    EXPECT_EQ(out.at(24, kSide - 1 - 24)[0], 255);
}

TEST_F(GodRays, QualityStepDividesTheRayTextureAndMenusBelowOneDrawFullSize)
{
    struct Case {
        int menu;
        int mapSide;
    };
    // The menu value divides the side, 48 / 2 = 24, and anything below 1 counts as 1. The centre
    // lies inside the layer, so it does not enlarge the texture.
    for (const Case& c : {Case{2, kSide / 2}, Case{1, kSide}, Case{0, kSide}, Case{-5, kSide}}) {
        GodRayEffect effect(layer);
        setCenter(effect, 4, 4);
        setNumber(effect, 6, c.menu);
        const Picture out = drawEffect(&effect, upload(squareOn(255)));
        ASSERT_EQ(out.width, kSide) << c.menu;
        ASSERT_TRUE(effect.rays());
        EXPECT_EQ(effect.rays()->mapSize().x, c.mapSide) << c.menu;
    }
}

TEST_F(GodRays, ACentreOutsideTheLayerEnlargesTheRayTexture)
{
    GodRayEffect effect(layer);
    setCenter(effect, -16, 60);
    const Picture out = drawEffect(&effect, upload(squareOn(255)));
    ASSERT_EQ(out.width, kSide);
    // The ray texture has to cover both the layer and the centre: x runs from -16 to 48, which is
    // 64, and y from 0 to 60.
    EXPECT_EQ(effect.rays()->mapSize().x, kSide + 16);
    EXPECT_EQ(effect.rays()->mapSize().y, kSide + 12);
}

TEST_F(GodRays, FarCentresArePulledInAlongTheirDirectionToAFewLayerSides)
{
    // The first centre would ask for an enormous texture. The other two exceed the range of a
    // 32-bit int, so they must be limited before any conversion to one.
    const struct {
        float x, y;
    } far[] = {{1.0e7f, -1.0e7f}, {-3.0e9f, 24}, {24, 1.0e30f}};
    for (const auto& c : far) {
        SCOPED_TRACE(c.x);
        GodRayEffect effect(layer);
        setCenter(effect, c.x, c.y);
        setNumber(effect, 7, 1);
        Picture out;
        const std::string log = nqtest::captureLog([&] { out = drawEffect(&effect, upload(squareOn(255))); });
        ASSERT_EQ(out.width, kSide);
        EXPECT_NE(log.find("pulled in"), std::string::npos) << log;
        // The largest allowed side is the layer's own plus the distance to the centre, which is
        // limited to kMaxCentreSides layer sides.
        const int bound = static_cast<int>((GodRayEffect::kMaxCentreSides + 1.0f) * kSide);
        EXPECT_LE(effect.rays()->mapSize().x, bound);
        EXPECT_LE(effect.rays()->mapSize().y, bound);
    }
    // A centre far to the left: the rays run to the right along the square's rows.
    GodRayEffect effect(layer);
    // Row 24 runs through the square, and from this far away the rays are practically horizontal.
    // Pulling the centre in has to keep its direction, or they would miss the pixel at 40, 24.
    setCenter(effect, -3.0e9f, 24);
    setNumber(effect, 7, 1);
    const Picture out = drawEffect(&effect, upload(squareOn(255)));
    EXPECT_GT(alphaAt(out, 40, 24), 10) << "behind the square";
    EXPECT_LT(alphaAt(out, 8, 24), 3) << "between the centre and the square";
    EXPECT_LT(alphaAt(out, 40, 8), 3) << "beside the rays";
}

TEST_F(GodRays, LoadedValuesFollowTheirScales)
{
    GodRayEffect effect(layer);
    // Loads the stream defaults without drawing. Percent values arrive as fractions, and quality
    // keeps its raw 0 although it draws at full size.
    effect.prepareForFrame(time);
    EXPECT_FLOAT_EQ(effect.threshold(), 0.5f);
    EXPECT_FLOAT_EQ(effect.smoothness(), 0.01f) << "smoothness 0 counts as 0.01";
    EXPECT_FLOAT_EQ(effect.exposure(), 0.4f);
    EXPECT_EQ(effect.quality(), 0);
    EXPECT_FALSE(effect.rayOnly());
    // Without an input texture the draw reports failure.
    EXPECT_FALSE(effect.drawSelf(nullptr, time));
}

TEST_F(GodRays, CloneDrawsTheSameRays)
{
    GodRayEffect source(layer);
    // Both settings differ from the defaults on purpose. A clone that lost them would screen its
    // rays over the opaque layer and fail the comparison, which allows no difference at all.
    setCenter(source, 4, 4);
    setNumber(source, 7, 1);
    const Texture input = upload(squareOn(255));
    const Picture first = drawEffect(&source, input);
    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(&source, layer));
    ASSERT_TRUE(dynamic_cast<GodRayEffect*>(clone.get()));
    EXPECT_TRUE(matches(
        drawEffect(clone.get(), input),
        [&](int x, int y, float o[4]) {
            for (int c = 0; c < 4; ++c) {
                o[c] = first.channel(x, y, c);
            }
        },
        0));
}

} // namespace
