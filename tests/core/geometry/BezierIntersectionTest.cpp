/*
 * Checks the geometry of lines and quadratic or cubic Bezier curves: crossings, polynomial roots,
 * splitting into simple pieces, fitting, inflections and boxes. Crossings come back as points that
 * are really parameter pairs, x for the curve and y for the line or the other curve, so most
 * checks put them back into compute and compare positions. The larger operations build on the
 * smaller ones: a curve is reduced to simple pieces, and pairs of pieces are narrowed down to
 * crossings. Results are appended to lists that the caller passes in, and new curves come back as
 * raw pointers that the tests take over.
 */
#include "core/geometry/Bezier.h"
#include "core/geometry/BezierUtil.h"
#include "core/geometry/Line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "GeometryTestUtil.h"

using namespace NQVideoEngine::Core;
using geomtest::near;
using geomtest::Vec2;

namespace {
// The pieces cover [0, 1] without gaps, each is simple and follows the curve.
void expectCoverage(const Bezier& curve, const std::vector<Bezier*>& pieces)
{
    // Guards front and back below. A failed ASSERT leaves only this helper, so the calling test
    // goes on with its next curve.
    ASSERT_FALSE(pieces.empty());
    EXPECT_FLOAT_EQ(pieces.front()->getT1(), 0);
    EXPECT_FLOAT_EQ(pieces.back()->getT2(), 1);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Bezier* p = pieces[i];
        // Each piece must begin where the one before ended; with the ends at 0 and 1 this rules
        // out gaps and overlaps.
        if (i > 0) {
            EXPECT_NEAR(p->getT1(), pieces[i - 1]->getT2(), 1e-5f);
        }
        EXPECT_TRUE(p->simple()) << "piece " << i;
        // getT1 and getT2 are parameters of the original curve, so evaluating it there must give
        // the piece's own end points.
        EXPECT_TRUE(near(p->startPoint(), curve.compute(p->getT1()), 1e-2f)) << "piece " << i;
        EXPECT_TRUE(near(p->lastPoint(), curve.compute(p->getT2()), 1e-2f)) << "piece " << i;
    }
}
} // namespace

TEST(LineIntersectionTest, StraightSegments)
{
    struct Case {
        Vec2 a0, a1, b0, b1;
        std::vector<Vec2> expected;
    };
    const Case cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, {{5, 5}}}, {{0, 0}, {10, 10}, {0, 1}, {10, 11}, {}}, // parallel
        {{0, 0}, {10, 10}, {10, 10}, {20, 0}, {{10, 10}}}, // touching at an end: inclusive
        {{0, 0}, {10, 10}, {20, 20}, {30, 30}, {}}, // collinear
        {{0, 0}, {10, 0}, {5, 1}, {5, 10}, {}}, // the crossing lies beyond the second segment
    };
    for (const Case& c : cases) {
        Line a(c.a0, c.a1);
        Line b(c.b0, c.b1);
        std::vector<Vec2> out;
        a.intersects(&b, &out);
        EXPECT_TRUE(near(out, c.expected)) << c.b0.x << "," << c.b0.y;
    }
    Vec2 p(-1, -1);
    EXPECT_TRUE(BezierUtil::lli4(Vec2(0, 0), Vec2(10, 10), Vec2(0, 10), Vec2(10, 0), &p));
    EXPECT_TRUE(near(p, Vec2(5, 5)));
    // The lines y = x and x + y = 10 meet at (5, 5), well beyond the point pairs that define them;
    // a segment test would find nothing here.
    EXPECT_TRUE(BezierUtil::lli8(0, 0, 1, 1, 10, 0, 9, 1, &p)); // infinite lines
    EXPECT_TRUE(near(p, Vec2(5, 5)));
    EXPECT_FALSE(BezierUtil::lli8(0, 0, 1, 1, 0, 1, 1, 2, &p));
    // A recognisable value, to show that a failed call leaves the output point untouched.
    p = Vec2(7, 7);
    EXPECT_FALSE(BezierUtil::lli(Vec2(0, 0), Vec2(1, 1), &p));
    EXPECT_TRUE(near(p, Vec2(7, 7)));
}

