/*
 * Paints masks through a MaskGroup into a 64 x 64 texture and compares the pixels read back with
 * coverage worked out on the CPU. Painting sets up the scene, layer, group and target; a test adds
 * masks to the group, calls paint() and inspects the Picture it returns. The cases cover the soft
 * edge, an empty mesh, the row order of the source and the reuse of vertex storage from one paint
 * to the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DrawTestUtil.h"
#include "MaskTestUtil.h"
#include "support/GLTestFixture.h"
#include "tree/MaskGroup.h"
#include "tree/MaskMeshConstructor.h"
#include "tree/MaskPainter.h"
#include "tree/RenderLayer.h"

using namespace NQVideoEngine::Core;
using namespace drawtest;
using namespace masktest;
using nqtest::GLTest;

namespace {

const TimeUnit kZero(0LL, 30.0);

// A 64 x 64 layer whose mask group paints into a pooled target.
struct Painting {
    Painting()
        : layer("host", 64, 64)
    {
        layer.setGLGlobalSettings(scene.settings);
        group = std::make_shared<MaskGroup>(&layer);
        target = scene.pooled(64, 64);
        scene.destination->setTexture(target);
    }

    Picture paint(const std::shared_ptr<GLTexture>& source = nullptr)
    {
        EXPECT_TRUE(group->draw(source, kZero));
        return Picture::of(*target);
    }

    // Members are destroyed in reverse order, so this group handle is released before the layer
    // whose raw pointer the group was given.
    Scene scene;
    RenderLayer layer;
    std::shared_ptr<MaskGroup> group;
    std::shared_ptr<GLTexture> target;
};

// Coverage the fringe gives at a signed distance d inside the edge (fringe width w).
int expectedCoverage(double d, double w)
{
    // m falls from 0.5 on the edge to 0 at distance w, and the smoothstep curve turns it into the
    // share lost inside or gained outside. With w = 1, d = 0.5 gives m = 0.25 and ridge = 0.15625,
    // so 215; d = -0.5 gives 40.
    const double m = 0.5 * (1 - std::min(1.0, std::fabs(d) / w));
    const double ridge = m * m * (3 - 2 * m);
    return static_cast<int>(std::lround(255 * (d >= 0 ? 1 - ridge : ridge)));
}

} // namespace

TEST_F(GLTest, MaskPainterDrawsCoverageWithAnAntiAliasedEdge)
{
    Painting p;
    p.group->addMask(mask(boxData(16, 8, 32, 40)));
    const Picture picture = p.paint();
    for (int x = 0; x < 64; ++x) {
        for (int y = 0; y < 64; ++y) {
            ASSERT_EQ(picture.channel(x, y, 0), 0) << "no colour without a source";
        }
    }
    EXPECT_EQ(picture.alpha(30, 30), 255);
    EXPECT_EQ(picture.alpha(5, 30), 0);
    EXPECT_EQ(picture.alpha(30, 60), 0);
    // Pixel centres half a pixel inside and outside each edge of the mask (fringe width 1).
    struct Edge {
        int x;
        int y;
        double inside;
    } edges[] = {{16, 30, 0.5}, {15, 30, -0.5}, {47, 30, 0.5}, {48, 30, -0.5}, {30, 8, 0.5}, {30, 7, -0.5},
        {30, 47, 0.5}, {30, 48, -0.5}};
    for (const Edge& e : edges) {
        EXPECT_NEAR(picture.alpha(e.x, e.y), expectedCoverage(e.inside, 1), 3) << e.x << ", " << e.y;
    }
}

TEST_F(GLTest, MaskPainterWithAnEmptyMeshClearsTheTarget)
{
    Painting p;
    p.group->addMask(mask(boxData(16, 16, 32, 32)));
    // Two points enclose no area, so intersecting the box with them leaves nothing to draw.
    p.group->addMask(mask(polygonData({{0, 0}, {10, 10}}), MaskPath::kModeIntersect));
    p.scene.settings->frameBufferManager()->useCurrentDestination(true, ColorT<float>(1, 0, 0, 1));
    const Picture picture = p.paint();
    EXPECT_TRUE(p.group->meshConstructor()->vertices().empty());
    // Alpha is checked too: the red passed above must not survive, and the target ends as
    // transparent black.
    for (int i = 0; i < 64 * 64 * 4; ++i) {
        ASSERT_EQ(picture.rgba[static_cast<size_t>(i)], 0);
    }
}

TEST_F(GLTest, MaskPainterReadsAFlippedSourceMirrored)
{
    // The picture: red top half, blue bottom half, stored bottom row first and top row first.
    std::vector<uint8_t> upright(64 * 64 * 4);
    std::vector<uint8_t> topFirst(64 * 64 * 4);
    for (int row = 0; row < 64; ++row) {
        for (int x = 0; x < 64; ++x) {
            const size_t i = (static_cast<size_t>(row) * 64 + static_cast<size_t>(x)) * 4;
            const bool redUpright = row >= 32;
            // Rows 32 to 63 are red in upright, rows 0 to 31 in topFirst. Both hold the same
            // picture, and only the flag given to upload tells the two row orders apart.
            upright[i + (redUpright ? 0 : 2)] = 255;
            upright[i + 3] = 255;
            topFirst[i + (redUpright ? 2 : 0)] = 255;
            topFirst[i + 3] = 255;
        }
    }
    Painting p;
    p.group->addMask(mask(boxData(8, 8, 48, 48)));
    const Picture a = p.paint(p.scene.upload(64, 64, upright, false));
    const Picture b = p.paint(p.scene.upload(64, 64, topFirst, true));
    EXPECT_EQ(a.rgba, b.rgba);
    EXPECT_TRUE(pixelNear(a, 30, 12, 255, 0, 0, 255, 0)) << "top of the picture";
    EXPECT_TRUE(pixelNear(a, 30, 50, 0, 0, 255, 255, 0)) << "bottom of the picture";
    EXPECT_TRUE(pixelNear(a, 2, 2, 0, 0, 0, 0, 0)) << "outside the mask";
    // Both pixels sit in column 8, half a pixel inside the left edge. At y = 40 the source is
    // blue, so red stays 0; at y = 12 it is red and comes out near 215.
    EXPECT_EQ(a.channel(8, 40, 0), 0);
    EXPECT_NEAR(a.channel(8, 12, 0), expectedCoverage(0.5, 1), 3) << "the source is multiplied by coverage";
}

TEST_F(GLTest, MaskPainterBufferStorageGrowsAndShrinks)
{
    Painting p;
    auto polygonOf = [](int n) {
        std::vector<Vec2T<double>> points;
        // A zigzag ring: no three points in a line, so the clipper keeps every one.
        for (int i = 0; i < n; ++i) {
            const double r = i % 2 == 0 ? 20 : 25;
            points.emplace_back(32 + r * std::cos(2 * M_PI * i / n), 32 + r * std::sin(2 * M_PI * i / n));
        }
        return polygonData(points);
    };
    std::shared_ptr<MaskPath> m = mask(polygonOf(500));
    p.group->addMask(m);
    struct Step {
        int points;
        int capacity;
    } steps[] = {{500, 500}, {2000, 2000}, {1200, 2000}, {900, 900}, {2000, 2000}, {900, 900}};
    // The order matters, since each step starts from the capacity the last one left: 1200 points
    // keep the storage for 2000, while 900 points cut it down to 900.
    for (const Step& s : steps) {
        m->shapeStream()->setDefaultValue(PropertyValue(polygonOf(s.points)));
        p.paint();
        ASSERT_EQ(p.group->meshConstructor()->vertices().size(), static_cast<size_t>(s.points));
        EXPECT_EQ(p.group->painter()->vertexCapacity(), s.capacity) << s.points << " points";
        EXPECT_FALSE(p.group->meshConstructor()->stateChanged()) << "the painter takes the change";
    }
    // The mask path does not change from here on, so the next paint has to refill its buffers
    // without a new shape to prompt it.
    p.group->unprepare();
    EXPECT_EQ(p.group->painter()->vertexCapacity(), 0);
    EXPECT_EQ(p.group->painter()->vertexBuffer(), 0u);
    const Picture again = p.paint();
    EXPECT_EQ(again.alpha(32, 32), 255) << "buffers are made again after unprepare";
}
