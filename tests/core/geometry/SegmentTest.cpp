/*
 * Checks straight and curved segments against values derived by hand: evaluation, length, boxes,
 * projection, splitting and edits. Bezier objects are also handled through Line pointers, so
 * split, subline and duplicate are tested for the kind of segment and the parameter range they
 * hand back. Segments cache derived data such as boxes, lengths, derivatives and a lookup table,
 * and several tests edit a segment and read it again to prove that the cache follows. The
 * Gauss-Legendre table is verified on its own as an integration rule. Pointers returned by split,
 * subline and duplicate belong to the caller, hence the unique_ptr wrappers.
 */
#include "core/geometry/Bezier.h"
#include "core/geometry/BezierUtil.h"
#include "core/geometry/Line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GeometryTestUtil.h"

using namespace NQVideoEngine::Core;
using geomtest::near;
using geomtest::Vec2;

namespace {
// A symmetric cubic used by most curve tests. Its height is 30t(1 - t), which peaks at 7.5 for t =
// 0.5, where x is 5; the control points reach 10, so a box built from them would be too tall.
std::unique_ptr<Bezier> arch()
{
    return std::make_unique<Bezier>(0, 0, 0, 10, 10, 10, 10, 0);
}

void expectBox(const RectT<float>& box, float x, float y, float w, float h)
{
    EXPECT_NEAR(box.x, x, 1e-4f);
    EXPECT_NEAR(box.y, y, 1e-4f);
    EXPECT_NEAR(box.width, w, 1e-4f);
    EXPECT_NEAR(box.height, h, 1e-4f);
}
} // namespace

TEST(LineTest, EvaluatesMeasuresAndProjects)
{
    Line line(0, 0, 10, 0);
    EXPECT_TRUE(near(line.get(0.5f), Vec2(5, 0)));
    EXPECT_FLOAT_EQ(line.length(), 10);
    expectBox(line.getBbox(), 0, 0, 10, 0);

    // Both outputs start at -1, a value the call must overwrite, so an output left unset fails the
    // checks.
    float t = -1;
    float d = -1;
    EXPECT_TRUE(near(line.project(Vec2(5, 3), &t, &d), Vec2(5, 0)));
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_FLOAT_EQ(d, 3);

    t = -1;
    // The third argument is the allowed distance: 0.1 is within 1, while the point 3 away is
    // refused.
    EXPECT_TRUE(line.on(Vec2(5, 0.1f), &t, 1));
    EXPECT_NEAR(t, 0.5f, 1e-3f);
    EXPECT_FALSE(line.on(Vec2(5, 3), &t, 1));

    // A zero-length line projects onto its point instead of dividing by zero.
    Line dot(2, 2, 2, 2);
    EXPECT_TRUE(near(dot.project(Vec2(5, 6), &t, &d), Vec2(2, 2)));
    EXPECT_FLOAT_EQ(t, 0);
    // From (2, 2) to (5, 6) is 3 across and 4 up, so the distance is 5.
    EXPECT_FLOAT_EQ(d, 5);
}

TEST(LineTest, TForXFollowsASmoothstepAndFlagsBothSides)
{
    struct Case {
        float x0, x1, x;
        float expected;
    };
    // With u as the fraction of the way along x, the result is 3u^2 - 2u^3: u = 0.25 gives 0.1875
    // - 0.03125 = 0.15625. A line running from 10 to 0 has u = 0.75 at x = 2.5 and gives 0.84375.
    // The flags do not swap with the direction: -1 means left of the segment and 2 means right of
    // it.
    const Case cases[] = {
        {0, 10, 2.5f, 0.15625f}, {0, 10, -1, -1}, {0, 10, 11, 2}, {0, 10, 0, 0}, {0, 10, 10, 1},
        {10, 0, 2.5f, 0.84375f}, {10, 0, -1, -1}, {10, 0, 11, 2}, {10, 0, 10, 0}, {10, 0, 0, 1},
        {4, 4, 4, 0}, // vertical: no division by zero
    };
    for (const Case& c : cases) {
        Line line(c.x0, 0, c.x1, 5);
        EXPECT_FLOAT_EQ(line.getTForX(c.x, 0), c.expected) << c.x0 << ".." << c.x1 << " at " << c.x;
    }
}