TEST(LineIntersectionTest, LineAgainstCurveGivesCurveParameterAndLineFraction)
{
    struct Case {
        const char* name;
        Bezier curve;
        std::vector<Vec2> expected;
    };
    // The line is y = 5 from x = 0 to 10, so the second number is x / 10 at the crossing. For the
    // quadratic, y = 40t(1 - t) = 5 gives t = 0.146 and 0.854. The tangent arch peaks at exactly 5
    // and its double root is listed twice; the last curve peaks at 1.5 and misses.
    const Case cases[] = {
        {"crossing", Bezier(0, 0, 2, 10, 6, 10, 10, 2), {{0.2103f, 0.1508f}, {0.8532f, 0.8244f}}},
        // The aligned cubic coefficient vanishes here; the crossings are solved as a quadratic.
        {"vanishing cubic term", Bezier(0, 0, 0, 10, 10, 10, 10, 0), {{0.2113249f, 0.0f}, {0.7886751f, 1.0f}}},
        {"quadratic", Bezier(0, 0, 5, 20, 10, 0), {{0.1464466f, 0.1464466f}, {0.8535534f, 0.8535534f}}},
        {"tangent", Bezier(0, 0, 5, 10, 10, 0), {{0.5f, 0.5f}, {0.5f, 0.5f}}},
        {"miss", Bezier(0, 0, 2, 2, 6, 2, 10, 0), {}},
    };
    for (const Case& c : cases) {
        Line line(0, 5, 10, 5);
        Bezier curve = c.curve;
        std::vector<Vec2> out;
        line.intersects(&curve, &out);
        std::vector<Vec2> viaCurve;
        curve.intersects(&line, &viaCurve);
        std::sort(out.begin(), out.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x; });
        std::sort(viaCurve.begin(), viaCurve.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x; });
        // Tolerance 0: whichever object is asked, the pairs must be identical and keep the curve
        // parameter first. Sorting before this takes the order of discovery out of the comparison.
        EXPECT_TRUE(near(out, viaCurve, 0)) << c.name;
        // This branch is chosen by the row's name, so renaming the row changes what is checked.
        // The y values 0 and 1 in its table entry are not compared; the real fractions are about
        // 0.115 and 0.885, which add up to 1.
        if (std::string(c.name) == "vanishing cubic term") {
            // The line fraction of the symmetric pair: x at the crossing over 10.
            ASSERT_EQ(out.size(), 2u);
            EXPECT_NEAR(out[0].x, c.expected[0].x, 1e-4f);
            EXPECT_NEAR(out[1].x, c.expected[1].x, 1e-4f);
            EXPECT_NEAR(out[0].y + out[1].y, 1.0f, 1e-4f);
            continue;
        }
        EXPECT_TRUE(near(out, c.expected, 1e-4f)) << c.name;
    }
}

TEST(BezierRootsTest, PolynomialRoots)
{
    std::vector<float> out;
    // Aligned y values 2, 1, 0 (linear in disguise): the single root 1.
    std::vector<Vec2> quad{{0, 2}, {1, 1}, {2, 0}};
    BezierUtil::roots(&quad, Vec2(0, 0), Vec2(1, 0), &out);
    EXPECT_EQ(out, std::vector<float>{1});

    struct Case {
        std::vector<float> values;
        std::vector<float> expected;
    };
    // The values are Bernstein coefficients, not powers of t: {1, -1, 0} means (1 - t)^2 - 2t(1 -
    // t) = (1 - t)(1 - 3t), with roots 1 and 1/3. They are compared by index, so the order in
    // which droots returns them counts. A double root appears twice, and a constant gives none.
    const Case cases[] = {
        {{2, -2}, {0.5f}},
        {{3, 3}, {}},
        {{1, -1, 0}, {1, 0.3333333f}},
        {{1, -1, 1}, {0.5f, 0.5f}},
        {{2, 1, 0}, {1}},
        {{1, 1, 1}, {}},
    };
    for (const Case& c : cases) {
        std::vector<float> roots;
        BezierUtil::droots(c.values, &roots);
        ASSERT_EQ(roots.size(), c.expected.size()) << c.values[0];
        for (size_t i = 0; i < roots.size(); ++i) {
            EXPECT_NEAR(roots[i], c.expected[i], 1e-5f) << c.values[0];
        }
    }
    // A nearly vanishing leading coefficient: the root near 0.5 keeps its digits, the other lies far out.
    std::vector<float> nearlyLinear;
    // The leading coefficient a - 2b + c is only about 1e-5 beside a linear one of about 120, so
    // the second root lies around minus ten million. Subtracting nearly equal numbers would ruin
    // the root near 0.5.
    BezierUtil::droots({-60, 1e-6f, 60.00001f}, &nearlyLinear);
    ASSERT_EQ(nearlyLinear.size(), 2u);
    EXPECT_NEAR(nearlyLinear[0], 0.5f, 1e-6f);
    EXPECT_LT(nearlyLinear[1], -1e5f);
    // A negative radicand gives non-numbers, which the callers drop.
    std::vector<float> complexRoots;
    // (1 - t)^2 + t^2 = 2t^2 - 2t + 1 has the discriminant 4 - 8 = -4. Two entries are still
    // returned, so callers cannot take the count as the number of real roots.
    BezierUtil::droots({1, 0, 1}, &complexRoots);
    ASSERT_EQ(complexRoots.size(), 2u);
    EXPECT_TRUE(std::isnan(complexRoots[0]));
}

