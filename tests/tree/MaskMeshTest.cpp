/*
 * Tests the constructor that combines mask outlines with the Clipper library and turns the result
 * into triangles, a fringe strip and draw commands. addClipPath folds one mask after another into
 * a running result tree, so the order of calls matters, and construct then builds the vertices
 * from that tree. Outlines are given in pixels, while the tree holds integers at 1000 units a
 * pixel. The tests towards the end pass outlines and expansions beyond fixed bounds, where a mask
 * covers nothing, is reported by refused() and is logged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MaskTestUtil.h"
#include "support/LogCapture.h"
#include "tree/MaskMeshConstructor.h"

using namespace NQVideoEngine::Core;
using namespace masktest;

namespace {

// The absolute value makes the winding of a triangle irrelevant, and overlapping triangles add up
// rather than cancel. An empty mesh gives 0, and indices after the last full triple are ignored.
double triangleArea(const MaskMeshConstructor& mesh)
{
    double sum = 0;
    const auto& v = mesh.vertices();
    const auto& idx = mesh.indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const PLVertex& a = v[idx[i]];
        const PLVertex& b = v[idx[i + 1]];
        const PLVertex& c = v[idx[i + 2]];
        sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
    }
    return sum;
}

// Flattens the tree into closed paths and takes their bounds in the clipper's integer units, not
// in pixels.
ClipperLib::IntRect unitBounds(const MaskMeshConstructor& mesh)
{
    ClipperLib::Paths paths;
    ClipperLib::ClosedPathsFromPolyTree(const_cast<ClipperLib::PolyTree&>(mesh.resultTree()), paths);
    ClipperLib::Clipper c;
    c.AddPaths(paths, ClipperLib::ptSubject, true);
    return c.GetBounds();
}

} // namespace

TEST(MaskMesh, ModesCombineWithTheRunningResult)
{
    // Two 10 x 10 squares overlapping in a 5 x 5 corner.
    struct Case {
        int mode;
        double area;
    } cases[] = {
        {MaskPath::kModeAdd, 175},
        {MaskPath::kModeLighten, 175},
        {MaskPath::kModeSubtract, 75},
        {MaskPath::kModeIntersect, 25},
        {MaskPath::kModeDarken, 25},
        {MaskPath::kModeDifference, 150},
        {42, 175},
    };
    // The overlap of 25 decides each area: uniting gives 200 - 25 = 175, subtracting 100 - 25 = 75
    // and the exclusive or 200 - 50 = 150. Mode 42 matches none of the named modes in the table
    // and unites.
    for (const Case& c : cases) {
        MaskMeshConstructor mesh;
        // With no result to subtract from yet, the first path unites even in subtract mode.
        // Without that rule the second path would meet an empty result and the areas in the table
        // would not hold.
        mesh.addClipPath({path(boxData(0, 0, 10, 10))}, MaskPath::kModeSubtract, 0);
        mesh.addClipPath({path(boxData(5, 5, 10, 10))}, c.mode, 0);
        EXPECT_EQ(mesh.combinedCount(), 2);
        EXPECT_NEAR(areaOf(mesh.resultTree()), c.area, 1e-9) << "mode " << c.mode << " (the first path unites)";
        mesh.construct();
        EXPECT_NEAR(triangleArea(mesh), c.area, 1e-3) << "mode " << c.mode;
        ASSERT_EQ(mesh.drawCommands().size(), 1u);
        EXPECT_EQ(mesh.drawCommands()[0].count, static_cast<int>(mesh.indices().size()));
    }
}

// A mode of 0 or an empty list is skipped without a count or a mark. An outline too short to
// enclose anything does take part, so intersecting with it wipes out the box; skipping it as well
// would leave the box whole.
TEST(MaskMesh, ModeZeroAndShortOutlinesAddNothing)
{
    MaskMeshConstructor mesh;
    mesh.handleChanged();
    mesh.addClipPath({path(boxData(0, 0, 10, 10))}, MaskPath::kModeNone, 0);
    mesh.addClipPath({}, MaskPath::kModeAdd, 0);
    EXPECT_EQ(mesh.combinedCount(), 0);
    EXPECT_FALSE(mesh.stateChanged());

    mesh.addClipPath({path(boxData(0, 0, 10, 10))}, MaskPath::kModeAdd, 0);
    mesh.addClipPath({path(polygonData({{1, 1}, {5, 5}}))}, MaskPath::kModeIntersect, 0);
    EXPECT_TRUE(mesh.stateChanged());
    EXPECT_EQ(areaOf(mesh.resultTree()), 0) << "intersecting with a two-point outline empties the result";
    mesh.construct();
    EXPECT_TRUE(mesh.vertices().empty());
    EXPECT_TRUE(mesh.fringeVertices().empty());
    ASSERT_EQ(mesh.drawCommands().size(), 1u);
    EXPECT_EQ(mesh.drawCommands()[0].count, 0);
}

TEST(MaskMesh, ExpansionBelowATenthOfAPixelLeavesTheOutline)
{
    struct Case {
        float expansion;
        ClipperLib::cInt left;
    } cases[] = {{0.09f, 0}, {-0.09f, 0}, {0.1f, -100}, {-0.1f, 100}, {2.0f, -2000}};
    // An expansion below 0.1 pixel in either direction is dropped, while 0.1 itself applies: 0.1 *
    // 1000 units moves the left edge from 0 to -100, and shrinking moves it to 100.
    for (const Case& c : cases) {
        MaskMeshConstructor mesh;
        mesh.addClipPath({path(boxData(0, 0, 10, 10))}, MaskPath::kModeAdd, c.expansion);
        EXPECT_EQ(unitBounds(mesh).left, c.left) << "expansion " << c.expansion;
    }
    // Growing by 1 pixel adds the perimeter, 40, and four corners. A corner cut straight adds half
    // a square pixel, 2 in all; a true quarter circle adds pi / 4, pi in all.
    MaskMeshConstructor grown;
    grown.addClipPath({path(boxData(0, 0, 10, 10))}, MaskPath::kModeAdd, 1.0f);
    // Round joins at a quarter-pixel arc tolerance: between a cut corner and a true quarter circle.
    EXPECT_GE(areaOf(grown.resultTree()), 100 + 40 + 2 - 1e-9);
    EXPECT_LE(areaOf(grown.resultTree()), 100 + 40 + M_PI);
}

TEST(MaskMesh, FillRuleDecidesWhatAnOutlineCrossingItselfCovers)
{
    // Two 10 x 10 squares, walked the same way and overlapping in a 5 x 5 corner, joined into one outline by
    // a line walked there and back.
    const PLPathData twoSquares
        = polygonData({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}, {0, 0}});
    const std::shared_ptr<PLPath> rect = path(boxData(-1000, -1000, 2000, 2000));
    const double everything = 2000.0 * 2000.0;
    // The shared corner is wound twice: non-zero counts it once, 200 - 25 = 175, and even-odd
    // leaves it out, 200 - 50 = 150.
    const struct {
        int rule;
        double area;
    } cases[] = {{PLFillRuleNonZero, 175}, {PLFillRuleEvenOdd, 150}};
    double grownArea[2] = {0, 0};
    for (const auto& c : cases) {
        MaskMeshConstructor plain;
        plain.addClipPath({path(twoSquares)}, MaskPath::kModeAdd, 0, c.rule);
        EXPECT_NEAR(areaOf(plain.resultTree()), c.area, 1e-6) << c.rule;

        MaskMeshConstructor inverted;
        // An inverted mask is passed as two paths, the big rectangle first and then the outline
        // cut from it. The fill rule still applies to the outline alone, so under even-odd its
        // doubly wound corner is not cut away.
        inverted.addClipPath({rect, path(twoSquares)}, MaskPath::kModeAdd, 0, c.rule);
        EXPECT_NEAR(areaOf(inverted.resultTree()), everything - c.area, 1e-3) << c.rule;

        MaskMeshConstructor grown;
        grown.addClipPath({path(twoSquares)}, MaskPath::kModeAdd, 1.0f, c.rule);
        grownArea[c.rule == PLFillRuleNonZero ? 0 : 1] = areaOf(grown.resultTree());
    }
    // Growing by a pixel adds about the 60 px perimeter; the even-odd corner stays a (smaller) hole.
    EXPECT_GT(grownArea[0], 175 + 60 - 2);
    EXPECT_LT(grownArea[0], 175 + 60 + 2 * M_PI);
    // The 5 x 5 hole loses a pixel on each side and becomes 3 x 3 = 9, while the non-zero outline
    // has no hole.
    EXPECT_NEAR(grownArea[0] - grownArea[1], 9, 1.5);
    // Masks default to even-odd.
    EXPECT_EQ(MaskPath().fillRule(), PLFillRuleEvenOdd);
}

TEST(MaskMesh, InvertedOpenPathIsOffsetAsAnOpenLine)
{
    // The last argument leaves the outline open. Its segments of 40 and 30 pixels get a band 2
    // pixels to each side, 4 * 70 = 280 square pixels before joins and ends. The inverted mask has
    // to lose exactly that band, so adding the rectangle must not turn the line into a closed
    // outline.
    const PLPathData open = polygonData({{10, 10}, {50, 10}, {50, 40}}, false);
    const std::shared_ptr<PLPath> rect = path(boxData(-1000, -1000, 2000, 2000));

    MaskMeshConstructor plain;
    plain.addClipPath({path(open)}, MaskPath::kModeAdd, 2.0f);
    MaskMeshConstructor inverted;
    inverted.addClipPath({rect, path(open)}, MaskPath::kModeAdd, 2.0f);

    const double band = areaOf(plain.resultTree());
    EXPECT_GT(band, 2 * 2 * 70) << "a band along the line, not a filled triangle";
    EXPECT_LT(band, 0.5 * 40 * 30 + 4 * 120);
    EXPECT_NEAR(areaOf(inverted.resultTree()), 2000.0 * 2000.0 - band, 1e-3);
}

TEST(MaskMesh, SubtractInsideAddMakesAHoleWithItsOwnFringe)
{
    MaskMeshConstructor mesh;
    mesh.setFringeWidth(2.0f);
    mesh.addClipPath({path(boxData(0, 0, 100, 100))}, MaskPath::kModeAdd, 0);
    mesh.addClipPath({path(boxData(20, 30, 40, 40))}, MaskPath::kModeAdd, 0);
    ASSERT_EQ(mesh.resultTree().ChildCount(), 1) << "overlapping add masks make one outline";
    mesh.addClipPath({path(boxData(40, 40, 20, 20))}, MaskPath::kModeSubtract, 0);
    mesh.construct();

    const ClipperLib::PolyNode* outer = mesh.resultTree().Childs[0];
    ASSERT_EQ(mesh.resultTree().ChildCount(), 1);
    ASSERT_EQ(outer->ChildCount(), 1);
    EXPECT_TRUE(outer->Childs[0]->IsHole());
    EXPECT_NEAR(triangleArea(mesh), 100 * 100 - 20 * 20, 1e-3) << "the hole is triangulated with its outline";

    // Two strips, each starting and ending with a doubled vertex; both reach 2 pixels to each side.
    const auto& fringe = mesh.fringeVertices();
    int doubled = 0;
    float minX = std::numeric_limits<float>::max();
    float maxX = -minX;
    bool holeOutside = false;
    bool holeInside = false;
    for (size_t i = 0; i + 1 < fringe.size(); ++i) {
        if (fringe[i].x == fringe[i + 1].x && fringe[i].y == fringe[i + 1].y && fringe[i].u == fringe[i + 1].u) {
            ++doubled;
        }
    }
    for (const PLVertexAnti& v : fringe) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        EXPECT_LE(v.v, 1.0f);
        // Looks only at the rows of the hole, y 40 to 60, where the outer strip has no vertices
        // because they sit near its corners. The hole's left edge at x 40 then gives 38 and 42.
        if (v.y > 39.9f && v.y < 60.1f) {
            holeOutside = holeOutside || std::fabs(v.x - 38) < 1e-3;
            holeInside = holeInside || std::fabs(v.x - 42) < 1e-3;
        }
    }
    EXPECT_GE(doubled, 4);
    EXPECT_NEAR(minX, -2, 1e-3);
    EXPECT_NEAR(maxX, 102, 1e-3);
    EXPECT_TRUE(holeOutside && holeInside) << "the hole's strip reaches 2 pixels to each side of its edge";
}

TEST(MaskMesh, RoundJoinsNeverUseMoreThanNcapSegments)
{
    for (float w : {1.0f, 2.5f, 8.0f}) {
        // The steps for half a turn at a tolerance of 0.25: a step spans 2 * acos(w / (w + 0.25)),
        // and there are at least 2. Width 1 gives pi / 1.287 = 2.44, rounded up to 3; width 2.5
        // gives 4 and width 8 gives 7.
        const int ncap = MaskMeshConstructor::curveDivs(w, static_cast<float>(M_PI), 0.25f);
        EXPECT_EQ(ncap, std::max(2, static_cast<int>(std::ceil(M_PI / (2 * std::acos(w / (w + 0.25f)))))));
        MaskMeshConstructor mesh;
        mesh.setFringeWidth(w);
        // A star: sharp turns both ways.
        std::vector<Vec2T<double>> star;
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 == 0 ? 50 : 20;
            star.emplace_back(60 + r * std::cos(i * M_PI / 5), 60 + r * std::sin(i * M_PI / 5));
        }
        mesh.addClipPath({path(polygonData(star))}, MaskPath::kModeAdd, 0);
        mesh.construct();
        // For width 1, with 3 steps, the limits below come to 4 + 10 * 10 = 104 vertices at most
        // and 4 + 10 * 8 = 84 at least.
        const size_t points = 10;
        // Per point: two vertices before and two after the arc, two per arc step; plus the strip's doubled start,
        // closing pair and doubled end.
        EXPECT_LE(mesh.fringeVertices().size(), 4 + points * (4 + 2 * static_cast<size_t>(ncap))) << "w " << w;
        EXPECT_GE(mesh.fringeVertices().size(), 4 + points * (4 + 2 * 2)) << "w " << w;
    }
}

// construct is not called, as the point test works on the combined outlines and needs no
// triangles. A point in the hole lies within two outlines, an even count, and is outside. A point
// on an edge is inside, even on the hole's edge, so x 40 counts although x 50 does not.
TEST(MaskMesh, PointTestUsesEvenOddAndCountsEdgesAsInside)
{
    MaskMeshConstructor mesh;
    mesh.addClipPath({path(boxData(0, 0, 100, 100))}, MaskPath::kModeAdd, 0);
    mesh.addClipPath({path(boxData(40, 40, 20, 20))}, MaskPath::kModeSubtract, 0);
    struct Case {
        Vec2T<float> point;
        bool inside;
    } cases[] = {
        {{10, 10}, true},
        {{50, 50}, false},
        {{150, 50}, false},
        {{0, 50}, true},
        {{100, 100}, true},
        {{40, 50}, true},
        {{50, 60}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mesh.isPointInPolygon(c.point), c.inside) << c.point.x << ", " << c.point.y;
    }
}

TEST(MaskMesh, ResetForgetsResultAndOutputsClearOnlyTheResult)
{
    MaskMeshConstructor mesh;
    mesh.addClipPath({path(boxData(0, 0, 10, 10))}, MaskPath::kModeAdd, 0);
    mesh.construct();
    ASSERT_FALSE(mesh.vertices().empty());
    // Clears the mark that addClipPath left, or the check after clear could not tell whether clear
    // sets one itself.
    mesh.handleChanged();
    mesh.clear();
    EXPECT_EQ(mesh.combinedCount(), 0);
    EXPECT_FALSE(mesh.vertices().empty());
    EXPECT_FALSE(mesh.stateChanged());
    mesh.reset();
    EXPECT_TRUE(mesh.vertices().empty());
    EXPECT_TRUE(mesh.stateChanged());
}

namespace {

// Teeth between y 10 and 230 across x 10..310, one point a tooth end: the edge closing the outline crosses every
// tooth, some points - 3 crossings in all.
PLPathData zigzag(int points, double dy = 0)
{
    std::vector<Vec2T<double>> p;
    // Needs at least two points, since points - 1 divides, and an even number for the count of
    // crossings to hold: the last point is then at the far end of a tooth, and the closing edge
    // cuts each tooth edge except the two it shares an end with. 3,000 points make 2,999 tooth
    // edges and so 2,997 crossings.
    for (int i = 0; i < points; ++i) {
        p.emplace_back(10 + 300.0 * i / (points - 1), (i % 2 == 0 ? 10 : 230) + dy);
    }
    return polygonData(p);
}

// Teeth standing on a base from y 10 to 100: the outline crosses nothing, but its teeth lie closer than a pixel.
PLPathData comb(int points)
{
    std::vector<Vec2T<double>> p;
    // Neighbouring tips are 600 / (points - 1) pixels apart, 0.12 for 5,000 points and about 3 for
    // 200. Growing by 5 pixels therefore pushes the teeth into each other, and that is where a
    // comb gets its crossings.
    for (int i = 0; i < points; ++i) {
        p.emplace_back(10 + 300.0 * i / (points - 1), i % 2 == 0 ? 100 : 230);
    }
    p.insert(p.end(), {{310, 10}, {10, 10}});
    return polygonData(p);
}

} // namespace

// Masks combined without bound took minutes a frame: a 20,000-point zig-zag at half opacity 66 s, grown by 5 px
// more than 150 s. Past the bounds fills have, a mask covers nothing, with one log line.
TEST(MaskMesh, MasksPastTheCrossingBoundsCoverNothingWithALogLine)
{
    struct Mask {
        PLPathData data;
        int mode;
        float expansion;
        float opacity;
    };
    const Mask box{boxData(0, 0, 320, 240), MaskPath::kModeAdd, 0, 1};
    // The limits differ by kind of mask: 5,000 crossings for a plain one, 50,000 once grown or
    // shrunk, and 300 crossings or 8,192 points below full opacity. The zig-zag of 2,000 points
    // crosses itself 1,997 times, which is within the plain limit but not the one for half
    // opacity. The combs of 4,000 and 20,000 points cross nothing and are told apart by their
    // point counts alone.
    struct Case {
        const char* name;
        std::vector<Mask> masks;
        // The area covered (square pixels), and the reason logged (none: nothing logged).
        double area;
        const char* message;
    } cases[] = {
        {"zig-zag crossing itself 2,997 times", {{zigzag(3000), MaskPath::kModeAdd, 0, 1}}, -1, nullptr},
        {"zig-zag of 20,000 points", {{zigzag(20000), MaskPath::kModeAdd, 0, 1}}, 0,
            "the mask outlines cross more than 5000 times; the mask covers nothing"},
        {"subtracted from a box", {box, {zigzag(20000), MaskPath::kModeSubtract, 0, 1}}, 320 * 240,
            "the mask outlines cross more than 5000 times"},
        // Each within the bound, together past it.
        {"two zig-zags of 3,000 points", {{zigzag(3000), MaskPath::kModeAdd, 0, 1}, {zigzag(3000, 1), MaskPath::kModeAdd, 0, 1}},
            -1, "the mask outlines cross more than 5000 times"},
        {"comb grown by 5 px", {{comb(5000), MaskPath::kModeAdd, 5, 1}}, 0,
            "the grown or shrunk mask outlines cross more than 50000 times"},
        {"comb grown by 5 px, fewer teeth", {{comb(200), MaskPath::kModeAdd, 5, 1}}, -1, nullptr},
        {"zig-zag of 2,000 points at half opacity", {{zigzag(2000), MaskPath::kModeAdd, 0, 0.5f}}, 0,
            "the less than opaque mask outlines cross more than 300 times"},
        {"comb of 20,000 points at half opacity", {{comb(20000), MaskPath::kModeAdd, 0, 0.5f}}, 0,
            "the less than opaque masks hold more than 8192 outline points"},
        {"comb of 4,000 points at half opacity", {{comb(4000), MaskPath::kModeAdd, 0, 0.5f}}, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MaskMeshConstructor mesh;
        const std::string log = nqtest::captureLog([&] {
            for (const Mask& m : c.masks) {
                mesh.addClipPath({path(m.data)}, m.mode, m.expansion, PLFillRuleEvenOdd, m.opacity);
            }
            mesh.construct();
        });
        // refused() speaks for the whole mesh: one refused mask sets it even if others, such as
        // the box, were combined.
        EXPECT_EQ(mesh.refused(), c.message != nullptr);
        if (c.message == nullptr) {
            EXPECT_TRUE(log.empty()) << log;
            EXPECT_GT(areaOf(mesh.resultTree()), 1000);
        } else {
            EXPECT_NE(log.find(c.message), std::string::npos) << log;
            EXPECT_EQ(log.find("MaskMeshConstructor", log.find("MaskMeshConstructor") + 1), std::string::npos) << log;
        }
        // A negative area means that none is given for the case. A refused subtract takes nothing
        // away, so the box keeps its 320 * 240 = 76,800.
        if (c.area >= 0) {
            EXPECT_NEAR(areaOf(mesh.resultTree()), c.area, 1);
        }
    }
    // The two zig-zags: the first is combined, the second covers nothing.
    MaskMeshConstructor first;
    first.addClipPath({path(zigzag(3000))}, MaskPath::kModeAdd, 0);
    MaskMeshConstructor both;
    nqtest::captureLog([&] {
        both.addClipPath({path(zigzag(3000))}, MaskPath::kModeAdd, 0);
        both.addClipPath({path(zigzag(3000, 1))}, MaskPath::kModeAdd, 0);
    });
    EXPECT_NEAR(areaOf(both.resultTree()), areaOf(first.resultTree()), 1e-6);
}

// A mask rebuilt every frame logs its refusal once, and again only after a build within the bounds.
TEST(MaskMesh, ARefusalIsLoggedOnceUntilABuildStaysWithinTheBounds)
{
    // One mesh serves all the builds because it remembers that it has logged, and reset does not
    // erase that memory. A new mesh for each build would log the refusal every time.
    MaskMeshConstructor mesh;
    const auto build = [&](const PLPathData& data) {
        return nqtest::captureLog([&] {
            mesh.reset();
            mesh.addClipPath({path(data)}, MaskPath::kModeAdd, 0);
            mesh.construct();
        });
    };
    const PLPathData hostile = zigzag(20000);
    EXPECT_FALSE(build(hostile).empty());
    EXPECT_TRUE(build(hostile).empty());
    EXPECT_TRUE(build(boxData(0, 0, 10, 10)).empty());
    EXPECT_FALSE(mesh.refused());
    EXPECT_FALSE(build(hostile).empty());
}

// A Lottie mask expansion of -1e300 became -inf and reached the clipper's offset: a signed overflow in the offset's
// crossing count, then an uncaught clipper exception that ended the process. An expansion that is not finite or lies
// beyond kMaxExpansion pixels is refused: the mask covers nothing, with one log line; one at the bound is grown.
TEST(MaskMesh, ExpansionsNotFiniteOrPastTheBoundAreRefused)
{
    // NaN fails every ordered comparison, so a check that only asks whether the size exceeds the
    // bound would let it through.
    const float inf = std::numeric_limits<float>::infinity();
    const float bound = static_cast<float>(MaskMeshConstructor::kMaxExpansion);
    struct Case {
        const char* name;
        float expansion;
        int mode;
        bool refused;
        // Grown by the bound, the box is almost a circle of radius 100,000 with an area near pi *
        // 1e10. Grown by 2 it is 14 x 14 = 196 less about 3.4 for the rounded corners. Shrinking
        // by the bound leaves nothing but is not a refusal.
        double minArea;
        double maxArea;
    } cases[] = {
        {"-1e300 read as a float", static_cast<float>(-1e300), MaskPath::kModeAdd, true, 0, 0},
        {"infinity", inf, MaskPath::kModeAdd, true, 0, 0},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), MaskPath::kModeAdd, true, 0, 0},
        {"twice the bound", 2 * bound, MaskPath::kModeAdd, true, 0, 0},
        {"minus twice the bound", -2 * bound, MaskPath::kModeAdd, true, 0, 0},
        {"-inf subtracted from the box", -inf, MaskPath::kModeSubtract, true, 100, 100},
        {"the bound", bound, MaskPath::kModeAdd, false, 3.14e10, 3.15e10},
        {"shrunk by the bound", -bound, MaskPath::kModeAdd, false, 0, 0},
        {"grown by 2 px", 2, MaskPath::kModeAdd, false, 14 * 14 - 4, 14 * 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MaskMeshConstructor mesh;
        const std::string log = nqtest::captureLog([&] {
            // A first path unites whatever its mode, so a subtract needs a box before it. The
            // refused mask covers nothing, and that box keeps its area of 100.
            if (c.mode == MaskPath::kModeSubtract) {
                mesh.addClipPath({path(boxData(0, 0, 10, 10))}, MaskPath::kModeAdd, 0);
            }
            mesh.addClipPath({path(boxData(0, 0, 10, 10))}, c.mode, c.expansion);
            mesh.construct();
        });
        EXPECT_EQ(mesh.refused(), c.refused);
        EXPECT_EQ(log.find("is not finite or beyond 100000 pixels; the mask covers nothing") != std::string::npos,
            c.refused)
            << log;
        const double area = areaOf(mesh.resultTree());
        EXPECT_GE(area, c.minArea - 1);
        EXPECT_LE(area, c.maxArea + 1);
    }
}