TEST(LineTest, SplitsKeepParameterRangesAndEditsMarkTheCacheStale)
{
    Line line(0, 0, 10, 0);
    line.setT1(0.2f);
    line.setT2(0.6f);
    // The split parameter is mapped into the segment's own range: 0.2 + 0.25 * (0.6 - 0.2) = 0.3.
    // Both halves share that value, so the ranges join without a gap.
    std::pair<Line*, Line*> halves = line.split(0.25f);
    std::unique_ptr<Line> left(halves.first);
    std::unique_ptr<Line> right(halves.second);
    EXPECT_TRUE(near(left->lastPoint(), Vec2(2.5f, 0)));
    EXPECT_FLOAT_EQ(left->getT1(), 0.2f);
    EXPECT_FLOAT_EQ(left->getT2(), 0.3f);
    EXPECT_FLOAT_EQ(right->getT1(), 0.3f);
    EXPECT_FLOAT_EQ(right->getT2(), 0.6f);

    // The same mapping at both ends: 0.25 gives 0.3 and 0.75 gives 0.5.
    std::unique_ptr<Line> mid(line.subline(0.25f, 0.75f));
    EXPECT_TRUE(near(mid->startPoint(), Vec2(2.5f, 0)));
    EXPECT_TRUE(near(mid->lastPoint(), Vec2(7.5f, 0)));
    EXPECT_FLOAT_EQ(mid->getT1(), 0.3f);
    EXPECT_FLOAT_EQ(mid->getT2(), 0.5f);

    // A copied line keeps its range, unlike a duplicated Bezier, which starts again at 0..1.
    std::unique_ptr<Line> copy(line.duplicate());
    EXPECT_FLOAT_EQ(copy->getT1(), 0.2f);
    EXPECT_FALSE(copy->isCurveSegment());

    // The edits build on one another. The start goes from (1, 2) to (2, 4) by scaling about the
    // origin, to (-4, 2) by the quarter turn that maps (x, y) to (-y, x), and to (1, 1) by the
    // final shift of 5 and -1. Reading the box and length in between would expose a cache that was
    // not refreshed.
    line.offset(Vec2(1, 2));
    expectBox(line.getBbox(), 1, 2, 10, 0);
    line.scale(2);
    EXPECT_FLOAT_EQ(line.length(), 20);
    line.rotate(Vec2(0, 0), 90);
    EXPECT_TRUE(near(line.startPoint(), Vec2(-4, 2)));
    line.transform(AffineT<float>(1, 0, 5, 0, 1, -1));
    EXPECT_TRUE(near(line.startPoint(), Vec2(1, 1)));
    EXPECT_TRUE(near(line.lastPoint(), Vec2(1, 21)));

    // A straight segment's normal is its evaluated point turned a quarter turn.
    EXPECT_TRUE(near(Line(0, 0, 10, 4).normal(0.5f), Vec2(-2, 5)));
}

TEST(LineTest, BoxesThatOnlyTouchDoNotOverlap)
{
    Line a(0, 0, 10, 10);
    Line touching(10, 10, 20, 20);
    Line crossing(5, 0, 5, 20);
    Bezier curve(9, 9, 15, 5, 20, 20);
    // The two boxes share just the corner (10, 10), so the comparison has to be strict. The
    // vertical line's box has no width, yet it counts because it lies inside the other box. The
    // curve's box begins at x = 9 and reaches into the last unit of the line's box.
    EXPECT_FALSE(a.overlaps(&touching));
    EXPECT_TRUE(a.overlaps(&crossing));
    EXPECT_TRUE(a.overlaps(&curve));
}

