/*
 * Tests the grid effect from its numbered parameter streams to the drawn pixels. The streams
 * select a layout, place its corner points and give each cell a layer and a scale; preparing a
 * frame reads them into the values and builds the layout model that drawing then uses. The first
 * tests stop at the values, the model and the image placement. The later ones draw solid red and
 * green layers over a blue input, so a pixel's colour tells which cell covers it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "effects/image/SuperGrid.h"
#include "effects/image/SuperGridLayout.h"
#include "effects/image/SuperGridPolygonModel.h"
#include "media/AVSourceTable.h"
#include "properties/KeyframeStream.h"
#include "tree/RenderComp.h"

using namespace NQVideoEngine::Core;
using effecttest::LayerTableGLTest;
using effecttest::Picture;

namespace {

std::string gridId(int index)
{
    return effecttest::numberedStreamName("JX_SuperGrid", index);
}

void setDefault(RenderEffect& effect, int index, const PropertyValue& value)
{
    auto stream = effect.rootStream()->getKeyframeStreamByMatchName(gridId(index));
    // In a helper this assertion leaves only the helper, so the calling test goes on after the
    // recorded failure. It is here to keep the null stream from being used below.
    ASSERT_TRUE(stream) << index;
    stream->setDefaultValue(value);
}

void setPoint(RenderEffect& effect, int k, float x, float y)
{
    // Points are numbered from 1, so the first one uses stream 7.
    setDefault(effect, 6 + k, PropertyValue(Vec2T<float>(x, y), true));
}

// Cell c: its layer and scale.
void setCell(RenderEffect& effect, int c, const std::string& layerId, double scale)
{
    // Each cell takes up six streams: cell 0 has its layer at 44 and its scale at 47, cell 1 at 50
    // and 53.
    setDefault(effect, 44 + 6 * c, PropertyValue(layerId));
    effecttest::setNumberStream(effect, gridId(47 + 6 * c), scale);
}

// Layout "2-1" (value 4) with its corner points where the layout puts them on a 200 x 100 layer.
void twoCells(RenderEffect& effect)
{
    // The layout value is the table position plus 2, and "2-1" is at position 2.
    effecttest::setNumberStream(effect, gridId(2), 4);
    // The order must be the corner order of the layout: P5, LEFT_TOP, P6, LEFT_BOTTOM, RIGHT_TOP,
    // RIGHT_BOTTOM. Another order would put the points in each other's places and twist the cells.
    const float pts[6][2] = {{100, 0}, {0, 0}, {100, 100}, {0, 100}, {200, 0}, {200, 100}};
    for (int k = 0; k < 6; ++k)
        setPoint(effect, k + 1, pts[k][0], pts[k][1]);
    setCell(effect, 0, "left", 100);
    setCell(effect, 1, "right", 100);
}

Picture solid(int w, int h, int r, int g, int b)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.set(x, y, r, g, b, 255);
    return p;
}

TEST(SuperGridTest, LoadsItsParametersAndPlacesTheLayoutPoints)
{
    RenderAVLayer host("host", 200, 100);
    SuperGrid effect(&host);
    twoCells(effect);
    effecttest::setNumberStream(effect, gridId(5), 40);
    effecttest::setNumberStream(effect, gridId(4), 7);
    // The values and the model are read only after this call; setting a stream does not update
    // them.
    effect.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(effect.values().layout, 4);
    EXPECT_FLOAT_EQ(effect.values().cornerFactor, 0.4f) << "percent";
    EXPECT_EQ(effect.values().cells[1].layerId, "right");
    // Cell 2 was never set, so this is the default scale.
    EXPECT_EQ(effect.values().cells[2].scale, 2);
    ASSERT_TRUE(effect.model());
    EXPECT_EQ(effect.model()->id(), "2-1");
    EXPECT_FLOAT_EQ(effect.model()->getInset(), 7.0f);
    const Vec4T<float> left = effect.model()->cells()[0]->getBounds();
    EXPECT_NEAR(left.x, 7, 1e-3);
    // The left cell is 100 wide and loses 7 on both sides: 100 - 14 = 86.
    EXPECT_NEAR(left.z, 86, 1e-3);

    // Default points (0, 0) collapse every point, and with them every cell, onto the top-left corner.
    SuperGrid collapsed(&host);
    effecttest::setNumberStream(collapsed, gridId(2), 4);
    collapsed.prepareForFrame(TimeUnit(0.0, 30.0));
    std::vector<PointModel*> points;
    collapsed.model()->getPoints(points);
    for (const PointModel* p : points) {
        EXPECT_EQ(p->getPosition(nullptr).x, 0.0f) << p->id();
        EXPECT_EQ(p->getPosition(nullptr).y, 0.0f) << p->id();
    }

    // Another layout rebuilds the model with its own corner order; values outside 2..105 name none.
    effecttest::setNumberStream(effect, gridId(2), 14);
    effect.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(effect.model()->id(), "3-1");
    EXPECT_EQ(effect.model()->getCornerPointID(0), "P5");
    effecttest::setNumberStream(effect, gridId(2), 106);
    effect.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(effect.model(), nullptr);
}

TEST(SuperGridTest, ImagePlacementFitsScalesAndOffsetsTheImage)
{
    std::unique_ptr<SuperGridLayoutModel> m(SuperGridLayoutManager::shared()->createGridLayout(2, {200, 100}));
    ASSERT_TRUE(m);
    m->updateEdgeInset(10); // cell 0 bounds: (10, 10) 80 x 80
    const Vec2T<float> e(40, 20);
    // The 40 x 20 image is centred at 10 + (80 - 40) / 2 = 30 and 10 + (80 - 20) / 2 = 40. Scaling
    // keeps the image centre in place, so a scale g adds 20 * (1 - g) and 10 * (1 - g): at 0.5
    // that is 10 and 5, giving (40, 45). At 0.02 it is 19.6 and 9.8, with the offsets of 2 added
    // on top.
    const struct {
        const char* what;
        int x, y, scale;
        float g, tx, ty;
    } cases[] = {
        {"centred at its own size", 0, 0, 100, 1, 30, 40},
        {"moved by the X offset", 30, 0, 100, 1, 60, 40},
        {"half size about the image centre", 0, 0, 50, 0.5f, 40, 45},
        {"the default scale of 2", 2, 2, 2, 0.02f, 30 + 2 + 19.6f, 40 + 2 + 9.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SuperGridCellSettings p;
        p.xOffset = c.x;
        p.yOffset = c.y;
        p.scale = c.scale;
        const AffineT<float> a = SuperGrid::imagePlacement(*m, 0, e, 1, p);
        EXPECT_NEAR(a.a, c.g, 1e-6);
        EXPECT_NEAR(a.d, c.g, 1e-6);
        EXPECT_EQ(a.b, 0.0f);
        EXPECT_EQ(a.c, 0.0f);
        EXPECT_NEAR(a.tx, c.tx, 1e-4);
        EXPECT_NEAR(a.ty, c.ty, 1e-4);
    }
}

class SuperGridGLTest : public LayerTableGLTest {
protected:
    void SetUp() override
    {
        width = 200;
        height = 100;
        LayerTableGLTest::SetUp();
        // No cell shows blue, so a test fails if the input comes through in a place it checks.
        input = upload(solid(width, height, 0, 0, 255));
        // These ids are the ones twoCells() writes into the cells' layer streams.
        imageLayer(solid(100, 100, 255, 0, 0), "left");
        imageLayer(solid(100, 100, 0, 255, 0), "right");
    }
    // Red, green, blue and alpha at (x, y).
    static std::vector<int> rgba(const Picture& p, int x, int y)
    {
        const uint8_t* c = p.at(x, y);
        return {c[0], c[1], c[2], c[3]};
    }
    Texture input;
};

const std::vector<int> kRed{255, 0, 0, 255};
const std::vector<int> kGreen{0, 255, 0, 255};
const std::vector<int> kClear{0, 0, 0, 0};

TEST_F(SuperGridGLTest, EachCellShowsTheLayerItNames)
{
    SuperGrid effect(layer);
    twoCells(effect);
    const Picture out = drawEffect(&effect, input);
    ASSERT_EQ(out.width, 200);
    // The columns 95 and 105 lie close to both sides of the border at 100, the others near the
    // outer edges.
    for (int y : {5, 50, 95}) {
        EXPECT_EQ(rgba(out, 10, y), kRed) << y;
        EXPECT_EQ(rgba(out, 95, y), kRed) << y;
        EXPECT_EQ(rgba(out, 105, y), kGreen) << y;
        EXPECT_EQ(rgba(out, 190, y), kGreen) << y;
    }

    // A clone draws the same pixels.
    SuperGrid clone(effect);
    const Picture again = drawEffect(&clone, input);
    ASSERT_EQ(again.width, 200);
    EXPECT_EQ(again.bytes, out.bytes);

    // An empty input draws nothing.
    EXPECT_FALSE(effect.drawSelf(nullptr, time));
}

TEST_F(SuperGridGLTest, EdgeInsetLeavesAGapOfTwiceItsWidth)
{
    SuperGrid effect(layer);
    twoCells(effect);
    effecttest::setNumberStream(effect, gridId(4), 10);
    const Picture out = drawEffect(&effect, input);
    ASSERT_EQ(out.width, 200);
    EXPECT_EQ(rgba(out, 88, 50), kRed);
    EXPECT_EQ(rgba(out, 111, 50), kGreen);
    // The cells end at 90 and begin again at 110. The pixels right beside these borders are left
    // out, so the check does not depend on how an edge pixel is covered.
    for (int x = 91; x < 109; ++x)
        EXPECT_EQ(rgba(out, x, 50), kClear) << x;
    EXPECT_EQ(rgba(out, 50, 5), kClear) << "the inset applies at the layer edge too";
    EXPECT_EQ(rgba(out, 50, 12), kRed);
}

TEST_F(SuperGridGLTest, FullRoundCornerDrawsADiscInASquareCell)
{
    resize(100, 100);
    destination = std::make_shared<GLRenderDestination>(100, 100);
    // The old destination is taken off before the new one is pushed, so the 100 x 100 one takes
    // its place.
    settings->frameBufferManager()->popDestination();
    settings->frameBufferManager()->pushDestination(destination);
    SuperGrid effect(layer);
    effecttest::setNumberStream(effect, gridId(2), 2); // "1-1": LEFT_TOP, RIGHT_TOP, RIGHT_BOTTOM, LEFT_BOTTOM
    const float pts[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (int k = 0; k < 4; ++k)
        setPoint(effect, k + 1, pts[k][0], pts[k][1]);
    setCell(effect, 0, "left", 100);
    // The stream is in percent: 100 becomes a corner factor of 1, which leaves no straight edge.
    effecttest::setNumberStream(effect, gridId(5), 100);
    const Picture out = drawEffect(&effect, upload(solid(100, 100, 0, 0, 255)));
    ASSERT_EQ(out.width, 100);
    // The grown square (-1, -1) - (101, 101) rounds to a disc of radius 51 about (50, 50).
    for (int y = 0; y < 100; y += 3) {
        for (int x = 0; x < 100; x += 3) {
            // Distance from the pixel's centre. Pixels between 49.5 and 52.5 are not checked,
            // because the rim at radius 51 covers them only in part.
            const float d = std::hypot(x + 0.5f - 50.0f, y + 0.5f - 50.0f);
            if (d < 49.5f) {
                EXPECT_EQ(rgba(out, x, y), kRed) << x << "," << y;
            } else if (d > 52.5f) {
                EXPECT_EQ(rgba(out, x, y), kClear) << x << "," << y;
            }
        }
    }
}

TEST_F(SuperGridGLTest, CellOutlinesFollowAChangeOfTheOutputSize)
{
    SuperGrid effect(layer);
    twoCells(effect);
    ASSERT_EQ(drawEffect(&effect, input).width, 200);
    // The layer now reports half its size; the model keeps the size it was made for and is scaled onto it.
    resize(100, 50);
    const Picture out = drawEffect(&effect, upload(solid(100, 50, 0, 0, 255)));
    ASSERT_EQ(out.width, 100);
    // The point streams still describe 200 x 100. The border at 100 lands at 50 in the smaller
    // output, so 25 and 75 are the middles of the two cells.
    EXPECT_EQ(rgba(out, 25, 25), kRed);
    EXPECT_EQ(rgba(out, 75, 25), kGreen) << "outlines and images are scaled alike";
}

} // namespace