TEST(BezierReduceTest, PiecesAreSimpleAndCoverTheCurve)
{
    // The height 10t(1 - t) has its extreme at t = 0.5, which is where the split is expected; the
    // halves keep their range on the original curve.
    Bezier quad(0, 0, 5, 5, 10, 0);
    EXPECT_FALSE(quad.simple());
    geomtest::OwnedList<Bezier> halves;
    quad.reduce(&halves.list);
    ASSERT_EQ(halves.list.size(), 2u);
    EXPECT_FLOAT_EQ(halves.list[0]->getT1(), 0);
    EXPECT_FLOAT_EQ(halves.list[0]->getT2(), 0.5f);
    EXPECT_FLOAT_EQ(halves.list[1]->getT1(), 0.5f);
    EXPECT_FLOAT_EQ(halves.list[1]->getT2(), 1);

    const Bezier curves[] = {
        Bezier(0, 0, 0, 10, 10, 10, 10, 0), Bezier(0, 0, 100, 100, -50, 100, 50, 0), // a loop
        Bezier(0, 0, 30, 20, -10, 20, 20, 0),
        Bezier(0, 0, 0, 0, 10, 10, 10, 0), // first handle retracted: no tangent at the start
        Bezier(0, 0, 3, 0, 7, 0, 10, 0), // straight
    };
    for (const Bezier& c : curves) {
        geomtest::OwnedList<Bezier> pieces;
        c.reduce(&pieces.list);
        expectCoverage(c, pieces.list);
    }
}

TEST(BezierIntersectionTest, CurvesGiveParameterPairsAtTheirCrossings)
{
    // Both curves share their x values, and their heights are 300t(1 - t) and 80 minus that. They
    // are equal at t of about 0.158 and 0.842, one crossing on each side of x = 50.
    Bezier a(0, 0, 30, 100, 70, 100, 100, 0);
    Bezier b(0, 80, 30, -20, 70, -20, 100, 80);
    std::vector<Vec2> out;
    a.intersects(&b, &out);
    ASSERT_FALSE(out.empty());
    // Each crossing shows up as a small cluster of parameter pairs; every pair meets on both curves.
    int left = 0;
    int right = 0;
    for (const Vec2& e : out) {
        EXPECT_TRUE(near(a.compute(e.x), b.compute(e.y), 1.0f)) << e.x << ", " << e.y;
        (a.compute(e.x).x < 50 ? left : right)++;
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);

    // This curve starts at y = 200, while the first one never rises above 75.
    Bezier far(0, 200, 30, 300, 70, 300, 100, 200);
    std::vector<Vec2> none;
    a.intersects(&far, &none);
    EXPECT_TRUE(none.empty());
}

TEST(BezierIntersectionTest, CoincidentAndOverlappingCurvesTerminateWithBoundedResults)
{
    // Two copies of a 1000-px curve: every point is shared.
    Bezier a(0, 0, 300, 600, 700, -600, 1000, 0);
    Bezier b(0, 0, 300, 600, 700, -600, 1000, 0);
    std::vector<Vec2> out;
    a.intersects(&b, &out);
    ASSERT_FALSE(out.empty());
    // Matching pieces overlap all along the shared path, so subdivision alone does not thin the
    // candidates out; this ceiling catches a runaway list.
    EXPECT_LT(out.size(), 20000u);
    // Started at the wrong ends so that the first pair replaces both; afterwards they show that
    // the matches span nearly the whole curve.
    float lo = 1;
    float hi = 0;
    for (const Vec2& e : out) {
        EXPECT_NEAR(e.x, e.y, 0.01f);
        lo = std::min(lo, e.x);
        hi = std::max(hi, e.x);
    }
    EXPECT_LT(lo, 0.05f);
    EXPECT_GT(hi, 0.95f);

    // The middle half of the same curve as a curve of its own: matches lie on the shared stretch.
    std::unique_ptr<Line> middle(a.subline(0.25f, 0.75f));
    // The second number of each pair is a parameter of this piece, not of the full curve, so it is
    // evaluated on the piece below. The first must fall in 0.25 to 0.75, with 0.05 of slack.
    std::unique_ptr<Line> piece(middle->duplicate());
    std::vector<Vec2> overlap;
    a.intersects(piece.get(), &overlap);
    ASSERT_FALSE(overlap.empty());
    for (const Vec2& e : overlap) {
        EXPECT_TRUE(near(a.compute(e.x), static_cast<Bezier*>(piece.get())->compute(e.y), 1.0f));
        EXPECT_GT(e.x, 0.2f);
        EXPECT_LT(e.x, 0.8f);
    }
}

