/*
 * Checks how a distance along a text path becomes a position and an angle, and how a mask choice
 * becomes such a path. The first two tests build TextPath from vertex lists and query it with a
 * distance and a sideways offset; the distance wraps on a closed path and runs on past the ends of
 * an open one. The last test goes through TextPathOptions, which takes its path from a mask
 * callback in prepareForTime and hands it out as a shared pointer, so pointer equality shows
 * whether the path was kept.
 */
#include "text/TextPath.h"
#include "core/TimeUnit.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PLPathData.h"
#include "properties/PropertyValue.h"
#include "shapes/PLPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace NQVideoEngine::Core;

namespace {
std::vector<Vec2T<double>> square()
{
    // Three sides are spelled out; the fourth, from (0, 100) back to (0, 0), exists only when the
    // path is built as closed, which makes the length 400.
    return {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
}

std::shared_ptr<PLPath> linePath(double length)
{
    // Zero tangents at both ends keep the segment straight, so the measured length equals the
    // argument.
    PLPathData data;
    data.addPathPoint(Vec2T<double>(0, 0), Vec2T<double>(), Vec2T<double>());
    data.addPathPoint(Vec2T<double>(length, 0), Vec2T<double>(), Vec2T<double>());
    auto path = std::make_shared<PLPath>();
    path->shapeStream()->setDefaultValue(PropertyValue(data));
    return path;
}
} // namespace

TEST(TextPathTest, PositionsAlongClosedAndOpenPaths)
{
    auto points = square();
    TextPath closed(points, true, false);
    EXPECT_FLOAT_EQ(closed.getPathLength(), 400.0f);
    struct Case {
        float distance;
        float x;
        float y;
    };
    // Distances are taken modulo 400: 450 becomes 50 on the first edge, and -50 becomes 350,
    // halfway along the closing edge.
    const Case onSquare[] = {{450, 50, 0}, {-50, 0, 50}, {0, 0, 0}, {150, 100, 50}, {400, 0, 0}};
    for (const Case& c : onSquare) {
        const auto p = closed.getPathPosition(Vec2T<float>(c.distance, 0));
        EXPECT_NEAR(p[0], c.x, 1e-3) << c.distance;
        EXPECT_NEAR(p[1], c.y, 1e-3) << c.distance;
        EXPECT_FLOAT_EQ(p[2], 0.0f) << "not perpendicular: angle 0";
    }
    // The index names the edge: 250 lies on the third one, and -10 wraps to 390 on the fourth.
    EXPECT_EQ(closed.getIndexFromHeadLength(250), 2);
    EXPECT_EQ(closed.getIndexFromHeadLength(-10), 3);

    std::vector<Vec2T<double>> line = {{0, 0}, {100, 0}};
    TextPath open(line, false, false);
    const Case onLine[] = {{150, 150, 0}, {-20, -20, 0}, {30, 30, 0}};
    for (const Case& c : onLine) {
        const auto p = open.getPathPosition(Vec2T<float>(c.distance, 0));
        EXPECT_NEAR(p[0], c.x, 1e-3);
        EXPECT_NEAR(p[1], c.y, 1e-3);
        EXPECT_FLOAT_EQ(p[2], 0.0f);
    }
    const auto offset = open.getPathPosition(Vec2T<float>(0, 10));
    EXPECT_NEAR(offset[0], 0.0f, 1e-4);
    EXPECT_NEAR(offset[1], 10.0f, 1e-4) << "an offset of 10 at angle 0 moves by (0, 10)";
    EXPECT_FLOAT_EQ(offset[3], 180.0f);

    TextPath vertical(line, false, true);
    EXPECT_FLOAT_EQ(vertical.getPathPosition(Vec2T<float>(10, 0))[2], 90.0f);

    std::vector<Vec2T<double>> none;
    // Without vertices there is no segment to measure from, so even the offset of 5 is dropped.
    TextPath empty(none, false, false);
    EXPECT_EQ(empty.getPathPosition(Vec2T<float>(5, 5)), (std::array<float, 4>{0, 0, 0, 0}));
}

TEST(TextPathTest, PerpendicularAnglesAndReversal)
{
    auto points = square();
    TextPath closed(points, true, false);
    closed.setPerpendicularToPath(true);
    // The angle now follows the edge: at 150 the path runs towards larger y, at 350 back towards
    // smaller y.
    EXPECT_FLOAT_EQ(closed.getPathPosition(Vec2T<float>(150, 0))[2], 90.0f);
    EXPECT_FLOAT_EQ(closed.getPathPosition(Vec2T<float>(350, 0))[2], -90.0f);
    const auto p = closed.getPathPosition(Vec2T<float>(50, 10));
    EXPECT_NEAR(p[1], 10.0f, 1e-4);

    closed.setReversePath(true);
    ASSERT_EQ(closed.points().size(), 4u);
    EXPECT_EQ(closed.points()[0].position, Vec2T<float>(0, 0)) << "a reversed closed path keeps its first vertex";
    EXPECT_FLOAT_EQ(closed.points()[0].length, 0.0f);
    EXPECT_EQ(closed.points()[1].position, Vec2T<float>(0, 100));
    EXPECT_FLOAT_EQ(closed.points()[1].length, 100.0f);
    const auto before = closed.points()[1].length;
    closed.setReversePath(true);
    EXPECT_FLOAT_EQ(closed.points()[1].length, before) << "reversing again to the same value changes nothing";

    std::vector<Vec2T<double>> line = {{0, 0}, {30, 0}, {30, 40}};
    TextPath open(line, false, false);
    // An open path swaps its ends, so the lengths run 0, 40, 70 from (30, 40) instead of 0, 30, 70
    // from (0, 0).
    open.setReversePath(true);
    EXPECT_EQ(open.points()[0].position, Vec2T<float>(30, 40));
    EXPECT_FLOAT_EQ(open.points()[0].length, 0.0f);
    EXPECT_FLOAT_EQ(open.points()[2].length, 70.0f);
    open.setReversePath(false);
    EXPECT_EQ(open.points()[0].position, Vec2T<float>(0, 0));
    EXPECT_FLOAT_EQ(open.points()[1].length, 30.0f);
}

TEST(TextPathTest, OptionsFollowTheChosenMask)
{
    std::vector<TextPathMask> masks = {{1, linePath(100)}, {2, linePath(300)}};
    TextPathOptions options;
    EXPECT_EQ(options.group()->matchName(), "ADBE Text Path Options");
    options.handleChanged();
    options.prepareForTime(TimeUnit(0.0, 30.0));
    EXPECT_EQ(options.textPath(), nullptr) << "no masks: no path";

    // The callback captures masks by reference, so masks is declared before options and outlives
    // it.
    options.setMaskGroup([&] { return masks; });
    options.setTextPathIndex(2);
    options.setPerpendicularToPath(true);
    options.setFirstMargin(12);
    options.handleChanged();
    options.prepareForTime(TimeUnit(0.0, 30.0));
    ASSERT_NE(options.textPath(), nullptr);
    EXPECT_NEAR(options.textPath()->getPathLength(), 300.0f, 1e-3);
    EXPECT_FLOAT_EQ(options.textPath()->firstMargin(), 12.0f);
    EXPECT_TRUE(options.stateChanged());

    const auto kept = options.textPath();
    options.handleChanged();
    options.prepareForTime(TimeUnit(0.5, 30.0));
    EXPECT_EQ(options.textPath(), kept) << "an unchanged mask keeps its path";
    EXPECT_FALSE(options.stateChanged());

    options.setTextPathIndex(7);
    options.prepareForTime(TimeUnit(1.0, 30.0));
    EXPECT_EQ(options.textPath(), kept) << "an index without a mask keeps the previous path";

    const TextPathOptions copy(options);
    EXPECT_EQ(copy.textPath(), kept) << "a copy shares the path";
    EXPECT_EQ(copy.textPathIndex(), 7);
    EXPECT_TRUE(copy.stateChanged());

    TextMoreOptions more;
    more.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(more.renderOrder(), 0);
}