TEST(GaussLegendreTest, TableIsTheTwentyFourPointRule)
{
    // Nodes are stored in pairs of opposite sign, beginning next to zero and ending near 1, with
    // the weight at the same index. The spot checks cover the first pair and the last entry.
    ASSERT_EQ(BezierUtil::mTvalueSize, 24);
    EXPECT_NEAR(BezierUtil::mTvalues[0], -0.064056896f, 1e-8f);
    EXPECT_NEAR(BezierUtil::mTvalues[1], 0.064056896f, 1e-8f);
    EXPECT_NEAR(BezierUtil::mCvalues[0], 0.12793820f, 1e-8f);
    EXPECT_NEAR(BezierUtil::mTvalues[23], 0.99518722f, 1e-8f);
    EXPECT_NEAR(BezierUtil::mCvalues[23], 0.012341230f, 1e-8f);
    // The rule integrates every polynomial up to degree 47 exactly: the moments of x^k on [-1, 1].
    for (int k = 0; k <= 46; k += 2) {
        // Even powers must sum to 2 / (k + 1); for k = 0 that is 2, the sum of the weights. Odd
        // powers must cancel between the paired nodes. The loop ends at 46 so that k + 1 reaches
        // 47, the highest degree a 24-point rule integrates exactly.
        double sum = 0;
        double odd = 0;
        for (int i = 0; i < 24; ++i) {
            sum += BezierUtil::mCvalues[i] * std::pow(static_cast<double>(BezierUtil::mTvalues[i]), k);
            odd += BezierUtil::mCvalues[i] * std::pow(static_cast<double>(BezierUtil::mTvalues[i]), k + 1);
        }
        EXPECT_NEAR(sum, 2.0 / (k + 1), 2e-6) << "x^" << k;
        EXPECT_NEAR(odd, 0.0, 1e-6) << "x^" << k + 1;
    }
}

TEST(BezierTest, EvaluationBoxesAndLengths)
{
    // A row holds the control points, the expected point at t = 0.5, the tight box and the length;
    // a length of -1 means it is not checked.
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        Vec2 atHalf;
        float x, y, w, h;
        float length;
    };
    // The negative row catches a box that wrongly starts from the origin. The straight cubic has
    // evenly spaced points, so its derivative is constant and the search for extrema finds no
    // equation to solve.
    const Case cases[] = {
        {"arch", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {5, 7.5f}, 0, 0, 10, 7.5f, -1},
        {"negative", {{-10, -10}, {-10, -5}, {-5, -5}, {-5, -10}}, {-7.5f, -6.25f}, -10, -10, 5, 3.75f, -1},
        {"straight cubic", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {1.5f, 1.5f}, 0, 0, 3, 3, 4.2426407f},
        // The length of this parabola is (5 sqrt(200) + 50 asinh(1)) / 10.
        {"parabola", {{0, 0}, {5, 5}, {10, 0}}, {5, 2.5f}, 0, 0, 10, 2.5f, 11.477965f},
    };
    for (const Case& c : cases) {
        std::vector<Vec2> pts = c.points;
        Bezier b(&pts);
        EXPECT_EQ(b.getOrder(), static_cast<int>(c.points.size()) - 1) << c.name;
        EXPECT_TRUE(b.isCurveSegment());
        EXPECT_TRUE(near(b.compute(0.5f), c.atHalf)) << c.name;
        EXPECT_TRUE(near(b.get(0), c.points.front())) << c.name;
        EXPECT_TRUE(near(b.get(1), c.points.back())) << c.name;
        const RectT<float> box = b.getBbox();
        EXPECT_NEAR(box.x, c.x, 1e-4f) << c.name;
        EXPECT_NEAR(box.y, c.y, 1e-4f) << c.name;
        EXPECT_NEAR(box.width, c.w, 1e-4f) << c.name;
        EXPECT_NEAR(box.height, c.h, 1e-4f) << c.name;
        if (c.length > 0) {
            EXPECT_NEAR(b.length(), c.length, 1e-4f) << c.name;
        }
    }
    // The cubic quarter circle of radius 10; dense numerical integration gives 15.710167.
    Bezier quarter(10, 0, 10, 5.522848f, 5.522848f, 10, 0, 10);
    // A true quarter circle measures about 15.70796, which is outside the tolerance: the expected
    // value is the length of the cubic itself, which bulges slightly.
    EXPECT_NEAR(quarter.length(), 15.710167f, 1e-4f);
}

