/*
 * Checks how the trim effector cuts flattened outlines, and how effectors manage their path list,
 * copying and creation by name. Most tests set constant start, end, offset and type values, add
 * paths, run one evaluation and compare the outlines left in the path caches. The effector changes
 * those caches in place, so paths have to be prepared before each run. Tests that write cache
 * points by hand therefore spell out the steps instead of using evaluate().
 */
#include "ShapeTestUtil.h"

#include <cmath>

#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "shapes/PLRepeatEffector.h"
#include "shapes/PLTrimEffector.h"

using namespace shapetest;

namespace {

using Outlines = std::vector<std::pair<bool, std::vector<P>>>;

// A closed square of side 10 from the origin, clockwise on screen: length 40 with the closing side.
std::shared_ptr<PLPath> square()
{
    return polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
}

void set(const std::shared_ptr<KeyframeStream>& stream, double value)
{
    stream->setDefaultValue(PropertyValue(value));
}

// Start and end are percentages of length and offset is in degrees, 360 being one full length.
// Type 1 trims each path by its own length; type 2 treats all paths as one continuous length.
std::shared_ptr<PLTrimEffector> trim(double start, double end, double offset, int type = 1)
{
    auto t = std::make_shared<PLTrimEffector>();
    set(t->startStream(), start);
    set(t->endStream(), end);
    set(t->offsetStream(), offset);
    set(t->typeStream(), type);
    return t;
}

// One group evaluation: the paths, then the effector.
void evaluate(PLEffector& effector, double seconds = 0)
{
    // Paths come first: this renews the outlines that an earlier applyEffect() has cut, so trims
    // do not pile up from one evaluation to the next.
    for (const std::shared_ptr<PLPath>& path : effector.paths()) {
        path->prepareForTime(at(seconds), 1.0f);
    }
    effector.prepareForTime(at(seconds));
    effector.applyEffect();
}

} // namespace

