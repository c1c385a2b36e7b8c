/*
 * Checks the phase formula, the output size and the drawn pixels of MotionTileEffect. The size
 * tests hand their own size data to willExtendLayerSize, while the drawing tests compute for each
 * output pixel the place in the 64 x 64 input it should show. Parameters are set through numbered
 * streams before the effect is prepared or drawn. Where the position of the tiles matters, the
 * tests first move the tile centre to the centre of the layer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BilinearSample.h"
#include "EffectTestFixture.h"
#include "GeometryPictures.h"
#include "effects/geometry/MotionTileEffect.h"
#include "tree/LayerSizeExtendData.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

constexpr int kSide = 64;
const char* const kPrefix = "ADBE Tile";

void setCentre(RenderEffect& effect, float x, float y)
{
    std::shared_ptr<KeyframeStream> stream = effect.rootStream()->getKeyframeStreamByMatchName("ADBE Tile-0001");
    // A failed ASSERT_TRUE leaves this helper before the pointer is used, but the calling test
    // goes on. The macro also requires the helper to return void.
    ASSERT_TRUE(stream);
    stream->setDefaultValue(PropertyValue(Vec2T<float>(x, y), true));
}

void setFlag(RenderEffect& effect, int number, bool on)
{
    std::shared_ptr<KeyframeStream> stream
        = effect.rootStream()->getKeyframeStreamByMatchName(numberedStreamName(kPrefix, number));
    ASSERT_TRUE(stream);
    stream->setDefaultValue(PropertyValue(on));
}

TEST(MotionTilePhase, PhaseBecomesAFractionOfTwoTiles)
{
    // Degrees are divided by 360 and wrapped into 0..2. 900 gives 2.5 and wraps to 0.5, and -90
    // gives -0.25 and wraps to 1.75.
    const struct {
        float degrees;
        float phase;
    } cases[] = {{0, 0}, {180, 0.5f}, {360, 1}, {720, 0}, {-90, 1.75f}, {-720, 0}, {900, 0.5f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(MotionTileEffect::OffsetPhase(c.degrees), c.phase, 1e-6) << c.degrees;
    }
}

class MotionTileGL : public UniquePictureGLTest {
protected:
    MotionTileGL()
        : UniquePictureGLTest(kSide, kSide)
    {
    }
};

TEST_F(MotionTileGL, OutputSizeKeepsTheInputCentred)
{
    // (output width %, output height %) -> size, offset delta; a 100 x 50 layer.
    const struct {
        double w, h;
        // True whenever the size changes, so also for an output of 50 %, which shrinks the layer.
        bool grows;
        int sw, sh;
        float dx, dy;
    } cases[] = {
        {100, 100, false, 100, 50, 0, 0},
        {200, 100, true, 200, 50, 50, 0},
        {50, 100, true, 50, 50, -25, 0},
        {100, 33, true, 100, 16, 0, -17},
    };
    // The offset moves by half the change in size, which keeps the input centred. 33 % of 50 is
    // 16.5 and is cut to 16, so the vertical offset changes by (16 - 50) / 2 = -17.
    for (const auto& c : cases) {
        MotionTileEffect effect(layer);
        setNumberStream(effect, numberedStreamName(kPrefix, 4), c.w);
        setNumberStream(effect, numberedStreamName(kPrefix, 5), c.h);
        effect.prepareForFrame(time);
        LayerSizeExtendData data;
        data.size = data.originSize = data.baseSize = Vec2i(100, 50);
        // Starting from a non-zero offset shows that the change is added to it; effectOffset holds
        // the change alone.
        data.offset = Vec2T<float>(3, 4);
        EXPECT_EQ(effect.willExtendLayerSize(data, time), c.grows) << c.w << " " << c.h;
        EXPECT_EQ(data.size, Vec2i(c.sw, c.sh)) << c.w << " " << c.h;
        EXPECT_FLOAT_EQ(data.offset.x, 3 + c.dx) << c.w;
        EXPECT_FLOAT_EQ(data.offset.y, 4 + c.dy) << c.h;
        EXPECT_FLOAT_EQ(data.effectOffset.x, c.dx) << c.w;
    }
}

TEST_F(MotionTileGL, GrowthIsAnsweredForTheTimeAsked)
{
    // Output width 100 % at 0 s rising to 300 % at 1 s; the frame drawn last is the one at 0 s.
    MotionTileEffect effect(layer);
    std::shared_ptr<KeyframeStream> stream
        = effect.rootStream()->getKeyframeStreamByMatchName(numberedStreamName(kPrefix, 4));
    ASSERT_TRUE(stream);
    stream->addKeyframe(0, PropertyValue(100.0, PropertyValue::kOneD), kInterpolatorLinear);
    stream->addKeyframe(1000, PropertyValue(300.0, PropertyValue::kOneD), kInterpolatorLinear);
    // Loads the values for 0 s. A size taken from these loaded values would be 100 wide for each
    // query below, instead of following the time passed in.
    effect.prepareForFrame(TimeUnit(0.0, 30.0));
    const struct {
        double seconds;
        int width;
    } cases[] = {{1.0, 300}, {0.5, 200}, {0.0, 100}};
    for (const auto& c : cases) {
        // The call changes the data it is given, so each query starts from a new 100 x 50 record.
        LayerSizeExtendData data;
        data.size = data.originSize = data.baseSize = Vec2i(100, 50);
        effect.willExtendLayerSize(data, TimeUnit(c.seconds, 30.0));
        EXPECT_EQ(data.size, Vec2i(c.width, 50)) << c.seconds << " s";
    }
}

TEST_F(MotionTileGL, DefaultsAboutTheLayerCentreReproduceTheImage)
{
    MotionTileEffect effect(layer);
    // With tiles and output at their defaults, one tile centred here covers the layer exactly, so
    // the picture is compared without a tolerance.
    setCentre(effect, kSide / 2.0f, kSide / 2.0f);
    const Picture out = drawEffect(&effect, texture);
    ASSERT_EQ(out.width, kSide);
    ASSERT_EQ(out.height, kSide);
    EXPECT_TRUE(samePicture(out, input));
}

TEST_F(MotionTileGL, DoubleOutputWidthRepeatsTheImageBesideItself)
{
    MotionTileEffect effect(layer);
    setCentre(effect, kSide / 2.0f, kSide / 2.0f);
    setNumberStream(effect, numberedStreamName(kPrefix, 4), 200);
    const Picture out = drawEffect(&effect, texture);
    ASSERT_EQ(out.width, 2 * kSide);
    ASSERT_EQ(out.height, kSide);
    // The extra 64 columns are split evenly, 32 on each side.
    EXPECT_FLOAT_EQ(layer->layerSizeExtendData().offset.x, kSide / 2.0f);
    EXPECT_TRUE(mapsPixels(out, input, [](int x, int y, int& wx, int& wy) {
        // The input begins at output column 32, so column 0 shows input column 32 and column 32
        // shows column 0. Adding kSide keeps the left operand of % from going negative, which
        // would give a negative remainder.
        wx = (x - kSide / 2 + kSide) % kSide;
        wy = y;
        return true;
    }));
}

TEST_F(MotionTileGL, HalfTilesShowFourImagesAndMirrorEdgesMirrorNeighbours)
{
    for (bool mirror : {false, true}) {
        MotionTileEffect effect(layer);
        setCentre(effect, kSide / 2.0f, kSide / 2.0f);
        setNumberStream(effect, numberedStreamName(kPrefix, 2), 50);
        setNumberStream(effect, numberedStreamName(kPrefix, 3), 50);
        setFlag(effect, 6, mirror);
        const Picture out = drawEffect(&effect, texture);
        ASSERT_EQ(out.width, kSide);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // Output pixels, y down from the top; the tile of index 0 spans 16..48 on both axes.
                const float px = x + 0.5f;
                // Turns the row into a height above the bottom edge; v below is turned back to run
                // downwards for the lookup in input.
                const float py = kSide - (y + 0.5f);
                // The factor 2 runs through the image once per 32 pixels. px = 16 gives u = 0 and
                // px = 32 gives 0.5. Adding kSide keeps the argument of fmod positive at the left
                // edge.
                float u = std::fmod(2 * px - kSide / 2.0f + kSide, float(kSide)) / kSide;
                float v = 1 - std::fmod(2 * py - kSide / 2.0f + kSide, float(kSide)) / kSide;
                // Tiles -1 and 1 cover the columns outside 16..48. Both are odd, so with mirrored
                // edges both are reversed while tile 0 stays as it is.
                const bool oddColumn = px < 16 || px >= 48;
                const bool oddRow = py < 16 || py >= 48;
                if (mirror && oddColumn) {
                    u = 1 - u;
                }
                if (mirror && oddRow) {
                    v = 1 - v;
                }
                float want[4];
                sampleBilinear(input, u, v, want);
                for (int c = 0; c < 4; ++c) {
                    ASSERT_NEAR(out.at(x, y)[c], want[c] * 255, 2.5) << mirror << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(MotionTileGL, PhaseShiftsAlternateRowsOrColumnsOfTiles)
{
    // Half-size tiles about the layer centre: tile 0 spans 16..48 on both axes, tiles -1 and 1 are odd. A phase
    // moves the image in the odd rows along x (horizontal shift) or in the odd columns along y, by the phase's
    // fraction of a tile; the even rows and columns keep the plain tiling.
    const struct {
        double degrees;
        bool horizontal;
    } cases[] = {{90, true}, {180, true}, {90, false}, {270, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.degrees << (c.horizontal ? " horizontal" : " vertical"));
        MotionTileEffect effect(layer);
        setCentre(effect, kSide / 2.0f, kSide / 2.0f);
        setNumberStream(effect, numberedStreamName(kPrefix, 2), 50);
        setNumberStream(effect, numberedStreamName(kPrefix, 3), 50);
        setNumberStream(effect, numberedStreamName(kPrefix, 7), c.degrees);
        setFlag(effect, 8, c.horizontal);
        const Picture out = drawEffect(&effect, texture);
        ASSERT_EQ(out.width, kSide);
        // The test angles stay below 360, so 90, 180 and 270 give 0.25, 0.5 and 0.75 of a tile
        // without wrapping.
        const float phase = static_cast<float>(c.degrees / 360.0);
        int shifted = 0;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float px = x + 0.5f;
                const float py = kSide - (y + 0.5f);
                float u = std::fmod(2 * px - kSide / 2.0f + kSide, float(kSide)) / kSide;
                float v = 1 - std::fmod(2 * py - kSide / 2.0f + kSide, float(kSide)) / kSide;
                const bool oddColumn = px < 16 || px >= 48;
                const bool oddRow = py < 16 || py >= 48;
                if (c.horizontal && oddRow) {
                    // Subtracting the phase moves the image to the right. The added 2 keeps the
                    // argument positive: u = 0.1 with phase 0.25 gives 1.85 and wraps to 0.85.
                    u = std::fmod(u - phase + 2, 1.0f);
                    ++shifted;
                } else if (!c.horizontal && oddColumn) {
                    // v grows downwards, so adding the phase moves the image up. The sum cannot be
                    // negative and needs no extra term.
                    v = std::fmod(v + phase, 1.0f);
                    ++shifted;
                }
                float want[4];
                sampleBilinear(input, u, v, want);
                for (int ch = 0; ch < 4; ++ch) {
                    ASSERT_NEAR(out.at(x, y)[ch], want[ch] * 255, 2.5) << "at " << x << ", " << y;
                }
            }
        }
        // 32 of the 64 rows or columns belong to odd tiles, which makes 2048 pixels. The count
        // guards against a comparison that never reached the shifted case.
        EXPECT_EQ(shifted, kSide * kSide / 2);
    }
}

TEST_F(MotionTileGL, ZeroTileWidthGivesAnEmptyImage)
{
    MotionTileEffect effect(layer);
    setNumberStream(effect, numberedStreamName(kPrefix, 2), 0);
    const Picture out = drawEffect(&effect, texture);
    ASSERT_EQ(out.width, kSide);
    // Returning false states that the output pixel has no source pixel; the output still keeps its
    // full size.
    EXPECT_TRUE(mapsPixels(out, input, [](int, int, int&, int&) { return false; }));
}

} // namespace