TEST(BezierTest, DerivativeNormalHullAndExtrema)
{
    std::unique_ptr<Bezier> b = arch();
    const auto& d = b->getDerivativePoints();
    ASSERT_EQ(d.size(), 3u);
    // A level is the differences of the previous points times the degree: 3 * ((0, 10) - (0, 0)) =
    // (0, 30), then 2 * ((30, 0) - (0, 30)) = (60, -60), then a single point (-120, 0).
    EXPECT_TRUE(near(d[0], {{0, 30}, {30, 0}, {0, -30}}));
    EXPECT_TRUE(near(d[1], {{60, -60}, {-60, -60}}));
    EXPECT_TRUE(near(d[2], {{-120, 0}}));
    EXPECT_TRUE(near(b->derivative(0.5f), Vec2(15, 0)));
    EXPECT_TRUE(near(Bezier::derivative(0.5f, b.get()), Vec2(15, 0)));
    // The normal is the derivative turned by a quarter and scaled to length 1: (0, 30) at the
    // start becomes (-1, 0).
    EXPECT_TRUE(near(b->normal(0), Vec2(-1, 0)));
    EXPECT_TRUE(near(b->normal(0.5f), Vec2(0, 1)));

    std::vector<Vec2> h;
    // The hull lists the control points and then the points of the successive interpolation steps:
    // 4 + 3 + 2 + 1 = 10 for a cubic, 3 + 2 + 1 = 6 for a quadratic. The vector is reused for the
    // second call, so old contents have to be replaced.
    b->hull(0.5f, &h);
    EXPECT_EQ(h.size(), 10u);
    Bezier quad(0, 0, 5, 5, 10, 0);
    quad.hull(0.5f, &h);
    EXPECT_TRUE(near(h, {{0, 0}, {5, 5}, {10, 0}, {2.5f, 2.5f}, {7.5f, 2.5f}, {5, 2.5f}}));

    // Extrema per axis; the merged list holds the sorted y parameters only.
    Bezier s(0, 0, 30, 20, -10, 20, 20, 0);
    std::vector<float> xs;
    std::vector<float> ys;
    // The leading 42 must disappear, which shows that the output list is cleared before it is
    // filled.
    std::vector<float> merged{42};
    s.extrema(&xs, &ys, &merged);
    EXPECT_FALSE(xs.empty());
    EXPECT_FALSE(ys.empty());
    std::vector<float> sortedY = ys;
    std::sort(sortedY.begin(), sortedY.end());
    EXPECT_EQ(merged, sortedY);
    for (float t : xs) {
        EXPECT_TRUE(t >= 0 && t <= 1);
    }
}

