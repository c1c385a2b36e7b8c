/*
 * Checks the path value itself: how building calls fill points and commands, how it is read from
 * and written to JSON, and how it is compared, interpolated, reversed and transformed. A point
 * stores its tangents as offsets from itself, and a command of 0 or 1 marks the segment to the
 * next point as straight or curved, so a built path has one command fewer than points. The last
 * test maps join and cap styles to the clipping library.
 */
#include "ShapeTestUtil.h"

#include "shapes/PLTypeConverter.h"

using namespace shapetest;

TEST(PLPathDataTest, BuildingStartsAtTheOriginAndDerivesCommands)
{
    PLPathData line;
    // With no current point the line gets an inserted start at the origin, so one call yields two
    // vertices.
    line.lineTo({5, 5});
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_EQ(line.points[0].point, P(0, 0));
    EXPECT_EQ(line.points[1].point, P(5, 5));
    EXPECT_EQ(line.commands, (std::vector<uint8_t>{0}));

    PLPathData quad;
    quad.moveTo({0, 0});
    quad.quadTo({3, 0}, {3, 3});
    // Each cubic handle covers two thirds of the way to the quadratic control point: (3, 0) * 2/3
    // = (2, 0) from the start and (0, -3) * 2/3 = (0, -2) from the end.
    EXPECT_EQ(quad.points[0].outTangent, P(2, 0));
    EXPECT_EQ(quad.points[1].inTangent, P(0, -2));
    EXPECT_EQ(quad.points[1].outTangent, P(0, 0));
    EXPECT_EQ(quad.commands, (std::vector<uint8_t>{1}));

    PLPathData cubic;
    cubic.cubicTo({1, 0}, {2, 1}, {2, 2});
    EXPECT_EQ(cubic.points[0].point, P(0, 0)) << "an empty value starts at the origin";
    EXPECT_EQ(cubic.points[0].outTangent, P(1, 0));
    EXPECT_EQ(cubic.points[1].inTangent, P(0, -1));

    PLPathData added;
    added.addPathPoint({0, 0}, {}, {});
    EXPECT_TRUE(added.commands.empty()) << "the first vertex gets no command";
    added.addPathPoint({1, 0}, {}, {});
    // The non-zero in tangent makes the segment arriving here a curve. The next segment has zero
    // tangents at both ends and is a line again.
    added.addPathPoint({2, 0}, {0, 1}, {});
    added.addPathPoint({3, 0}, {}, {});
    EXPECT_EQ(added.commands, (std::vector<uint8_t>{0, 1, 0}));

    added.closePath();
    added.moveTo({9, 9});
    EXPECT_TRUE(added.closed) << "moveTo keeps the closed flag";
    EXPECT_EQ(added.points.size(), 1u);
    EXPECT_TRUE(added.commands.empty());
}