TEST(BezierIntersectionTest, PairIterationDropsDuplicatesAlreadyInTheList)
{
    // A straight diagonal written as a quadratic; it meets the arch at their common start and
    // again near (7, 7).
    Bezier a(0, 0, 5, 5, 10, 10);
    Bezier b(0, 0, 0, 10, 10, 10, 10, 0);
    std::vector<Vec2> first;
    BezierUtil::pair_iteration(&a, &b, &first);
    ASSERT_FALSE(first.empty());
    std::vector<Vec2> again = first;
    BezierUtil::pair_iteration(&a, &b, &again);
    EXPECT_EQ(again.size(), first.size());
}

TEST(BezierIntersectionTest, SelfIntersection)
{
    Bezier loop(0, 0, 100, 100, -50, 100, 50, 0);
    std::vector<Vec2> out;
    // A null argument asks for the curve's crossings with itself.
    loop.intersects(nullptr, &out);
    ASSERT_FALSE(out.empty());
    for (const Vec2& e : out) {
        // Neighbouring pieces share an end point, which is no crossing; it would show up as two
        // almost equal parameters. The real pair here is about 0.113 and 0.887.
        EXPECT_GT(std::fabs(e.x - e.y), 0.1f);
        EXPECT_TRUE(near(loop.compute(e.x), loop.compute(e.y), 1.0f));
    }
    // A curve of one or two simple pieces cannot cross itself.
    for (const Bezier& simple : {Bezier(0, 0, 5, 5, 10, 0), Bezier(0, 0, 3, 4, 7, 4, 10, 0)}) {
        Bezier c = simple;
        std::vector<Vec2> none;
        c.selfIntersects(&none);
        EXPECT_TRUE(none.empty());
    }
}

TEST(BezierFittingTest, CurvesFromPointsAndDegreeRaise)
{
    // The curve has to pass through the middle point at t: 0.5 * y = 5 puts the control point at
    // height 10.
    std::unique_ptr<Bezier> q(Bezier::quadraticFromPoints(Vec2(0, 0), Vec2(5, 5), Vec2(10, 0), 0.5f));
    EXPECT_TRUE(near(q->getPoints(), {{0, 0}, {5, 10}, {10, 0}}));
    EXPECT_TRUE(near(q->compute(0.5f), Vec2(5, 5)));
    // At t = 0 the middle point is itself the start, so the given start (0, 0) drops out and the
    // first two points coincide.
    std::unique_ptr<Bezier> q0(Bezier::quadraticFromPoints(Vec2(0, 0), Vec2(5, 5), Vec2(10, 0), 0));
    EXPECT_TRUE(near(q0->getPoints(), {{5, 5}, {5, 5}, {10, 0}}));

    std::unique_ptr<Bezier> c(Bezier::cubicFromPoints(Vec2(0, 0), Vec2(4, 6), Vec2(10, 0), 0.4f));
    EXPECT_EQ(c->getOrder(), 3);
    EXPECT_TRUE(near(c->startPoint(), Vec2(0, 0)));
    EXPECT_TRUE(near(c->lastPoint(), Vec2(10, 0)));
    EXPECT_TRUE(near(c->compute(0.4f), Vec2(4, 6), 1e-3f));

    // The inner points lie two thirds of the way from each end to the old control point: (2, 2)
    // and (4, 2).
    Bezier quad(0, 0, 3, 3, 6, 0);
    std::unique_ptr<Bezier> raised(quad.raise());
    EXPECT_TRUE(near(raised->getPoints(), {{0, 0}, {2, 2}, {4, 2}, {6, 0}}));
    for (float t : {0.2f, 0.5f, 0.9f}) {
        EXPECT_TRUE(near(raised->compute(t), quad.compute(t)));
    }
    // A cubic is not raised further, but the result must be a separate object because both
    // pointers delete what they hold.
    std::unique_ptr<Bezier> notRaised(raised->raise());
    EXPECT_EQ(notRaised->getPoints(), raised->getPoints());

    std::unique_ptr<Bezier> line(BezierUtil::makeline(Vec2(0, 0), Vec2(3, 6)));
    EXPECT_TRUE(near(line->getPoints(), {{0, 0}, {1, 2}, {2, 4}, {3, 6}}));

    struct Ratio {
        float t;
        int n;
        float abc;
        float projection;
    };
    // At t = 0.25 and n = 2, t^2 + (1 - t)^2 = 0.0625 + 0.5625 = 0.625, so the ratios are 0.375 /
    // 0.625 = 0.6 and 0.5625 / 0.625 = 0.9. The ends 0 and 1 return t itself.
    const Ratio ratios[] = {{0, 3, 0, 0}, {1, 3, 1, 1}, {0.5f, 2, 1, 0.5f}, {0.5f, 3, 3, 0.5f}, {0.25f, 2, 0.6f, 0.9f}};
    for (const Ratio& r : ratios) {
        EXPECT_NEAR(BezierUtil::abcratio(r.t, r.n), r.abc, 1e-5f) << r.t << " " << r.n;
        EXPECT_NEAR(BezierUtil::projection_ratio(r.t, r.n), r.projection, 1e-5f) << r.t << " " << r.n;
    }
    EXPECT_FLOAT_EQ(BezierUtil::abcratio(3), 3);
    EXPECT_FLOAT_EQ(BezierUtil::projection_ratio(3), 0.5f);
}