TEST(BezierTest, SplitAndSublineKeepRanges)
{
    std::unique_ptr<Bezier> b = arch();
    std::pair<Line*, Line*> halves = b->split(0.5f);
    std::unique_ptr<Line> left(halves.first);
    std::unique_ptr<Line> right(halves.second);
    // Repeated midpoints give the halves: (0, 5), (5, 10), (10, 5), then (2.5, 7.5), (7.5, 7.5),
    // then the shared point (5, 7.5).
    EXPECT_TRUE(near(left->getPoints(), {{0, 0}, {0, 5}, {2.5f, 7.5f}, {5, 7.5f}}));
    EXPECT_TRUE(near(right->getPoints(), {{5, 7.5f}, {7.5f, 7.5f}, {10, 5}, {10, 0}}));
    EXPECT_FLOAT_EQ(left->getT1(), 0);
    EXPECT_FLOAT_EQ(left->getT2(), 0.5f);
    EXPECT_FLOAT_EQ(right->getT1(), 0.5f);
    EXPECT_FLOAT_EQ(right->getT2(), 1);
    EXPECT_TRUE(left->isCurveSegment());

    std::unique_ptr<Line> mid(b->subline(0.25f, 0.75f));
    EXPECT_TRUE(near(mid->startPoint(), b->compute(0.25f)));
    EXPECT_TRUE(near(mid->lastPoint(), b->compute(0.75f)));
    EXPECT_FLOAT_EQ(mid->getT1(), 0.25f);
    EXPECT_FLOAT_EQ(mid->getT2(), 0.75f);

    // A duplicate is a fresh curve over 0..1.
    std::unique_ptr<Line> copy(mid->duplicate());
    EXPECT_EQ(copy->getPoints(), mid->getPoints());
    EXPECT_FLOAT_EQ(copy->getT1(), 0);
    EXPECT_FLOAT_EQ(copy->getT2(), 1);
}

TEST(BezierTest, LookUpTableIsReusedUntilTheCountOrTheCurveChanges)
{
    std::unique_ptr<Bezier> b = arch();
    const std::vector<Vec2>* first = &b->getLut(150);
    ASSERT_EQ(first->size(), 151u);
    const Vec2* data = first->data();
    // The same data address means that the second request for 150 steps did not rebuild the table.
    // A table has one point more than its steps, so index 2 of 4 steps is t = 0.5.
    EXPECT_EQ(b->getLut(150).data(), data);
    EXPECT_EQ(b->getLut(151).size(), 152u);
    EXPECT_TRUE(near(b->getLut(4)[2], Vec2(5, 7.5f)));
    b->offset(Vec2(1, 0));
    EXPECT_TRUE(near(b->getLut(4)[2], Vec2(6, 7.5f)));
    EXPECT_EQ(b->getLut(0).size(), 2u); // at least one step
}

TEST(BezierTest, TForXOverTheTable)
{
    Bezier b(0, 0, 0, 50, 50, 100, 100, 100);
    EXPECT_FLOAT_EQ(b.getTForX(0, 200), 0);
    EXPECT_FLOAT_EQ(b.getTForX(100, 200), 1);
    EXPECT_FLOAT_EQ(b.getTForX(-5, 200), -1);
    EXPECT_FLOAT_EQ(b.getTForX(105, 200), 2);
    // With 200 steps x advances by up to about 0.75 per step near the end, so a tolerance of 0.3
    // asks for better than one step of accuracy.
    for (float x : {10.0f, 50.0f, 90.0f}) {
        const float t = b.getTForX(x, 200);
        EXPECT_NEAR(b.compute(t).x, x, 0.3f) << x;
    }
    // A curve that doubles back: beyond its turning point every piece lies left of x.
    Bezier back(0, 0, 100, 0, 100, 10, 0, 10);
    // The control points reach 100, but x is 300t(1 - t) and peaks at 75, so 90 is right of the
    // whole curve and gives the flag 2.
    EXPECT_FLOAT_EQ(back.getTForX(90, 100), 2);
    EXPECT_FLOAT_EQ(back.getTForX(-1, 100), -1);
}