TEST(PLTrimEffectorTest, SimultaneousTrimTable)
{
    struct Case {
        const char* what;
        double start, end, offset;
        Outlines expected;
    };
    // A full trim keeps the outline closed, with its first point not repeated at the end; the
    // partial trims below give open outlines.
    const std::vector<P> whole{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<P> middle{{10, 0}, {10, 10}, {0, 10}};
    // Offset adds offset / 360 to both ends. For 60 to 100 with offset 180 the range is 110 to
    // 150, which wraps to 10 to 50 percent, or distances 4 to 20 of 40: from (4, 0) past (10, 0)
    // to (10, 10). For 50 to 100 with offset 90 it is 75 to 125, which crosses the start point and
    // yields two open outlines, 30 to 40 and then 0 to 10.
    const Case cases[] = {
        {"0 to 100", 0, 100, 0, {{true, whole}}},
        {"offset 360 is a whole turn", 0, 100, 360, {{true, whole}}},
        {"start equals end", 50, 50, 0, {}},
        {"25 to 75", 25, 75, 0, {{false, middle}}},
        {"75 to 25 swaps", 75, 25, 0, {{false, middle}}},
        {"0 to 50 offset 90", 0, 50, 90, {{false, middle}}},
        {"60 to 100 offset 180", 60, 100, 180, {{false, {{4, 0}, {10, 0}, {10, 10}}}}},
        {"across the start", 50, 100, 90, {{false, {{0, 10}, {0, 0}}}, {false, {{0, 0}, {10, 0}}}}},
        {"offset -90 is 270", 0, 50, -90, {{false, {{0, 10}, {0, 0}}}, {false, {{0, 0}, {10, 0}}}}},
        {"offset 270", 0, 50, 270, {{false, {{0, 10}, {0, 0}}}, {false, {{0, 0}, {10, 0}}}}},
        {"offset 45", 0, 25, 45, {{false, {{5, 0}, {10, 0}, {10, 5}}}}},
        {"start below 0 and end above 100 clamp", -20, 150, 0, {{true, whole}}},
        {"not a number reads 0", NAN, 25, 0, {{false, {{0, 0}, {10, 0}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<PLTrimEffector> t = trim(c.start, c.end, c.offset);
        t->addPath(square(), -1);
        evaluate(*t);
        const Outlines got = outlines(*t->paths()[0]);
        // Stops the test before the loop below can index beyond the expected outlines; it also
        // covers the empty result when start equals end.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, c.expected[i].first) << "outline " << i;
            expectPoints(got[i].second, c.expected[i].second);
        }
    }
}

TEST(PLTrimEffectorTest, IndividualTrimRunsOverAllOutlinesInOrder)
{
    auto line = [](double y) { return polyline({{0, y}, {10, y}}, false); };
    struct Case {
        const char* what;
        double start, end;
        std::vector<std::vector<std::vector<P>>> expected;
    };
    // Three lines of length 10 make a total of 30. From 25 to 50 percent is distance 7.5 to 15:
    // the last 2.5 of the first line, the first 5 of the second and nothing of the third. An empty
    // entry means the path is left with no outline at all.
    const Case cases[] = {
        {"first half", 0, 50, {{{{0, 0}, {10, 0}}}, {{{0, 1}, {5, 1}}}, {}}},
        {"across two", 25, 50, {{{{7.5, 0}, {10, 0}}}, {{{0, 1}, {5, 1}}}, {}}},
        {"second half", 50, 100, {{}, {{{5, 1}, {10, 1}}}, {{{0, 2}, {10, 2}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<PLTrimEffector> t = trim(c.start, c.end, 0, 2);
        // The order of this list is the order in which the lengths are joined, so swapping lines
        // would change the expected cuts.
        t->setPaths({line(0), line(1), line(2)});
        evaluate(*t);
        for (size_t k = 0; k < 3; ++k) {
            const Outlines got = outlines(*t->paths()[k]);
            ASSERT_EQ(got.size(), c.expected[k].size()) << "path " << k;
            for (size_t i = 0; i < got.size(); ++i) {
                expectPoints(got[i].second, c.expected[k][i], 1e-3);
            }
        }
    }
}

TEST(PLTrimEffectorTest, ZeroLengthAndShortOutlinesGiveNoNumbersThatAreNot)
{
    // Individual mode divides by each outline's length; outlines of no length must not poison the result.
    for (int type : {1, 2}) {
        // Offset 45 adds 12.5 percent, so the ranges run from 22.5 to 42.5, 72.5 and 112.5; the
        // last one passes the end and has to wrap.
        for (double end : {30.0, 60.0, 100.0}) {
            // Packs both loop values into one number: 2060 in a failure message means type 2 with
            // end 60.
            SCOPED_TRACE(type * 1000 + end);
            std::shared_ptr<PLTrimEffector> t = trim(10, end, 45, type);
            std::shared_ptr<PLPath> a = polyline({{0, 0}, {10, 0}}, false);
            std::shared_ptr<PLPath> zero = std::make_shared<PLPath>();
            zero->moveTo({3, 3});
            zero->lineTo({3, 3});
            zero->lineTo({3, 3});
            t->setPaths({zero, a});
            for (const auto& p : t->paths()) {
                p->prepareForTime(at(0), 1.0f);
            }
            // An outline of equal points, as an effector before this one could leave it.
            zero->pathCaches()[0]->points = {{3, 3}, {3, 3}, {3, 3}};
            // Called directly because evaluate() would prepare the paths again after the points
            // were set by hand.
            t->prepareForTime(at(0));
            t->applyEffect();
            for (const auto& p : t->paths()) {
                for (const auto& c : p->pathCaches()) {
                    for (const P& q : c->points) {
                        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
                    }
                }
            }
        }
    }
    // Here the only outline has no length, so in type 2 the total over all paths is zero too,
    // unlike above where the second path adds 10.
    std::shared_ptr<PLTrimEffector> all = trim(10, 60, 0, 2);
    std::shared_ptr<PLPath> only = std::make_shared<PLPath>();
    only->prepareForTime(at(0), 1.0f);
    only->pathCaches()[0]->points = {{1, 1}, {1, 1}};
    all->addPath(only, 0);
    all->prepareForTime(at(0));
    all->applyEffect();
    for (const auto& c : only->pathCaches()) {
        for (const P& q : c->points) {
            EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
        }
    }

    // An outline of fewer than two points is left empty and open by a cut.
    std::shared_ptr<PLTrimEffector> t = trim(10, 60, 0, 1);
    // Starts from a closed square, so the closed flag checked below must have been cleared by the
    // cut and was not merely false from the beginning.
    std::shared_ptr<PLPath> single = square();
    single->pathCaches()[0]->points = {{1, 1}};
    t->addPath(single, 0);
    t->prepareForTime(at(0));
    t->applyEffect();
    // The cache entry itself stays in the list, in contrast to the table case where start equals
    // end and no outline remains.
    ASSERT_EQ(single->pathCaches().size(), 1u);
    EXPECT_TRUE(single->pathCaches()[0]->points.empty());
    EXPECT_FALSE(single->pathCaches()[0]->closed);
}

TEST(PLTrimEffectorTest, ConsecutiveEvaluationsGiveTheSameOutlines)
{
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        // In type 1 this is the wrapping range 75 to 125 percent, so the square is split into two
        // outlines on every evaluation.
        std::shared_ptr<PLTrimEffector> t = trim(50, 100, 90, type);
        t->setPaths({square(), polyline({{0, 20}, {30, 20}}, false)});
        evaluate(*t);
        const Outlines first0 = outlines(*t->paths()[0]);
        const Outlines first1 = outlines(*t->paths()[1]);
        // Guards the comparisons below, which would also hold if each evaluation produced nothing.
        ASSERT_FALSE(first0.empty());
        // The streams hold only default values, so moving the time on by 1/30 second per frame
        // must not alter the cut. A difference would mean state carried over from the previous
        // evaluation.
        for (int frame = 1; frame < 4; ++frame) {
            evaluate(*t, frame / 30.0);
            EXPECT_EQ(outlines(*t->paths()[0]), first0) << "frame " << frame;
            EXPECT_EQ(outlines(*t->paths()[1]), first1) << "frame " << frame;
        }
    }
}

TEST(PLEffectorTest, PathListAndFactory)
{
    PLTrimEffector t;
    std::shared_ptr<PLPath> a = PLPath::emptyPath();
    std::shared_ptr<PLPath> b = PLPath::emptyPath();
    std::shared_ptr<PLPath> c = PLPath::emptyPath();
    // Index 5 is past the end of the empty list and -1 is negative; both append. Index 0 inserts
    // in front, giving c, a, b.
    t.addPath(a, 5);
    t.addPath(b, -1);
    t.addPath(c, 0);
    EXPECT_EQ(t.paths(), (std::vector<std::shared_ptr<PLPath>>{c, a, b}));
    EXPECT_EQ(t.currentPathListId(), c->name() + a->name() + b->name());
    // An index past the end removes the last path, here b. On an empty list, removal does nothing,
    // as the call after clearPaths() shows.
    t.removePath(99);
    EXPECT_EQ(t.paths(), (std::vector<std::shared_ptr<PLPath>>{c, a}));
    t.removePath(0);
    EXPECT_EQ(t.paths(), (std::vector<std::shared_ptr<PLPath>>{a}));
    t.clearPaths();
    t.removePath(0);
    EXPECT_TRUE(t.paths().empty());

    t.addPath(a, 0);
    const std::shared_ptr<PLEffector> copy = t.copy();
    ASSERT_EQ(copy->paths().size(), 1u);
    EXPECT_NE(copy->paths()[0], a) << "paths are copied";
    // The copy must own separate streams, or changing one effector would change the other. The
    // null check that follows is needed because a failed lookup would satisfy this line as well.
    EXPECT_NE(copy->rootStream()->stream("ADBE Vector Trim Start"), t.startStream());
    EXPECT_NE(copy->rootStream()->stream("ADBE Vector Trim Start"), nullptr);

    EXPECT_NE(std::dynamic_pointer_cast<PLTrimEffector>(PLEffector::Create("ADBE Vector Filter - Trim")), nullptr);
    EXPECT_NE(
        std::dynamic_pointer_cast<PLRepeatEffector>(PLEffector::Create("ADBE Vector Filter - Repeater")), nullptr);
    // Names must match in full: one trailing space is enough to get null.
    EXPECT_EQ(PLEffector::Create("ADBE Vector Filter - Trim "), nullptr);
    EXPECT_EQ(PLEffector::Create(""), nullptr);
}