TEST(PLPathDataTest, JsonReaderTakesWellFormedElementsAndAppends)
{
    struct Case {
        const char* json;
        size_t points;
        std::vector<uint8_t> commands;
        bool closed;
    };
    // A point needs six numbers; extra elements are ignored and a point with a null is skipped. A
    // close value counts just when boolean, and the last of repeated close keys wins, whereas
    // repeated points arrays append. Commands are cut to a byte: 1.9 becomes 1, 300 becomes 300 -
    // 256 = 44 and -1 becomes 255. Wrong container types leave the value empty.
    const Case cases[] = {
        {R"({"points":[[1,2,3,4,5]]})", 0, {}, false},
        {R"({"points":[[1,2,3,4,5,6,7]]})", 1, {}, false},
        {R"({"close":1})", 0, {}, false},
        {R"({"close":true,"close":false})", 0, {}, false},
        {R"({"commands":[1.9, 0, 300, -1, "x", null]})", 0, {1, 0, 44, 255}, false},
        {R"({"points":[[0,0,1,1,0,0],"x",[0,0,null,1,0,0]],"points":[[0,0,2,2,0,0]]})", 2, {}, false},
        {R"([1,2])", 0, {}, false},
        {R"({"points":{"a":1},"commands":7})", 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const PLPathData data = fromJson(c.json);
        EXPECT_EQ(data.points.size(), c.points);
        EXPECT_EQ(data.commands, c.commands);
        EXPECT_EQ(data.closed, c.closed);
    }

    const PLPathData seven = fromJson(R"({"points":[[1,2,3,4,5,6,7]]})");
    EXPECT_EQ(seven.points[0].inTangent, P(1, 2));
    EXPECT_EQ(seven.points[0].point, P(3, 4));
    EXPECT_EQ(seven.points[0].outTangent, P(5, 6));

    const char* square = R"({"close":true,"points":[[0,0,0,0,0,0],[0,0,1,0,0,0]],"commands":[0]})";
    // The second argument is the value to read into. Commands are joined without one for the seam,
    // so 4 points end up with 2 commands, not 3.
    const PLPathData twice = fromJson(square, fromJson(square));
    EXPECT_EQ(twice.points.size(), 4u) << "reading twice appends";
    EXPECT_EQ(twice.commands.size(), 2u);
}

TEST(PLPathDataTest, JsonWriterOrderAndRoundTrip)
{
    PLPathData square;
    square.moveTo({0, 0});
    square.lineTo({10, 0});
    square.lineTo({10, 10});
    square.lineTo({0, 10});
    square.closePath();
    EXPECT_EQ(toJson(square),
        R"({"close":true,"points":[[0.0,0.0,0.0,0.0,0.0,0.0],[0.0,0.0,10.0,0.0,0.0,0.0],)"
        R"([0.0,0.0,10.0,10.0,0.0,0.0],[0.0,0.0,0.0,10.0,0.0,0.0]],"commands":[0,0,0]})");

    PLPathData curved;
    curved.moveTo({0.1, -2.5});
    curved.cubicTo({1.0 / 3, 7}, {1e-7, 123456.789}, {-4, 5});
    // Building calls here produce just 0 and 1, but an extra 7 must survive too: neither writer
    // nor reader checks commands against the points.
    curved.commands.push_back(7);
    const PLPathData back = fromJson(toJson(curved));
    ASSERT_EQ(back.points.size(), curved.points.size());
    for (size_t i = 0; i < back.points.size(); ++i) {
        EXPECT_EQ(back.points[i].point, curved.points[i].point);
        EXPECT_EQ(back.points[i].inTangent, curved.points[i].inTangent);
        EXPECT_EQ(back.points[i].outTangent, curved.points[i].outTangent);
    }
    EXPECT_EQ(back.commands, curved.commands);
    EXPECT_EQ(back.closed, curved.closed);
}

TEST(PLPathDataTest, EqualityLerpReversalAndBox)
{
    PLPathData a;
    a.addPathPoint({0, 0}, {}, {});
    a.addPathPoint({10, 5}, {10, 15}, {});
    PLPathData b = a;
    b.commands = {0};
    EXPECT_TRUE(a == b) << "commands are not compared";
    // Together with the 5e-7 step below, this places the coordinate tolerance between 5e-7 and
    // 2e-6.
    b.points[1].point.x += 2e-6;
    EXPECT_FALSE(a == b);
    b = a;
    b.points[1].outTangent.y += 5e-7;
    EXPECT_TRUE(a == b);
    b.closed = true;
    EXPECT_FALSE(a == b);

    // The in handle of the second point reaches (10 + 10, 5 + 15) = (20, 20), far outside the
    // expected box.
    const RectT<float> box = a.box();
    EXPECT_EQ(box, RectT<float>(0, 0, 10, 5)) << "tangent handles are not in the box";
    EXPECT_EQ(PLPathData().box(), RectT<float>());

    PLPathData four;
    PLPathData five;
    for (int i = 0; i < 5; ++i) {
        if (i < 4) {
            four.addPathPoint({double(i), 0}, {}, {});
        }
        five.addPathPoint({double(i), 1}, {}, {});
    }
    four.closePath();
    // Values with 4 and 5 points cannot be paired, so the result is an empty value and not a copy
    // of either; even the first one's closed flag is gone.
    const PLPathData none = PLPathData::Lerp(four, five, 0.5f);
    EXPECT_TRUE(none.points.empty());
    EXPECT_TRUE(none.commands.empty());
    EXPECT_FALSE(none.closed);
    five.points.pop_back();
    const PLPathData mid = PLPathData::Lerp(four, five, 0.5f);
    // Removing a point directly left the second value with four commands, so these three are not
    // simply taken from it.
    EXPECT_EQ(mid.commands, (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_TRUE(mid.closed) << "closed follows the first value";
    EXPECT_EQ(mid.points[2].point, P(2, 0.5));
    EXPECT_EQ(PLPathData::Lerp(four, five, 2.0f).points[0].point, P(0, 2)) << "t is not clamped";

    PLPathData open;
    open.addPathPoint({0, 0}, {0, 0}, {1, 0});
    open.addPathPoint({5, 0}, {0, 1}, {0, 0});
    open.addPathPoint({9, 0}, {0, 0}, {0, 0});
    ASSERT_EQ(open.commands, (std::vector<uint8_t>{1, 0}));
    // Reversing has to swap the two tangents of each point along with the order, or the curves
    // would bend at the wrong ends.
    open.reversePath();
    EXPECT_EQ(open.commands, (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(open.points[0].point, P(9, 0));
    EXPECT_EQ(open.points[1].inTangent, P(0, 0));
    EXPECT_EQ(open.points[1].outTangent, P(0, 1));
    EXPECT_EQ(open.points[2].inTangent, P(1, 0));

    PLPathData moved = a;
    // The matrix is given row by row: x = 2 * 10 + 0 * 5 + 1 = 21 and y = 0 * 10 + 3 * 5 - 1 = 14.
    moved.transform(AffineT<double>(2, 0, 1, 0, 3, -1));
    EXPECT_EQ(moved.points[1].point, P(21, 14));
    EXPECT_EQ(moved.points[1].inTangent, P(10, 15)) << "tangents are not transformed";
}

TEST(PLTypeConverterTest, JoinAndCapStylesMapToTheClipper)
{
    EXPECT_EQ(PLTypeConverter::ConvertJoinStyleToClipper(PLLineJoinMiter), ClipperLib::jtMiter);
    EXPECT_EQ(PLTypeConverter::ConvertJoinStyleToClipper(PLLineJoinRound), ClipperLib::jtRound);
    EXPECT_EQ(PLTypeConverter::ConvertJoinStyleToClipper(PLLineJoinBevel), ClipperLib::jtSquare);
    // A raw 0 becomes round for joins, but butt for caps below.
    EXPECT_EQ(PLTypeConverter::ConvertJoinStyleToClipper(static_cast<PLLineJoinStyle>(0)), ClipperLib::jtRound);
    EXPECT_EQ(PLTypeConverter::ConvertCapStyleToClipper(PLLineCapProjecting), ClipperLib::etOpenSquare);
    EXPECT_EQ(PLTypeConverter::ConvertCapStyleToClipper(PLLineCapRound), ClipperLib::etOpenRound);
    EXPECT_EQ(PLTypeConverter::ConvertCapStyleToClipper(PLLineCapButt), ClipperLib::etOpenButt);
    EXPECT_EQ(PLTypeConverter::ConvertCapStyleToClipper(static_cast<PLLineCapStyle>(0)), ClipperLib::etOpenButt);
}