TEST(BezierTest, OnAndProjectUseTheTable)
{
    std::unique_ptr<Bezier> b = arch();
    float t = -1;
    float d = -1;
    const Vec2 onCurve = b->compute(0.3f);
    EXPECT_TRUE(near(b->project(onCurve, &t, &d), onCurve, 1e-3f));
    EXPECT_NEAR(t, 0.3f, 1e-3f);
    EXPECT_NEAR(d, 0, 1e-3f);
    // The nearest point is the top of the arch at (5, 7.5), 2.5 below the query.
    b->project(Vec2(5, 10), &t, &d);
    EXPECT_NEAR(t, 0.5f, 1e-3f);
    EXPECT_NEAR(d, 2.5f, 1e-3f);
    // A point behind the start projects onto the start itself, with distance 5 from the 3-4-5
    // triangle.
    b->project(Vec2(-3, -4), &t, &d);
    EXPECT_FLOAT_EQ(t, 0);
    EXPECT_FLOAT_EQ(d, 5);

    t = -1;
    EXPECT_TRUE(b->on(b->compute(0.5f), &t, 0.15f));
    EXPECT_NEAR(t, 75.0f / 151.0f, 1e-4f);
    t = -1;
    // A miss must leave the output parameter as it was, here -1.
    EXPECT_FALSE(b->on(Vec2(5, 0), &t, 0.5f));
    EXPECT_FLOAT_EQ(t, -1);
}

TEST(BezierTest, EditsRecomputeTheCacheAndNoOpEditsKeepIt)
{
    std::unique_ptr<Bezier> b = arch();
    const std::vector<Vec2> points = b->getPoints();
    const float length = b->length();
    const auto derivatives = b->getDerivativePoints();
    // An edit that changes nothing must leave the points exactly equal, not just close: rotating
    // about (3, 3) by zero degrees may not add rounding errors.
    b->offset(Vec2(0, 0));
    b->rotate(Vec2(3, 3), 0);
    b->scale(1);
    EXPECT_EQ(b->getPoints(), points);
    EXPECT_EQ(b->getDerivativePoints(), derivatives);
    EXPECT_FLOAT_EQ(b->length(), length);
    expectBox(b->getBbox(), 0, 0, 10, 7.5f);
    EXPECT_TRUE(near(b->normal(0.5f), Vec2(0, 1)));

    // The box is followed by hand through the chain: shifted to (1, 2), doubled to (2, 4, 20, 15),
    // then turned so that y from 4 to 19 becomes x from -19 to -4, and finally moved to the
    // origin.
    b->offset(Vec2(1, 2));
    expectBox(b->getBbox(), 1, 2, 10, 7.5f);
    b->scale(2);
    expectBox(b->getBbox(), 2, 4, 20, 15);
    EXPECT_NEAR(b->length(), 2 * length, 1e-3f);
    b->rotate(Vec2(0, 0), 90);
    expectBox(b->getBbox(), -19, 2, 15, 20);
    b->transform(AffineT<float>(1, 0, 19, 0, 1, -2));
    expectBox(b->getBbox(), 0, 0, 15, 20);
    // The first derivative point (0, 30) is doubled and turned to (-60, 0); the shifts do not
    // affect it.
    EXPECT_TRUE(near(b->getDerivativePoints()[0][0], Vec2(-60, 0), 1e-3f));
}

TEST(BezierTest, PointListsOfOtherSizesMakeValidCurves)
{
    // Two points are raised to order 2 and still describe the straight stretch of length 4. Points
    // past the fourth are ignored, so (99, 99) has no effect, and an empty list gives a curve of
    // length 0.
    std::vector<Vec2> two{{0, 0}, {4, 0}};
    Bezier straight(&two);
    EXPECT_EQ(straight.getOrder(), 2);
    EXPECT_FLOAT_EQ(straight.length(), 4);
    std::vector<Vec2> five{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {99, 99}};
    Bezier cubic(&five);
    EXPECT_EQ(cubic.getOrder(), 3);
    EXPECT_TRUE(near(cubic.lastPoint(), Vec2(10, 0)));
    std::vector<Vec2> none;
    Bezier empty(&none);
    EXPECT_FLOAT_EQ(empty.length(), 0);
}