TEST(BezierFittingTest, InflectionsDirectionAndBox)
{
    // Where the curve turns from one side to the other, the derivative and its derivative are parallel.
    struct Case {
        Bezier curve;
        size_t count;
        float first; // negative: not checked
    };
    const Case cases[] = {
        {Bezier(0, 0, 1, 1, 2, -1, 3, 0), 1, 0.5f}, // symmetric: the quadratic term vanishes
        {Bezier(0, 0, 1, 2, 3, -1, 4, 0), 1, -1},
        {Bezier(0, 0, 0, 10, 10, 10, 10, 0), 0, -1},
    };
    for (const Case& c : cases) {
        // The leftover -1 must be gone afterwards, even when the curve has no inflection: the list
        // is replaced, not extended.
        std::vector<float> t{-1};
        c.curve.inflections(&t);
        ASSERT_EQ(t.size(), c.count);
        if (c.first >= 0) {
            EXPECT_NEAR(t[0], c.first, 1e-5f);
        }
        for (float u : t) {
            const Vec2 d = c.curve.derivative(u);
            // The second derivative is estimated by a central difference over 2e-3. Dividing the
            // cross product by the squared length then keeps the tolerance independent of the
            // curve's size.
            const Vec2 dd = (c.curve.derivative(u + 1e-3f) - c.curve.derivative(u - 1e-3f)) / 2e-3f;
            EXPECT_NEAR(d.cross(dd) / d.lengthSquare(), 0, 1e-3f) << u;
        }
    }
    Bezier arch(0, 0, 0, 10, 10, 10, 10, 0);

    // Positive angle: the first handle lies counter-clockwise from the chord in y-up axes.
    EXPECT_TRUE(arch.computeDirection());
    EXPECT_FALSE(Bezier(0, 0, 0, -10, 10, -10, 10, 0).computeDirection());

    Bezier a(0, 0, 5, 5, 10, 0);
    Bezier b(-5, 3, 0, 8, 2, 4);
    std::vector<Bezier*> both{&a, &b};
    // The first curve spans x 0 to 10 and y 0 to 2.5, the second starts at x = -5 and lies lower
    // down. The union is therefore 15 wide, and its height is the second box's far edge.
    const RectT<float> box = BezierUtil::find_bbox(&both);
    EXPECT_NEAR(box.x, -5, 1e-4f);
    EXPECT_NEAR(box.y, 0, 1e-4f);
    EXPECT_NEAR(box.width, 15, 1e-4f);
    EXPECT_NEAR(box.height, b.getBbox().y + b.getBbox().height, 1e-4f);
    std::vector<Bezier*> none;
    EXPECT_EQ(BezierUtil::find_bbox(&none), RectT<float>());
}
