/*
 * Checks the tile effect in two stages: first its static maths, the inverse placement matrix and
 * the choice of tile mode, without drawing, then whole images rendered through the GL fixture. The
 * drawing tests add an image layer under an id, put that id in text stream 1, set placement
 * through numbered streams and compare the picture with one worked out on the CPU. Settings reach
 * the effect only through its streams, so they must be set before drawEffect is called.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BilinearSample.h"
#include "EffectTestFixture.h"
#include "GeometryPictures.h"
#include "effects/geometry/SimpleTile.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

const char* const kPrefix = "JX_Simple_Tile";

void setPoint(RenderEffect& effect, int number, float x, float y)
{
    // A fatal assertion returns only from the function it stands in: with no such stream the null
    // pointer is not dereferenced, but the calling test carries on with that setting unchanged.
    auto stream = effect.rootStream()->getKeyframeStreamByMatchName(numberedStreamName(kPrefix, number));
    ASSERT_TRUE(stream);
    stream->setDefaultValue(PropertyValue(Vec2T<float>(x, y), true));
}

void setText(RenderEffect& effect, int number, const std::string& text)
{
    auto stream = effect.rootStream()->getKeyframeStreamByMatchName(numberedStreamName(kPrefix, number));
    ASSERT_TRUE(stream);
    stream->setDefaultValue(PropertyValue(text));
}

TEST(SimpleTileAffine, InverseMapsLayerPixelsBackToTheSource)
{
    // Forward: q = R(rotation) diag(sx, sy) (p - anchor) + position; the inverse must undo it.
    const struct {
        bool constrain;
        float scale, scaleX, scaleY, rotation;
    } cases[] = {
        {true, 1, 1, 1, 0},
        {true, 0.5f, 1, 1, 0},
        {false, 1, 2, 0.5f, 30},
        {false, 1, -1, 1, 0},
        {true, 0, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SimpleTile::Values v;
        v.constrain = c.constrain;
        v.scale = c.scale;
        v.scaleX = c.scaleX;
        v.scaleY = c.scaleY;
        v.rotation = c.rotation;
        v.anchor = Vec2T<float>(10, 20);
        v.position = Vec2T<float>(40, 30);
        float m[6];
        SimpleTile::InverseAffine(v, m);
        // A constrained scale of 0 is expected to act as 0.01, because a true zero would collapse
        // the layer to a point and leave no inverse.
        const float sx = c.constrain ? (c.scale == 0 ? 0.01f : c.scale) : c.scaleX;
        const float sy = c.constrain ? (c.scale == 0 ? 0.01f : c.scale) : c.scaleY;
        const float th = c.rotation * 0.017453292f;
        // The first point is the anchor, which lands on the position (40, 30) whatever the scale
        // and rotation.
        for (const Vec2T<float> p : {Vec2T<float>(10, 20), Vec2T<float>(13, 27), Vec2T<float>(-5, 4)}) {
            const float lx = (p.x - 10) * sx;
            const float ly = (p.y - 20) * sy;
            // With scales 2 and 0.5 and a turn of 30 degrees, (13, 27) gives lx 6 and ly 3.5, so q
            // is about (43.45, 36.03), and the matrix must bring that back to (13, 27).
            const float qx = std::cos(th) * lx - std::sin(th) * ly + 40;
            const float qy = std::sin(th) * lx + std::cos(th) * ly + 30;
            EXPECT_NEAR(m[0] * qx + m[1] * qy + m[2], p.x, 1e-3) << c.scale << " " << c.rotation;
            EXPECT_NEAR(m[3] * qx + m[4] * qy + m[5], p.y, 1e-3) << c.scale << " " << c.rotation;
        }
    }
}

TEST(SimpleTileAffine, OnlyTheMirrorModeMirrors)
{
    // Pairs of the stored mode and the mode expected for the shader; out of range values, negative
    // ones included, fall back to 1.
    const int cases[][2] = {{1, 1}, {2, 2}, {0, 1}, {3, 1}, {-4, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(SimpleTile::ShaderTileMode(c[0]), c[1]) << c[0];
    }
}

class SimpleTileGL : public ReferencingGLTest { };

TEST_F(SimpleTileGL, CentredAtFullScaleReproducesTheCustomLayer)
{
    imageLayer(input, "tiles");
    SimpleTile effect(layer);
    setText(effect, 1, "tiles");
    setPoint(effect, 2, 32, 32);
    setPoint(effect, 3, 32, 32);
    // The effect's own input is a blank picture, so a match with the layer's image cannot come
    // from the input passing through.
    const Picture out = drawEffect(&effect, upload(Picture(side, side)));
    ASSERT_EQ(out.width, side);
    EXPECT_TRUE(samePicture(out, input));
}

TEST_F(SimpleTileGL, HalfScaleGivesFourTilesAndModeTwoMirrorsThem)
{
    imageLayer(input, "tiles");
    for (int mode : {1, 2}) {
        SimpleTile effect(layer);
        setText(effect, 1, "tiles");
        setNumberStream(effect, numberedStreamName(kPrefix, 5), 50);
        setNumberStream(effect, numberedStreamName(kPrefix, 9), mode);
        const Picture out = drawEffect(&effect, texture);
        ASSERT_EQ(out.width, side);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // Anchor and position at the origin: layer pixel p reads source pixel 2p, y down.
                const float sx = 2 * (x + 0.5f);
                const float sy = 2 * (side - (y + 0.5f));
                // For a side of 64, x = 40 gives sx = 81, which wraps to 17 and u = 0.266; mode 2
                // turns that into 0.734.
                float u = std::fmod(sx, float(side)) / side;
                float vDown = std::fmod(sy, float(side)) / side;
                if (mode == 2 && sx >= side) {
                    u = 1 - u;
                }
                if (mode == 2 && sy >= side) {
                    vDown = 1 - vDown;
                }
                float want[4];
                // Picture rows count from the bottom while vDown counts from the top, hence 1 -
                // vDown.
                sampleBilinear(input, u, 1 - vDown, want);
                for (int c = 0; c < 4; ++c) {
                    ASSERT_NEAR(out.at(x, y)[c], want[c] * 255, 2.5) << mode << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(SimpleTileGL, WithoutAUsableLayerTheInputStays)
{
    // No image layer is added in this test; the expected width is 0, where the drawing tests above
    // expect side.
    for (const char* id : {"", "nobody"}) {
        SimpleTile effect(layer);
        setText(effect, 1, id);
        EXPECT_EQ(drawEffect(&effect, texture).width, 0) << id;
    }
}

} // namespace
