/*
 * Checks SVG import in stages, from path data to drawn pixels. Small documents built by svg() go
 * through readSvgDocument into an SvgImage, whose shapes, paints and points are compared directly;
 * parserOf() wraps the same text in an SVGParser, whose shape layers and masks are inspected
 * through the stream tree. The GL tests then draw a composition and probe single pixels, or
 * compare whole pictures with Qt's renderer. Broken, oversized and cyclic input is covered too: a
 * failed read has to log a message and leave the image empty.
 */
#include "edit/SVGParser.h"
#include "edit/SvgDocumentReader.h"

#include "core/TimeUnit.h"
#include "properties/IndexedGroupStream.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "shapes/PLBrush.h"
#include "shapes/PLGroup.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "tree/CompTestUtil.h"
#include "tree/MaskGroup.h"
#include "tree/MaskPath.h"
#include "tree/RenderComp.h"
#include "tree/RenderShapeLayer.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace NQVideoEngine::Core;
using namespace NQVideoEngine::Tindra;

namespace {

// Wraps the body in a root element of 100 x 50 unless another size is given; percentages in the
// body resolve against that size. Only the default namespace is declared, so a body that uses
// xlink:href also exercises an undeclared prefix.
std::string svg(const std::string& body, const std::string& size = "width=\"100\" height=\"50\"")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + ">" + body + "</svg>";
}

// Reports a failed read but still returns the image, since a fatal gtest assertion cannot stand in
// a function that returns a value. Callers therefore assert the number of shapes before they index
// into them.
SvgImage read(const std::string& text)
{
    SvgImage image;
    EXPECT_TRUE(readSvgDocument(text.data(), text.size(), image)) << text;
    return image;
}

// Takes ownership of the raw pointer that FromString returns. Size 0 means reading up to the
// terminating zero.
std::unique_ptr<SVGParser> parserOf(const std::string& text)
{
    return std::unique_ptr<SVGParser>(SVGParser::FromString(text.c_str(), 0));
}

// The end points of every segment of a sub-path, p0 first.
std::vector<std::pair<float, float>> ends(const SvgPath& path)
{
    std::vector<std::pair<float, float>> out;
    // Neighbouring cubic segments share an end point, so a path of n segments has 1 + 3n points
    // and each third one lies on the curve. Two segments make 7 points, and indices 0, 3 and 6 are
    // taken; the ones between are control points.
    for (size_t i = 0; i < path.pointCount(); i += 3) {
        out.emplace_back(path.points[2 * i], path.points[2 * i + 1]);
    }
    return out;
}

using Points = std::vector<std::pair<float, float>>;

// The point of a cubic segment (its index counted from 0) at t.
std::pair<float, float> onSegment(const SvgPath& path, size_t segment, float t)
{
    // A segment adds three points, or 6 floats, and begins at the last point of the one before it.
    // Segment 1 thus reads floats 6 to 13. The segment must exist, because 8 floats are read from
    // here.
    const float* p = &path.points[6 * segment];
    const float u = 1 - t;
    // Bernstein weights of the four points; they add up to 1. At t = 0.5 they are 1/8, 3/8, 3/8
    // and 1/8.
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p[0] + b * p[2] + c * p[4] + d * p[6], a * p[1] + b * p[3] + c * p[5] + d * p[7]};
}

// ---- shape layer inspection through the stream tree ----

std::vector<std::shared_ptr<IndexedGroupStream>> shapeGroups(const RenderShapeLayer& layer)
{
    // Goes from the layer's root to its contents and collects the contents stream of each group
    // found there, in stream order, which is also drawing order with the topmost first. An item
    // that is no group is reported and left out, so the result can be shorter than the stream
    // list.
    std::vector<std::shared_ptr<IndexedGroupStream>> out;
    for (const auto& item : layer.rootGroup()->contentsGroup()->streams()) {
        auto group = std::dynamic_pointer_cast<NamedGroupStream>(item);
        EXPECT_TRUE(group && group->matchName() == PLGroup::kMatchName);
        if (group) {
            out.push_back(std::dynamic_pointer_cast<IndexedGroupStream>(group->stream(PLGroup::kContentsMatchName)));
        }
    }
    return out;
}

// The order of the names matters to the callers: they expect the path first and its brush second,
// and then address the brush as item 1.
std::vector<std::string> itemNames(const IndexedGroupStream& contents)
{
    std::vector<std::string> names;
    for (const auto& item : contents.streams()) {
        names.push_back(item->matchName());
    }
    return names;
}

std::shared_ptr<PropertyValue> itemValue(const IndexedGroupStream& contents, size_t item, const char* key)
{
    // at() throws for an index past the end, while an item of another type or an unknown key is
    // reported below and gives a null value. The value read is the stream's default, so no time
    // has to be prepared first.
    auto group = std::dynamic_pointer_cast<NamedGroupStream>(contents.streams().at(item));
    std::shared_ptr<KeyframeStream> stream = group ? group->getKeyframeStreamByMatchName(key) : nullptr;
    EXPECT_TRUE(stream) << key;
    return stream ? stream->defaultValue() : nullptr;
}

struct Scene {
    comptest::Template scene{200, 100};
    // Members are initialised in the order they are declared, so this reference has to stay below
    // the template it is taken from.
    RenderComp& comp = scene.main();
};

} // namespace

// ---- path data ----

TEST(SvgPathDataTest, NumbersCommandsAndImplicitRepeatsGiveTheSegmentEnds)
{
    // The rows stress number splitting and repeated commands. In "1.5.5" the second dot starts a
    // new number, giving 1.5 and 0.5, and in "1e-2-1E1" the sign does so, giving 0.01 and -10.
    // Pairs after a relative move are relative lines: (1, 1) + (2, 0) = (3, 1), then + (0, 2) =
    // (3, 3). A closed path lists its start point again at the end, because closing adds a
    // segment.
    const struct {
        const char* data;
        Points ends;
        bool closed;
    } cases[] = {
        {"M1.5.5L2 3", {{1.5f, 0.5f}, {2, 3}}, false},
        {"M0 0L1e-2-1E1", {{0, 0}, {0.01f, -10}}, false},
        {"M0,0 10,0 10,10z", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, true},
        {"m1 1 2 0 0 2", {{1, 1}, {3, 1}, {3, 3}}, false},
        {"M0 0H5V5h-5v-5", {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0}}, false},
        {"M0 0L4 0 4 4", {{0, 0}, {4, 0}, {4, 4}}, false},
        {"M-.5-.5l.5.5", {{-0.5f, -0.5f}, {0, 0}}, false},
        {"M0 0C1 1 2 2 3 3S5 5 6 6", {{0, 0}, {3, 3}, {6, 6}}, false},
        {"M0 0Q1 1 2 0T4 0", {{0, 0}, {2, 0}, {4, 0}}, false},
        {"M10 0a10 10 0 01-20 0", {{10, 0}, {-10, 0}}, false}, // flags need no separator
        {"M1e1 0L1.e1 5", {{10, 0}, {10, 5}}, false},
    };
    for (const auto& c : cases) {
        std::vector<SvgPath> paths;
        ASSERT_TRUE(parseSvgPathData(c.data, paths)) << c.data;
        ASSERT_EQ(paths.size(), 1u) << c.data;
        EXPECT_EQ(paths[0].closed, c.closed) << c.data;
        // Searching for a lower-case letter is enough, as the only arc in the table is a relative
        // one.
        if (std::string(c.data).find('a') != std::string::npos) {
            // An arc is split into cubic pieces; only its two ends are fixed.
            const Points e = ends(paths[0]);
            ASSERT_GE(e.size(), 2u);
            // The start is copied from the move command and must match exactly; the end comes out
            // of the arc computation and gets a tolerance.
            EXPECT_EQ(e.front(), c.ends.front()) << c.data;
            EXPECT_NEAR(e.back().first, c.ends.back().first, 1e-4) << c.data;
            EXPECT_NEAR(e.back().second, c.ends.back().second, 1e-4) << c.data;
            continue;
        }
        const Points e = ends(paths[0]);
        ASSERT_EQ(e.size(), c.ends.size()) << c.data;
        for (size_t i = 0; i < e.size(); ++i) {
            EXPECT_NEAR(e[i].first, c.ends[i].first, 1e-5) << c.data << " point " << i;
            EXPECT_NEAR(e[i].second, c.ends[i].second, 1e-5) << c.data << " point " << i;
        }
    }
}

TEST(SvgPathDataTest, CurvesPassThroughTheirGeometry)
{
    std::vector<SvgPath> paths;
    // A half circle of radius 10 about (10, 0), sweeping through (10, 10), and a smooth cubic whose first
    // control point mirrors the previous one.
    ASSERT_TRUE(parseSvgPathData("M0 0A10 10 0 0 0 20 0", paths));
    ASSERT_EQ(paths.size(), 1u);
    const SvgPath& arc = paths[0];
    // The first point belongs to no segment and each segment adds three, so 7 points give (7 - 1)
    // / 3 = 2 segments.
    const size_t segments = (arc.pointCount() - 1) / 3;
    ASSERT_GE(segments, 2u);
    for (size_t s = 0; s < segments; ++s) {
        for (float t : {0.25f, 0.5f, 0.75f}) {
            const auto p = onSegment(arc, s, t);
            // A cubic for a quarter circle strays from it by about 0.03 % of the radius, 0.003
            // here, so 0.02 accepts two or more pieces. A single cubic for the whole half circle
            // would miss by far more.
            EXPECT_NEAR(std::hypot(p.first - 10, p.second), 10, 0.02) << s << " " << t;
            EXPECT_GE(p.second, -1e-3) << "sweep flag 0 runs through positive y here";
        }
    }

    paths.clear();
    ASSERT_TRUE(parseSvgPathData("M0 0C0 10 10 10 10 0S20 -10 20 0", paths));
    const std::vector<float>& p = paths[0].points;
    // Two segments take 2 + 2 * 6 = 14 floats, and floats 8 and 9 are the fifth point, the first
    // control point of the second segment. It mirrors (10, 10) about the joint (10, 0): 2 * 10 -
    // 10 = 10 and 2 * 0 - 10 = -10.
    ASSERT_EQ(p.size(), 14u);
    EXPECT_FLOAT_EQ(p[8], 10); // reflected first control point of the smooth segment
    EXPECT_FLOAT_EQ(p[9], -10);

    paths.clear();
    ASSERT_TRUE(parseSvgPathData("M0 0L3 6", paths));
    // The control points lie at one and two thirds of the line: (3, 6) / 3 = (1, 2) and twice
    // that, (2, 4).
    EXPECT_EQ(paths[0].points, (std::vector<float>{0, 0, 1, 2, 2, 4, 3, 6})) << "a line is a straight cubic";
}

TEST(SvgPathDataTest, SyntaxErrorsFail)
{
    // Each string breaks one rule: drawing before any move, half a coordinate pair, an unknown
    // command letter, numbers after a close, an arc flag other than 0 or 1, a number too large for
    // the type, a sign cut off from its digits, and numbers without a command.
    for (const char* data :
        {"L1 1", "M0 0L1", "M0 0X1 1", "M0 0z1 1", "M0 0A1 1 0 2 0 3 3", "M 0 0 L 1e999 0", "M0 0 L - 1", "5 5"}) {
        std::vector<SvgPath> paths;
        EXPECT_FALSE(parseSvgPathData(data, paths)) << data;
    }
    std::vector<SvgPath> paths;
    EXPECT_TRUE(parseSvgPathData("", paths));
    EXPECT_TRUE(paths.empty());
}

TEST(SvgPathDataTest, EveryMoveStartsASubPath)
{
    std::vector<SvgPath> paths;
    ASSERT_TRUE(parseSvgPathData("M0 0h10v10zM20 0h5v5zl1 1", paths));
    // There are two moves but three sub-paths: the line after the second close opens one of its
    // own. It starts at (20, 0), where the closed one began, and the relative (1, 1) ends it at
    // (21, 1).
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_TRUE(paths[0].closed);
    EXPECT_TRUE(paths[1].closed);
    EXPECT_FALSE(paths[2].closed);
    EXPECT_EQ(ends(paths[2]), (Points{{20, 0}, {21, 1}})) << "after a close, drawing resumes at the sub-path start";
}

// ---- documents ----

TEST(SvgDocumentTest, ShapesCarryVisibilityFillRuleAndStrokeSettings)
{
    const SvgImage image
        = read(svg("<rect x='0' y='0' width='10' height='10' fill='red'/>"
                   "<rect x='0' y='0' width='10' height='10' display='none'/>"
                   "<g style='display:none'><circle cx='5' cy='5' r='5'/></g>"
                   "<path d='M0 0h4v4z' fill-rule='evenodd' stroke='#00f' stroke-width='3' stroke-linejoin='bevel' "
                   "stroke-linecap='square' stroke-miterlimit='7'/>"
                   "<g fill-rule='evenodd' stroke-linejoin='round'><path d='M0 0h4v4z' "
                   "style='stroke:blue;stroke-linecap:round'/></g>"
                   "<rect width='1' height='1' display='none' style='display:inline'/>"
                   "<g display='none'><rect width='1' height='1' display='inline'/></g>",
            "width='2in' height='72pt'"));
    // Absolute units convert at 96 px to the inch: 2in is 2 * 96 = 192, and 72pt is 72 / 72 * 96 =
    // 96.
    EXPECT_FLOAT_EQ(image.width, 192);
    EXPECT_FLOAT_EQ(image.height, 96);
    // Hidden shapes stay in the list with visible set to false, so the indices below follow
    // document order. Dropping them is left to the step that builds layers and masks.
    ASSERT_EQ(image.shapes.size(), 7u);
    // The style declaration overrides the attribute; a hidden group hides whatever its children say.
    const bool visible[] = {true, false, false, true, true, true, false};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(image.shapes[i].visible, visible[i]) << i;
    }
    // Only a fill is given here, so the rest shows the defaults: no stroke, non-zero rule, stroke
    // width 1 and miter limit 4.
    const SvgShape& first = image.shapes[0];
    EXPECT_EQ(first.fill.type, SvgPaint::kColor);
    EXPECT_EQ(first.stroke.type, SvgPaint::kNone);
    EXPECT_EQ(first.fillRule, SvgShape::kNonZero);
    EXPECT_FLOAT_EQ(first.strokeWidth, 1);
    EXPECT_FLOAT_EQ(first.miterLimit, 4);

    const SvgShape& stroked = image.shapes[3];
    EXPECT_EQ(stroked.fill.type, SvgPaint::kColor) << "black by default";
    EXPECT_EQ(stroked.fill.color, 0xFF000000u);
    EXPECT_EQ(stroked.fillRule, SvgShape::kEvenOdd);
    // Colours are packed with alpha in the top byte, then blue, green and red. #00f is therefore
    // 0xFFFF0000, not 0xFF0000FF.
    EXPECT_EQ(stroked.stroke.color, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(stroked.strokeWidth, 3);
    EXPECT_EQ(stroked.lineJoin, SvgShape::kJoinBevel);
    EXPECT_EQ(stroked.lineCap, SvgShape::kCapSquare);
    EXPECT_FLOAT_EQ(stroked.miterLimit, 7);

    // The fill rule and the join come from the enclosing group, the cap and the stroke colour from
    // the path's own style.
    const SvgShape& inherited = image.shapes[4];
    EXPECT_EQ(inherited.fillRule, SvgShape::kEvenOdd);
    EXPECT_EQ(inherited.lineJoin, SvgShape::kJoinRound);
    EXPECT_EQ(inherited.lineCap, SvgShape::kCapRound);
    EXPECT_EQ(inherited.stroke.type, SvgPaint::kColor);
}

TEST(SvgDocumentTest, ColourFormsAndKeywords)
{
    // A short form doubles each digit, so #f80 is FF 88 00, packed as 0xFF0088FF. 50 % of 255 is
    // 127.5 and rounds up to 0x80, which makes the percentage row equal to the one with 128.
    const struct {
        const char* fill;
        int type;
        uint32_t color;
    } cases[] = {
        {"#FF8000", SvgPaint::kColor, 0xFF0080FFu}, {"#f80", SvgPaint::kColor, 0xFF0088FFu},
        {"rgb(255, 128, 0)", SvgPaint::kColor, 0xFF0080FFu}, {"rgb(100%,50%,0%)", SvgPaint::kColor, 0xFF0080FFu},
        {"orange", SvgPaint::kColor, 0xFF00A5FFu}, {"none", SvgPaint::kNone, 0},
        {"#12345", SvgPaint::kColor, 0xFF000000u}, // not a colour: the inherited black stays
    };
    for (const auto& c : cases) {
        const SvgImage image
            = read(svg(std::string("<rect width='1' height='1' fill-opacity='0.2' fill='") + c.fill + "'/>"));
        ASSERT_EQ(image.shapes.size(), 1u) << c.fill;
        EXPECT_EQ(image.shapes[0].fill.type, c.type) << c.fill;
        // The packed colour is compared just for plain colours; for "none" the type alone counts.
        if (c.type == SvgPaint::kColor) {
            EXPECT_EQ(image.shapes[0].fill.color, c.color) << c.fill << ": opacity is not carried into the colour";
        }
    }
}

TEST(SvgDocumentTest, StopOpacityGivesTheStopAlpha)
{
    // The gradient is defined after the rectangle that uses it, so references can be resolved only
    // once the whole document is known. The opacities come as an attribute with spaces around it
    // and as a style declaration, and both have to be read.
    const SvgImage image = read(svg("<rect width='4' height='4' fill='url(#g)'/><linearGradient id='g'>"
                                    "<stop offset='0' stop-color='#ff0000' stop-opacity=' 0.5 '/>"
                                    "<stop offset='0.5' style='stop-color: #0000ff; stop-opacity: 0.25'/>"
                                    "<stop offset='1' stop-color='#00ff00' stop-opacity='7'/></linearGradient>"));
    ASSERT_EQ(image.shapes.size(), 1u);
    const std::vector<SvgGradientStop>& stops = image.shapes[0].fill.gradient.stops;
    ASSERT_EQ(stops.size(), 3u);
    // Unlike fill-opacity, stop opacity goes into the alpha byte: 0.5 * 255 = 127.5 rounds to
    // 0x80, and 0.25 * 255 = 63.75 rounds to 0x40.
    EXPECT_EQ(stops[0].color, 0x800000FFu);
    EXPECT_EQ(stops[1].color, 0x40FF0000u);
    EXPECT_EQ(stops[2].color, 0xFF00FF00u) << "an opacity above 1 is clamped";
}

TEST(SvgDocumentTest, TransformsAndUnitsPlaceThePoints)
{
    const SvgImage image = read(svg("<g transform='translate(10,20) scale(2)'>"
                                    "<path d='M1 1L2 1' stroke='red' stroke-width='1.5'/>"
                                    "<rect x='1in' y='0' width='1mm' height='1' transform='rotate(90)'/></g>"
                                    "<line x1='0' y1='0' x2='50%' y2='100%' stroke='red'/>"
                                    "<polygon points='0,0 4,0 4,4'/><circle cx='5' cy='5' r='2'/>"));
    ASSERT_EQ(image.shapes.size(), 5u);
    // Points are stored with all transforms applied, the rightmost of a list first: (1, 1) is
    // scaled to (2, 2) and then moved to (12, 22).
    EXPECT_EQ(ends(image.shapes[0].paths[0]), (Points{{12, 22}, {14, 22}}));
    EXPECT_FLOAT_EQ(image.shapes[0].strokeWidth, 3) << "the stroke width scales with the transform";
    // rotate(90) maps (x, y) to (-y, x); then scale 2 and translate.
    const Points rect = ends(image.shapes[1].paths[0]);
    EXPECT_NEAR(rect[0].first, 10, 1e-4);
    EXPECT_NEAR(rect[0].second, 20 + 2 * 96, 1e-3);
    EXPECT_NEAR(rect[1].second, 20 + 2 * (96 + 96 / 25.4), 1e-3);
    EXPECT_EQ(ends(image.shapes[2].paths[0]), (Points{{0, 0}, {50, 50}})) << "percentages of the 100 x 50 viewport";
    EXPECT_TRUE(image.shapes[3].paths[0].closed);
    const SvgPath& circle = image.shapes[4].paths[0];
    // The circle is expected as four cubics. Their joints lie on it in any case, so the middle of
    // each piece is the point that tells whether the control points are right.
    for (size_t s = 0; s < 4; ++s) {
        const auto p = onSegment(circle, s, 0.5f);
        EXPECT_NEAR(std::hypot(p.first - 5, p.second - 5), 2, 0.01) << s;
    }
}

TEST(SvgDocumentTest, GradientsResolveStopsUnitsAndReferences)
{
    // The first shape uses a gradient in user space. The second takes its stops from that gradient
    // through a reference but sets its own units and ends, and it strokes with a radial one. The
    // third names an id that does not exist.
    const SvgImage image = read(svg(
        "<rect x='0' y='0' width='10' height='10' fill='url(#user)'/>"
        "<rect x='10' y='20' width='40' height='10' fill='url(#box)' stroke='url(#round)'/>"
        "<rect width='1' height='1' fill='url(#missing)'/>"
        "<defs><linearGradient id='user' gradientUnits='userSpaceOnUse' x1='1' y1='2' x2='11' y2='2'>"
        "<stop offset='0' stop-color='#ff0000'/><stop offset='50%' style='stop-color:#00ff00'/>"
        "<stop offset='0.2' stop-color='blue'/></linearGradient>"
        "<linearGradient id='box' xlink:href='#user' gradientUnits='objectBoundingBox' x1='0' y1='0' x2='1' y2='0'/>"
        "<radialGradient id='round' gradientUnits='userSpaceOnUse' cx='30' cy='25' r='5'>"
        "<stop offset='0' stop-color='white'/><stop offset='1' stop-color='black'/></radialGradient>"
        "<rect width='5' height='5'/></defs>"));
    ASSERT_EQ(image.shapes.size(), 3u) << "shapes inside defs are not drawn; the undeclared xlink prefix is no error";

    const SvgPaint& user = image.shapes[0].fill;
    ASSERT_EQ(user.type, SvgPaint::kLinearGradient);
    ASSERT_EQ(user.gradient.stops.size(), 3u);
    EXPECT_EQ(user.gradient.stops[1].color, 0xFF00FF00u);
    // 50% is read as 0.5. The next stop says 0.2, which is less than the one before it, so it is
    // raised to 0.5.
    EXPECT_FLOAT_EQ(user.gradient.stops[1].offset, 0.5f);
    EXPECT_FLOAT_EQ(user.gradient.stops[2].offset, 0.5f) << "offsets never decrease";
    // The transform takes unit gradient space to user space: x = t[0] * u + t[2] * v + t[4], and y
    // likewise with t[1], t[3] and t[5]. The gradient line is the image of (0, 0) to (1, 0), so
    // its second end is read as t[0] + t[4] and t[1] + t[5].
    const float* t = user.gradient.xform;
    EXPECT_FLOAT_EQ(t[4], 1); // unit (0, 0) -> the first end
    EXPECT_FLOAT_EQ(t[5], 2);
    EXPECT_FLOAT_EQ(t[0] + t[4], 11); // unit (1, 0) -> the second end
    EXPECT_FLOAT_EQ(t[1] + t[5], 2);

    const SvgPaint& box = image.shapes[1].fill;
    ASSERT_EQ(box.type, SvgPaint::kLinearGradient);
    EXPECT_EQ(box.gradient.stops.size(), 3u) << "stops come through the reference";
    // The rectangle starts at x = 10 and is 40 wide, so box coordinates 0 and 1 become 10 and 10 +
    // 40 = 50.
    EXPECT_FLOAT_EQ(box.gradient.xform[4], 10) << "bounding-box units span the shape";
    EXPECT_FLOAT_EQ(box.gradient.xform[5], 20);
    EXPECT_FLOAT_EQ(box.gradient.xform[0] + box.gradient.xform[4], 50);

    const SvgPaint& round = image.shapes[1].stroke;
    ASSERT_EQ(round.type, SvgPaint::kRadialGradient);
    // For a radial gradient the origin maps to the centre and the scale is the radius, so the unit
    // circle becomes the circle of radius 5 about (30, 25).
    EXPECT_FLOAT_EQ(round.gradient.xform[4], 30);
    EXPECT_FLOAT_EQ(round.gradient.xform[5], 25);
    EXPECT_FLOAT_EQ(round.gradient.xform[0], 5);

    EXPECT_EQ(image.shapes[2].fill.type, SvgPaint::kNone) << "an unknown reference paints nothing";
}

TEST(SvgDocumentTest, MalformedOrTruncatedDocumentsFailWithALoggedError)
{
    const std::string good = svg("<rect width='10' height='10'/><path d='M0 0L5 5' stroke='red'/>");
    // The documents fail at different depths: text that is no XML, a foreign root element, a cut
    // inside the closing tag, a cut inside the path data, an element left open, half a coordinate
    // pair, a rotation with two numbers where one or three are allowed, and a second root after
    // the first.
    const std::string cases[] = {
        "",
        "not xml at all",
        "<html><body/></html>",
        good.substr(0, good.size() - 3),
        good.substr(0, good.find("<path") + 12),
        svg("<rect width='10' height='10'>"),
        svg("<path d='M0 0 L 5'/>"),
        svg("<g transform='rotate(1 2)'><rect width='1' height='1'/></g>"),
        good + "<svg/>",
    };
    for (const std::string& text : cases) {
        SvgImage image;
        // A value other than 0 beforehand shows that a failed read resets the image and does not
        // just leave it untouched.
        image.width = 7;
        const std::string log
            = nqtest::captureLog([&] { EXPECT_FALSE(readSvgDocument(text.data(), text.size(), image)) << text; });
        EXPECT_NE(log.find("SVG"), std::string::npos) << text << "\n" << log;
        EXPECT_TRUE(image.shapes.empty());
        EXPECT_EQ(image.width, 0) << "a failed read leaves an empty image";
    }
}

TEST(SvgDocumentTest, EveryPrefixOfADocumentIsReadSafely)
{
    const std::string text
        = svg("<defs><linearGradient id='g'><stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>"
              "</linearGradient></defs><g transform='matrix(1 0 0 1 2 3)' style='fill:url(#g);stroke:#123456'>"
              "<path d='M1.5.5l2e1-3 4 5a2 3 45 1 0 6 6q1 2 3 4t5 5c1 1 2 2 3 3s4 4 5 5z'/><rect x='1' y='1' width='5' "
              "height='6' rx='2'/><ellipse cx='3' cy='3' rx='2' ry='1'/><polyline points='0 0 1 1 2 0'/></g>");
    size_t succeeded = 0;
    // The prefix ends at n, but the rest of the text still follows it in memory without a
    // terminating zero. The reader has to go by the size it is given; running past it would find
    // valid markup and could succeed too early.
    for (size_t n = 0; n <= text.size(); ++n) {
        SvgImage image;
        nqtest::captureLog([&] { succeeded += readSvgDocument(text.data(), n, image) ? 1 : 0; });
    }
    EXPECT_EQ(succeeded, 1u) << "only the whole document is well formed";
    // The path, the rounded rectangle, the ellipse and the polyline. The full text has to yield
    // them all, so that the count above does not pass on a document that reads as empty.
    EXPECT_EQ(read(text).shapes.size(), 4u);
}

TEST(SvgDocumentTest, MutatedDocumentsAreReadOrRefusedSafely)
{
    // The gradient refers to itself, so even a mutation that leaves the structure intact makes the
    // reader end a reference loop.
    const std::string text = svg(
        "<g transform='translate(1 2)' fill='url(#g)'><path d='M0 0l5 5a3 3 0 1 1 4 4q1 1 2 0z'/>"
        "<polygon points='0 0 5 0 5 5'/></g><linearGradient id='g' href='#g'><stop offset='1'/></linearGradient>");
    // Markup characters, signs, digits and command letters reach further into the parser than
    // random bytes would. The zero byte requires the size to be passed along, as a string length
    // would stop there. This is an array of single characters and no string literal, so sizeof
    // equals the number of entries.
    const char replacements[] = {'<', '>', '/', '\'', '"', '-', '.', 'e', '0', '9', ' ', '\0', 'M', 'a', 'z', '#'};
    uint32_t seed = 12345;
    auto next = [&seed] {
        // A linear congruential generator with a fixed seed produces the same 2000 documents in
        // every run, so a failure can be repeated. Unsigned overflow wraps by definition. The low
        // bits of such a generator repeat after short periods, which is why the lowest 8 are
        // dropped.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 2000; ++round) {
        std::string mutated = text;
        // One to four characters are overwritten in place, so the length stays that of the
        // original text. Two replacements may hit the same position.
        for (int k = 0, n = 1 + static_cast<int>(next() % 4); k < n; ++k) {
            mutated[next() % mutated.size()] = replacements[next() % sizeof(replacements)];
        }
        SvgImage image;
        bool ok = false;
        nqtest::captureLog([&] { ok = readSvgDocument(mutated.data(), mutated.size(), image); });
        // A mutated document may still be well formed, so both results are accepted; a refused one
        // must leave no shapes behind.
        if (!ok) {
            EXPECT_TRUE(image.shapes.empty());
        }
        for (const SvgShape& shape : image.shapes) {
            for (const SvgPath& path : shape.paths) {
                // A start point is 2 floats and each segment adds 6, so valid sizes are 2, 8, 14
                // and so on. A path without any points would give 0 and fail here as well.
                EXPECT_EQ(path.points.size() % 6, 2u) << "a start point and whole cubic segments";
            }
        }
    }
}

TEST(SvgDocumentTest, GradientChainsTakeTheNearestValueAlongLongChainsAndLoops)
{
    // top -> middle -> base: each attribute and the stops come from the nearest gradient that has them. The
    // loop a -> b -> a ends where it comes back: a reads a then b, b reads b then a.
    std::string defs = "<linearGradient id='base' gradientUnits='userSpaceOnUse' x1='1' x2='9' y1='3' y2='3'>"
                       "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/></linearGradient>"
                       "<linearGradient id='middle' href='#base' x1='2'/>"
                       "<linearGradient id='top' href='#middle' x2='8'>"
                       "<stop offset='0' stop-color='lime'/><stop offset='1' stop-color='white'/></linearGradient>"
                       "<linearGradient id='a' href='#b' gradientUnits='userSpaceOnUse' x1='5'>"
                       "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/></linearGradient>"
                       "<linearGradient id='b' href='#a' gradientUnits='userSpaceOnUse' x1='6' x2='7'/>";
    // A chain of 3000 links, each used by a shape: every use reads the whole chain.
    const int links = 3000;
    std::string shapes;
    for (int i = 0; i < links; ++i) {
        // Link i refers to link i + 1 and carries no attributes of its own. Only the last one has
        // units, ends and stops, so the first link has to look through 2999 others to find them.
        defs += "<linearGradient id='l" + std::to_string(i) + "'"
            + (i + 1 < links ? " href='#l" + std::to_string(i + 1) + "'" : std::string())
            + (i == links - 1 ? " gradientUnits='userSpaceOnUse' x1='4' x2='14'><stop offset='0'/><stop offset='1'/>"
                                "</linearGradient>"
                              : "/>");
        shapes += "<rect width='1' height='1' fill='url(#l" + std::to_string(i) + ")'/>";
    }
    const SvgImage image = read(svg("<rect width='1' height='1' fill='url(#middle)'/>"
                                    "<rect width='1' height='1' fill='url(#top)'/>"
                                    "<rect width='1' height='1' fill='url(#a)'/>"
                                    "<rect width='1' height='1' fill='url(#b)'/>"
        + shapes + "<defs>" + defs + "</defs>"));
    ASSERT_EQ(image.shapes.size(), static_cast<size_t>(4 + links));
    // The rows follow the shapes middle, top, a and b. middle has its own x1 = 2 and takes x2 = 9
    // and the red stop from base. top takes x1 = 2 from middle but keeps its own x2 = 8 and lime
    // stop. a takes x2 = 7 from b, and b takes its stops from a.
    const struct {
        float x1, x2;
        uint32_t firstStop;
    } expected[] = {{2, 9, 0xFF0000FFu}, {2, 8, 0xFF00FF00u}, {5, 7, 0xFF0000FFu}, {6, 7, 0xFF0000FFu}};
    for (size_t i = 0; i < 4; ++i) {
        const SvgPaint& paint = image.shapes[i].fill;
        ASSERT_EQ(paint.type, SvgPaint::kLinearGradient) << i;
        ASSERT_EQ(paint.gradient.stops.size(), 2u) << i;
        EXPECT_EQ(paint.gradient.stops[0].color, expected[i].firstStop) << i;
        EXPECT_FLOAT_EQ(paint.gradient.xform[4], expected[i].x1) << i;
        EXPECT_FLOAT_EQ(paint.gradient.xform[0] + paint.gradient.xform[4], expected[i].x2) << i;
    }
    // The link shapes follow the four above, hence the offset of 4. Each of them has to arrive at
    // the values of the last link, x from 4 to 14.
    for (int i = 0; i < links; ++i) {
        const SvgPaint& paint = image.shapes[4 + i].fill;
        ASSERT_EQ(paint.type, SvgPaint::kLinearGradient) << i;
        EXPECT_FLOAT_EQ(paint.gradient.xform[4], 4) << i;
        EXPECT_FLOAT_EQ(paint.gradient.xform[0] + paint.gradient.xform[4], 14) << i;
    }
}

TEST(SvgDocumentTest, DocumentsPastTheSizeElementOrSegmentLimitFailWithALoggedError)
{
    // The root element counts; a rectangle and a line take 4 and 1 segments.
    std::string groups;
    // Starting at 1 leaves room for the root element, so root and groups together reach the limit
    // exactly. One more group, added in the failing case, exceeds it.
    for (size_t i = 1; i < kMaxSvgElements; ++i) {
        groups += "<g/>";
    }
    std::string path = "<path d='M0 0h";
    // The command h repeats for each number, so the path gets kMaxSvgSegments - 4 segments and the
    // rectangle supplies the remaining 4.
    for (size_t i = 4; i < kMaxSvgSegments; ++i) {
        path += "1 ";
    }
    path += "'/><rect width='2' height='2'/>";
    const std::string line = "<line x2='5' stroke='red'/>";
    EXPECT_TRUE(read(svg(groups)).shapes.empty()) << "as many elements as allowed";
    EXPECT_EQ(read(svg(path)).shapes.size(), 2u) << "as many segments as allowed";

    // The cases go just past a limit. The line adds one segment to a full document. The third case
    // drops the rectangle and adds five segments to the path, so the limit is passed by 5 - 4 = 1
    // within a single path. The last one is a byte too long, and the expected message shows that
    // the size is reported, not the blank content.
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {svg(groups + "<g/>"), "elements"},
        {svg(path + line), "path segments"},
        {svg(path.substr(0, path.find("'/>")) + "1 1 1 1 1'/>"), "path segments"},
        {std::string(kMaxSvgDocumentBytes + 1, ' '), "larger than"},
    };
    for (const auto& c : cases) {
        SvgImage image;
        const std::string log
            = nqtest::captureLog([&] { EXPECT_FALSE(readSvgDocument(c.text.data(), c.text.size(), image)); });
        EXPECT_NE(log.find(c.message), std::string::npos) << c.message << "\n" << log;
        EXPECT_TRUE(image.shapes.empty()) << c.message;
    }
}

// ---- the parser and its mapping onto shape layers and masks ----

TEST(SvgParserTest, FromStringReadsTheWholeTextOrTheGivenPrefix)
{
    const std::string one = svg("<rect width='10' height='10'/>");
    const std::string text = one + "<trailing garbage";
    // The length ends the text right after the closing root tag, so the trailing bytes must not be
    // looked at.
    std::unique_ptr<SVGParser> prefix(SVGParser::FromString(text.c_str(), static_cast<long long>(one.size())));
    ASSERT_TRUE(prefix->hasImage());
    EXPECT_EQ(prefix->image()->shapes.size(), 1u);

    std::unique_ptr<SVGParser> whole;
    const std::string log = nqtest::captureLog([&] { whole.reset(SVGParser::FromString(text.c_str(), 0)); });
    EXPECT_FALSE(whole->hasImage()) << "size 0 reads up to the terminating zero, garbage included";
    EXPECT_NE(log.find("SVG"), std::string::npos);

    EXPECT_TRUE(parserOf(one)->hasImage());
    // A negative size counts as 0 and reads up to the terminating zero.
    EXPECT_TRUE(std::unique_ptr<SVGParser>(SVGParser::FromString(one.c_str(), -5))->hasImage());
}

TEST(SvgParserTest, FromFileReadsTheFileAndAMissingFileGivesNoImage)
{
    // The process id keeps test processes that run at the same time from sharing a file.
    const std::string path = std::string(NQ_TEST_WORK_DIR) + "/svg-from-file-" + std::to_string(getpid()) + ".svg";
    {
        // The inner scope closes the stream, so the text is flushed to disk before FromFile opens
        // it.
        std::ofstream out(path);
        out << svg("<circle cx='5' cy='5' r='5' fill='#00ff00'/>");
    }
    std::unique_ptr<SVGParser> parser(SVGParser::FromFile(path.c_str()));
    ASSERT_TRUE(parser->hasImage());
    EXPECT_EQ(parser->image()->shapes.size(), 1u);
    std::remove(path.c_str());

    std::unique_ptr<SVGParser> missing;
    // The same path is used again after the file is removed, which makes it a missing file.
    const std::string log = nqtest::captureLog([&] { missing.reset(SVGParser::FromFile(path.c_str())); });
    EXPECT_FALSE(missing->hasImage());
    EXPECT_NE(log.find("cannot open"), std::string::npos) << log;
    Scene scene;
    // Without an image no layer is built, and the composition must not be left with an empty one
    // either, as the layer count shows.
    EXPECT_EQ(missing->buildShapeLayer(&scene.comp), nullptr);
    EXPECT_EQ(scene.comp.layerCount(), 0u);
    EXPECT_EQ(parserOf(svg(""))->buildShapeLayer(nullptr), nullptr);
}

TEST(SvgParserTest, FromFileRefusesWhatIsNoRegularFileOrTooLargeBeforeReadingIt)
{
    const std::string folder = std::string(NQ_TEST_WORK_DIR) + "/svg-limits-" + std::to_string(getpid());
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    const std::string fifo = folder + "/pipe.svg";
    // Opening a pipe for reading waits until something opens it for writing, and nothing does so
    // here. If the file type were not checked first, this test would hang instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A sparse file: its size is checked before anything is read.
    const std::string large = folder + "/large.svg";
    {
        std::ofstream out(large);
        out << svg("<rect width='1' height='1'/>");
    }
    // truncate() extends the file to one byte over the limit without writing data. The stream
    // above has to be closed by then, since a later flush would not fit the size set here.
    ASSERT_EQ(truncate(large.c_str(), static_cast<off_t>(kMaxSvgDocumentBytes) + 1), 0);
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {"/dev/zero", "not a regular file"},
        {fifo, "not a regular file"},
        {folder, "not a regular file"},
        {large, "too large"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<SVGParser> parser;
        const std::string log = nqtest::captureLog([&] { parser.reset(SVGParser::FromFile(c.path.c_str())); });
        EXPECT_FALSE(parser->hasImage()) << c.path;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.path << "\n" << log;
        // Both texts are looked for, so the message has to give the reason as well as show that it
        // comes from SVG import.
        EXPECT_NE(log.find("SVG"), std::string::npos) << c.path << "\n" << log;
    }
    std::system(("rm -rf '" + folder + "'").c_str());
}

TEST(SvgParserTest, ShapeLayerHasOneGroupPerVisibleShapeWithItsBrushes)
{
    std::unique_ptr<SVGParser> parser = parserOf(
        svg("<rect width='10' height='10' fill='#FF8000' fill-opacity='0.5' fill-rule='evenodd'/>"
            "<circle cx='5' cy='5' r='5' display='none'/>"
            "<path d='M0 0L10 10' fill='none' stroke='#0000ff' stroke-width='4' stroke-linejoin='round' "
            "stroke-linecap='square' stroke-miterlimit='9'/>"
            "<rect width='10' height='10' fill='url(#g)'/>"
            "<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='2' y1='3' x2='8' y2='3'>"
            "<stop offset='0' stop-color='#ff0000'/><stop offset='0.25' stop-color='#0000ff'/></linearGradient>"));
    Scene scene;
    // The returned layer is already part of the composition, as the count below shows, so the raw
    // pointer is not deleted here.
    RenderShapeLayer* layer = parser->buildShapeLayer(&scene.comp);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(scene.comp.layerCount(), 1u);
    auto groups = shapeGroups(*layer);
    ASSERT_EQ(groups.size(), 3u) << "the hidden circle makes no group";
    // The first group draws on top, so the groups stand in reverse document order.
    std::reverse(groups.begin(), groups.end());

    // Item 0 is the path and item 1 the brush; the itemValue calls below depend on this order.
    EXPECT_EQ(itemNames(*groups[0]), (std::vector<std::string>{PLPath::kMatchName, PLSolidFillBrush::kMatchName}));
    const ColorT<float> fill = itemValue(*groups[0], 1, PLSolidFillBrush::kColorMatchName)->color();
    EXPECT_FLOAT_EQ(fill.r, 1);
    EXPECT_FLOAT_EQ(fill.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(fill.b, 0);
    EXPECT_FLOAT_EQ(fill.a, 1) << "fill-opacity is not carried over";
    EXPECT_DOUBLE_EQ(itemValue(*groups[0], 1, PLFillBrush::kFillRuleMatchName)->number(), PLFillRuleEvenOdd);

    EXPECT_EQ(itemNames(*groups[1]), (std::vector<std::string>{PLPath::kMatchName, PLSolidStrokeBrush::kMatchName}))
        << "a stroke-only shape has no fill brush";
    EXPECT_DOUBLE_EQ(itemValue(*groups[1], 1, PLStrokeBrush::kWidthMatchName)->number(), 4);
    // The brush stores join and cap as numbers of its own: the round join reads 2 and the square
    // cap 3. Width and miter limit pass through unchanged.
    EXPECT_DOUBLE_EQ(itemValue(*groups[1], 1, PLStrokeBrush::kJoinMatchName)->number(), 2);
    EXPECT_DOUBLE_EQ(itemValue(*groups[1], 1, PLStrokeBrush::kCapMatchName)->number(), 3);
    EXPECT_DOUBLE_EQ(itemValue(*groups[1], 1, PLStrokeBrush::kMiterMatchName)->number(), 9);
    const ColorT<float> stroke = itemValue(*groups[1], 1, PLSolidStrokeBrush::kColorMatchName)->color();
    EXPECT_FLOAT_EQ(stroke.b, 1);
    EXPECT_FLOAT_EQ(stroke.r, 0);

    EXPECT_EQ(itemNames(*groups[2]), (std::vector<std::string>{PLPath::kMatchName, PLGradientFillBrush::kMatchName}));
    EXPECT_DOUBLE_EQ(itemValue(*groups[2], 1, PLGradientPattern::kTypeMatchName)->number(), PLGradientLinear);
    // Start and end are the gradient's unit points (0, 0) and (1, 0) taken through its transform,
    // which gives back the ends written in the document: (2, 3) and (8, 3).
    const Vec2T<float> start = itemValue(*groups[2], 1, PLGradientPattern::kStartMatchName)->vec2();
    const Vec2T<float> end = itemValue(*groups[2], 1, PLGradientPattern::kEndMatchName)->vec2();
    EXPECT_FLOAT_EQ(start.x, 2);
    EXPECT_FLOAT_EQ(start.y, 3);
    EXPECT_FLOAT_EQ(end.x, 8);
    EXPECT_FLOAT_EQ(end.y, 3);
}

TEST(SvgParserTest, MasksFollowFillAndFillRule)
{
    std::unique_ptr<SVGParser> parser
        = parserOf(svg("<path d='M0 0h10v10h-10z M2 2h6v6h-6z' fill-rule='evenodd' fill='red'/>"
                       "<path d='M0 0h10v10h-10z' fill-rule='evenodd' fill='none' stroke='red'/>"
                       "<rect width='4' height='4' display='none'/>"
                       "<rect width='4' height='4'/>"));
    Scene scene;
    RenderAVLayer* layer = scene.comp.addShape();
    ASSERT_NE(layer, nullptr);
    parser->buildLayerMask(layer);
    // A reference to the layer's own list. The masks stand in document order, unlike the groups of
    // a shape layer, so index i below counts the visible shapes from the first.
    const auto& masks = layer->maskGroup()->masks();
    ASSERT_EQ(masks.size(), 3u) << "one mask per visible shape";
    // Even-odd fills become difference masks, so that overlapping contours cancel out. A shape
    // without a fill still gets a mask, but with mode none, and a non-zero fill adds.
    const int modes[] = {MaskPath::kModeDifference, MaskPath::kModeNone, MaskPath::kModeAdd};
    const PLFillRule rules[] = {PLFillRuleEvenOdd, PLFillRuleEvenOdd, PLFillRuleNonZero};
    const double sizes[] = {10, 10, 4};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(masks[i]->maskMode(), modes[i]) << i;
        EXPECT_EQ(masks[i]->fillRule(), rules[i]) << i;
        // The outline is evaluated for frame 0 first; the bounding box and the closed flag are
        // read after that. The inner contour of the first shape does not widen the box, so its
        // size stays 10.
        masks[i]->prepareForTime(TimeUnit(0LL, 30.0), 1);
        const RectT<double> box = masks[i]->boundingBox();
        EXPECT_NEAR(box.width, sizes[i], 1e-6) << i << ": the mask outline spans the shape";
        EXPECT_NEAR(box.height, sizes[i], 1e-6) << i;
        EXPECT_TRUE(masks[i]->closed()) << i;
    }

    // Neither a null layer nor a parser without an image adds a mask, so the count stays at 3.
    parser->buildLayerMask(nullptr);
    std::unique_ptr<SVGParser> empty(new SVGParser());
    empty->buildLayerMask(layer);
    EXPECT_EQ(layer->maskGroup()->masks().size(), 3u);
}

TEST(SvgParserTest, ColourConversionAndInverseTransform)
{
    // The bytes from the top are alpha 0x80, blue 0xFF, green 0x40 and red 0x00, each divided by
    // 255. Green is 64 / 255 and alpha 128 / 255.
    const ColorT<float> c = SVGParser::ConvertColor(0x80FF4000u);
    EXPECT_FLOAT_EQ(c.r, 0);
    EXPECT_FLOAT_EQ(c.g, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 1);
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);

    const struct {
        float t[6];
    } cases[] = {{{2, 0, 0, 4, 10, 20}}, {{0, 1, -1, 0, 3, -2}}, {{1, 2, 3, 4, 5, 6}}};
    for (const auto& c : cases) {
        // xformInverse takes its input as a writable array and may overwrite it, so each case is
        // copied out of the constant table.
        float t[6];
        std::copy(c.t, c.t + 6, t);
        float inv[6];
        SVGParser::xformInverse(inv, t);
        // Sends a point forward and back again. With the first matrix (3, -7) becomes 2 * 3 + 10 =
        // 16 and 4 * -7 + 20 = -8; the inverse gives (16 - 10) / 2 = 3 and (-8 - 20) / 4 = -7. The
        // origin alone would check just the translation.
        for (const auto& p : {std::make_pair(0.0f, 0.0f), std::make_pair(3.0f, -7.0f)}) {
            const float x = t[0] * p.first + t[2] * p.second + t[4];
            const float y = t[1] * p.first + t[3] * p.second + t[5];
            EXPECT_NEAR(inv[0] * x + inv[2] * y + inv[4], p.first, 1e-4);
            EXPECT_NEAR(inv[1] * x + inv[3] * y + inv[5], p.second, 1e-4);
        }
    }
    // The determinant is 1 * 4 - 2 * 2 = 0, so there is no inverse. The function then sets its
    // input to the identity and leaves the output as it was, so a caller cannot rely on the output
    // in that case.
    float singular[6] = {1, 2, 2, 4, 5, 6};
    float inv[6] = {9, 9, 9, 9, 9, 9};
    SVGParser::xformInverse(inv, singular);
    EXPECT_EQ(std::vector<float>(singular, singular + 6), (std::vector<float>{1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(std::vector<float>(inv, inv + 6), std::vector<float>(6, 9.0f));
}

// Tests that draw a composition use this fixture; those above inspect data alone and run as plain
// tests.
class SvgShapeLayerDrawTest : public nqtest::GLTest { };

TEST_F(SvgShapeLayerDrawTest, ShapesDrawInTheirColoursAtTheirPlaces)
{
    comptest::Template scene(200, 100);
    std::unique_ptr<SVGParser> parser
        = parserOf(svg("<rect x='10' y='10' width='30' height='20' fill='#FF8000'/>"
                       "<circle cx='70' cy='20' r='8' fill='#0000ff' display='none'/>"
                       "<path d='M60 10h20v20h-20z M65 15h10v10h-10z' fill='#00ff00' fill-rule='evenodd'/>"));
    RenderShapeLayer* layer = parser->buildShapeLayer(&scene.main());
    ASSERT_NE(layer, nullptr);
    const drawtest::Picture picture = scene.draw(0);
    ASSERT_EQ(picture.width, 200);
    // Layer space maps to the composition through the layer's position less its anchor.
    const float ox = layer->position().x - layer->anchor().x;
    const float oy = layer->position().y - layer->anchor().y;
    // Takes layer coordinates and returns the four RGBA bytes of the pixel that contains them. The
    // probes lie well inside areas of one colour, so cutting off the fraction does no harm.
    auto pixel = [&](float x, float y) { return picture.at(static_cast<int>(ox + x), static_cast<int>(oy + y)); };
    const uint8_t* orange = pixel(25, 20);
    EXPECT_EQ(orange[0], 255);
    EXPECT_NEAR(orange[1], 128, 2);
    EXPECT_EQ(orange[2], 0);
    EXPECT_EQ(orange[3], 255);
    // The outer square spans x from 60 to 80 and the hole from 65 to 75, so 62 lies on the ring
    // and 70 in the hole.
    const uint8_t* ring = pixel(62, 20);
    EXPECT_EQ(ring[1], 255);
    EXPECT_EQ(ring[3], 255);
    EXPECT_EQ(pixel(70, 20)[3], 0) << "the even-odd hole and the hidden circle leave the centre empty";
    EXPECT_EQ(pixel(5, 5)[3], 0);
    EXPECT_EQ(pixel(45, 20)[3], 0);
}

TEST_F(SvgShapeLayerDrawTest, EvenOddShapeMasksCutItsHoleOutOfTheLayer)
{
    comptest::Template scene(200, 100);
    // The solid fills the whole composition, so a transparent pixel further down can only come
    // from the mask.
    RenderAVLayer* solid = scene.solid(comptest::rgb(1, 0, 0), 200, 100, 0, 0);
    std::unique_ptr<SVGParser> parser
        = parserOf(svg("<path d='M20 20h60v60h-60z M40 40h20v20h-20z' fill='#000' fill-rule='evenodd'/>"));
    parser->buildLayerMask(solid);
    // Both contours belong to one path and stay in one mask, whose fill rule makes the hole.
    ASSERT_EQ(solid->maskGroup()->masks().size(), 1u);
    const drawtest::Picture picture = scene.draw(0);
    ASSERT_EQ(picture.width, 200);
    const float ox = solid->position().x - solid->anchor().x;
    const float oy = solid->position().y - solid->anchor().y;
    auto alpha = [&](float x, float y) { return picture.alpha(static_cast<int>(ox + x), static_cast<int>(oy + y)); };
    EXPECT_EQ(alpha(30, 30), 255) << "inside the outer contour only";
    EXPECT_EQ(picture.at(static_cast<int>(ox + 30), static_cast<int>(oy + 30))[0], 255);
    EXPECT_EQ(alpha(50, 50), 0) << "the even-odd hole";
    EXPECT_EQ(alpha(10, 10), 0) << "outside the shape";
    EXPECT_EQ(alpha(90, 50), 0);
}

TEST_F(SvgShapeLayerDrawTest, LaterShapesDrawOverEarlierOnesAndStrokesOverTheirFill)
{
    comptest::Template scene(200, 100);
    std::unique_ptr<SVGParser> parser
        = parserOf(svg("<rect x='10' y='10' width='40' height='40' fill='#ff0000'/>"
                       "<rect x='30' y='30' width='40' height='40' fill='#0000ff'/>"
                       "<rect x='110' y='10' width='60' height='60' fill='#ff0000' stroke='#00ff00' stroke-width='8'/>",
            "width='200' height='100'"));
    RenderShapeLayer* layer = parser->buildShapeLayer(&scene.main());
    ASSERT_NE(layer, nullptr);
    // The document's origin at the composition's corner.
    layer->setPosition(Vec3T<float>(layer->anchor().x, layer->anchor().y, 0));
    const drawtest::Picture picture = scene.draw(0);
    ASSERT_EQ(picture.width, 200);
    // After the move above both offsets are 0, so probe coordinates are document coordinates.
    const float ox = layer->position().x - layer->anchor().x;
    const float oy = layer->position().y - layer->anchor().y;
    // The squares overlap between 30 and 50, so (40, 40) shows which one is on top. The stroke of
    // width 8 covers 4 px either side of x = 110, from 106 to 114; at 112 the fill lies beneath it
    // and would show red if it were drawn last.
    const struct {
        float x, y;
        uint8_t r, g, b;
        const char* what;
    } probes[] = {
        {20, 20, 255, 0, 0, "the first rectangle alone"},
        {40, 40, 0, 0, 255, "the second rectangle covers the first"},
        {60, 60, 0, 0, 255, "the second rectangle alone"},
        {112, 40, 0, 255, 0, "the inner half of the stroke over the fill"},
        {140, 40, 255, 0, 0, "the fill"},
    };
    for (const auto& p : probes) {
        const uint8_t* v = picture.at(static_cast<int>(ox + p.x), static_cast<int>(oy + p.y));
        EXPECT_EQ(v[3], 255) << p.what;
        EXPECT_NEAR(v[0], p.r, 2) << p.what;
        EXPECT_NEAR(v[1], p.g, 2) << p.what;
        EXPECT_NEAR(v[2], p.b, 2) << p.what;
    }
}

TEST_F(SvgShapeLayerDrawTest, ShapeMasksKeepTheirHolesUnderBothFillRules)
{
    // The ring's hole runs against its outer contour; the two squares run the same way and overlap.
    const char* ring = "M10 10h80v80h-80z M30 30v40h40v-40z";
    // The squares span 10 to 60 and 40 to 90. At (50, 50) both contours wind the same way, which
    // counts 2: covered under non-zero, a hole under even-odd. In the ring the counts +1 and -1
    // cancel, so its centre is empty under both rules.
    const char* overlap = "M10 10h50v50h-50z M40 40h50v50h-50z";
    const struct {
        const char* d;
        const char* rule;
        bool centreCovered;
    } cases[] = {
        {ring, "nonzero", false},
        {ring, "evenodd", false},
        {overlap, "nonzero", true},
        {overlap, "evenodd", false},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.d) + " " + c.rule;
        // A new scene for each case, so that the masks of one do not add to those of the next.
        comptest::Template scene(100, 100);
        RenderAVLayer* solid = scene.solid(comptest::rgb(1, 0, 0), 100, 100, 0, 0);
        std::unique_ptr<SVGParser> parser = parserOf(
            svg(std::string("<path d='") + c.d + "' fill-rule='" + c.rule + "'/>", "width='100' height='100'"));
        parser->buildLayerMask(solid);
        const drawtest::Picture picture = scene.draw(0);
        ASSERT_EQ(picture.width, 100) << label;
        const int ox = static_cast<int>(solid->position().x - solid->anchor().x);
        const int oy = static_cast<int>(solid->position().y - solid->anchor().y);
        auto alpha = [&](int x, int y) { return picture.alpha(ox + x, oy + y); };
        EXPECT_EQ(alpha(20, 20), 255) << label;
        EXPECT_EQ(alpha(80, 80), 255) << label;
        EXPECT_EQ(alpha(50, 50), c.centreCovered ? 255 : 0) << label;
        EXPECT_EQ(alpha(5, 5), 0) << label << ": outside";
        EXPECT_EQ(alpha(95, 95), 0) << label << ": outside";
        // (80, 20) lies in the ring's band but outside both squares. The comparison is of
        // pointers, which works because the table holds the very pointers declared above.
        EXPECT_EQ(alpha(80, 20), c.d == ring ? 255 : 0) << label;
    }
}

namespace {

// Files of the packages the project depends on (directly or through their dependencies) and the package.
const struct {
    const char* path;
    // Used just in the failure message, to say what has to be installed when the file is not
    // there.
    const char* package;
} kInstalledSvgFiles[] = {
    {"/usr/share/icons/hicolor/scalable/apps/display-im6.q16.svgz", "imagemagick-6.q16"},
    {"/usr/share/libwacom/layouts/ek-remote.svg", "libwacom-common"},
    {"/usr/share/libwacom/layouts/cintiq-24hd.svg", "libwacom-common"},
    {"/usr/share/libwacom/layouts/intuos-pro-2-m.svg", "libwacom-common"},
};

// The text without its <text> elements, which the reader does not draw.
std::string withoutText(std::string text)
{
    for (size_t at = text.find("<text"); at != std::string::npos; at = text.find("<text", at)) {
        const size_t end = text.find("</text>", at);
        if (end == std::string::npos) {
            break;
        }
        // 7 is the length of the closing tag. The erase moves the following text to this position,
        // so the next search starts here again and finds elements that stand directly after one
        // another.
        text.erase(at, end + 7 - at);
    }
    return text;
}

// Premultiplied RGBA over white.
void overWhite(const uint8_t* rgba, int out[3])
{
    for (int c = 0; c < 3; ++c) {
        // Colour c with alpha a over white is c * a + 255 * (1 - a), and premultiplied bytes
        // already hold the first product. Half-transparent red (128, 0, 0, 128) gives (255, 127,
        // 127), and an empty pixel gives white.
        out[c] = rgba[c] + 255 - rgba[3];
    }
}

} // namespace

TEST_F(SvgShapeLayerDrawTest, InstalledFilesDrawAsQtsRendererDrawsThem)
{
    for (const auto& file : kInstalledSvgFiles) {
        SCOPED_TRACE(file.path);
        std::string text;
        {
            const std::string name(file.path);
            // Compares the last five characters, so each path in the table has to be at least that
            // long. Compressed files are unpacked by an external gzip; the others are read as they
            // are.
            if (name.compare(name.size() - 5, 5, ".svgz") == 0) {
                FILE* pipe = popen(("gzip -dc '" + name + "' 2>/dev/null").c_str(), "r");
                ASSERT_NE(pipe, nullptr);
                char block[65536];
                size_t n;
                // A read can return less than a full block, so exactly n bytes are appended; 0
                // ends the loop.
                while ((n = fread(block, 1, sizeof(block), pipe)) > 0) {
                    text.append(block, n);
                }
                pclose(pipe);
            } else {
                std::ifstream in(name, std::ios::binary);
                text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
        // Output from gzip that stays empty ends up here too, because its own error message is
        // discarded. A missing file fails the test instead of skipping it.
        ASSERT_FALSE(text.empty()) << "missing file: install " << file.package;
        std::unique_ptr<SVGParser> parser(SVGParser::FromString(text.c_str(), static_cast<long long>(text.size())));
        ASSERT_TRUE(parser->hasImage());
        // Rounding up keeps the last, partly covered row and column of a document with a
        // fractional size.
        const int width = static_cast<int>(std::ceil(parser->image()->width));
        const int height = static_cast<int>(std::ceil(parser->image()->height));
        ASSERT_GT(width, 0);
        ASSERT_GT(height, 0);

        // Only the reference loses its text elements. The parser above gets the full document and
        // is expected to pass over them, while Qt would draw them.
        const std::string reference = withoutText(text);
        QSvgRenderer renderer(QByteArray(reference.data(), static_cast<int>(reference.size())));
        ASSERT_TRUE(renderer.isValid());
        QImage expected(width, height, QImage::Format_RGBA8888_Premultiplied);
        // A new QImage has uninitialised pixels, and the painter touches only what the document
        // covers.
        expected.fill(Qt::transparent);
        {
            // The painter ends with this scope, so drawing is finished before the pixels are read.
            QPainter painter(&expected);
            // The target rectangle uses the unrounded size. With the rounded one Qt would stretch
            // the drawing slightly, and edges would drift apart.
            renderer.render(&painter, QRectF(0, 0, parser->image()->width, parser->image()->height));
        }

        comptest::Template scene(width, height);
        RenderShapeLayer* layer = parser->buildShapeLayer(&scene.main());
        ASSERT_NE(layer, nullptr);
        layer->setPosition(Vec3T<float>(layer->anchor().x, layer->anchor().y, 0));
        const drawtest::Picture picture = scene.draw(0);
        ASSERT_EQ(picture.width, width);
        const int ox = static_cast<int>(layer->position().x - layer->anchor().x);
        const int oy = static_cast<int>(layer->position().y - layer->anchor().y);

        // Edges are anti-aliased differently; what is drawn, where and in which order must agree.
        size_t inked = 0;
        size_t differing = 0;
        double total = 0;
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = expected.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                const int px = ox + x;
                const int py = oy + y;
                // Positions outside the drawn picture are passed over and add nothing to the sums.
                if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) {
                    continue;
                }
                int want[3];
                int got[3];
                overWhite(row + 4 * x, want);
                overWhite(picture.at(px, py), got);
                // A pixel counts with its worst channel: (255, 127, 127) against (255, 120, 130)
                // gives 7.
                int worst = 0;
                for (int c = 0; c < 3; ++c) {
                    worst = std::max(worst, std::abs(want[c] - got[c]));
                }
                total += worst;
                inked += row[4 * x + 3] > 0 ? 1 : 0;
                // A difference above 64 means another colour or a missing shape; smaller ones are
                // put down to anti-aliasing and enter only the mean.
                differing += worst > 64 ? 1 : 0;
            }
        }
        const double pixels = static_cast<double>(width) * height;
        // Two blank pictures would agree perfectly, so at least 0.5 % of the reference has to be
        // drawn on. In a picture of 100 x 100 that asks for more than 50 inked pixels and allows
        // fewer than 20 that differ.
        EXPECT_GT(inked, static_cast<size_t>(pixels * 0.005)) << "the reference draws something";
        // Drawn in reverse order, the first file differs in 11 % of its pixels, by 20 on average.
        EXPECT_LT(static_cast<double>(differing), 0.002 * pixels) << differing << " of " << pixels << " pixels differ";
        EXPECT_LT(total / pixels, 2.0) << "mean difference";
    }
}

TEST_F(SvgShapeLayerDrawTest, GradientFillsRunAlongTheirGradientLine)
{
    comptest::Template scene(200, 100);
    std::unique_ptr<SVGParser> parser
        = parserOf(svg("<rect x='0' y='0' width='80' height='10' fill='url(#across)'/>"
                       "<rect x='0' y='20' width='80' height='10' fill='url(#back)'/>"
                       "<linearGradient id='across'><stop offset='0' stop-color='#ff0000'/>"
                       "<stop offset='1' stop-color='#0000ff'/></linearGradient>"
                       "<linearGradient id='back' x1='1' x2='0' xlink:href='#across'/>"
                       "<rect x='84' y='0' width='16' height='16' fill='url(#round)'/>"
                       "<radialGradient id='round' gradientUnits='userSpaceOnUse' cx='92' cy='8' r='8' "
                       "xlink:href='#across'/>"));
    RenderShapeLayer* layer = parser->buildShapeLayer(&scene.main());
    ASSERT_NE(layer, nullptr);
    const drawtest::Picture picture = scene.draw(0);
    ASSERT_EQ(picture.width, 200);
    const float ox = layer->position().x - layer->anchor().x;
    const float oy = layer->position().y - layer->anchor().y;
    auto pixel = [&](float x, float y) { return picture.at(static_cast<int>(ox + x), static_cast<int>(oy + y)); };
    // The first bar runs from red to blue. The second borrows the same stops but swaps its ends,
    // so its colours are reversed. A probe at x = 3 lies 3 / 80, about 4 %, along the line, which
    // keeps it within the limits of 200 and 55 without being a pure end colour.
    const struct {
        float x, y;
        bool redSide;
    } probes[] = {{3, 5, true}, {77, 5, false}, {3, 25, false}, {77, 25, true},
        // The radial gradient: red at its centre, blue from its circle on.
        {92, 8, true}, {99, 8, false}, {85, 1, false}};
    for (const auto& p : probes) {
        // The radial gradient takes its stops from a linear one. (99, 8) lies 7 of 8 px from the
        // centre and is nearly blue; (85, 1) is about 9.9 px away, outside the circle but inside
        // the rectangle, and takes the last stop.
        const uint8_t* v = pixel(p.x, p.y);
        EXPECT_EQ(v[3], 255) << p.x << "," << p.y;
        if (p.redSide) {
            EXPECT_GT(v[0], 200) << p.x << "," << p.y;
            EXPECT_LT(v[2], 55) << p.x << "," << p.y;
        } else {
            EXPECT_GT(v[2], 200) << p.x << "," << p.y;
            EXPECT_LT(v[0], 55) << p.x << "," << p.y;
        }
    }
    // x = 40 is half of 80, so red and blue both stand near 128. The wide tolerance leaves room
    // for differences in interpolation.
    const uint8_t* middle = pixel(40, 5);
    EXPECT_NEAR(middle[0], 128, 40) << "half way along the line";
    EXPECT_NEAR(middle[2], 128, 40);
}

TEST_F(SvgShapeLayerDrawTest, StrokeOnlyShapeDrawsItsOutlineAtTheStrokeWidth)
{
    comptest::Template scene(200, 100);
    std::unique_ptr<SVGParser> parser
        = parserOf(svg("<rect x='10' y='10' width='40' height='40' fill='none' stroke='#0000ff' stroke-width='6'/>"));
    RenderShapeLayer* layer = parser->buildShapeLayer(&scene.main());
    ASSERT_NE(layer, nullptr);
    const drawtest::Picture picture = scene.draw(0);
    ASSERT_EQ(picture.width, 200);
    const float ox = layer->position().x - layer->anchor().x;
    const float oy = layer->position().y - layer->anchor().y;
    auto pixel = [&](float x, float y) { return picture.at(static_cast<int>(ox + x), static_cast<int>(oy + y)); };
    // The stroke is centred on the outline: 3 px either side of x = 10.
    for (float x : {8.0f, 10.0f, 12.0f}) {
        // y = 30 is half way down the left side, away from the corners, so only the vertical
        // stroke from x = 7 to 13 is probed.
        EXPECT_EQ(pixel(x, 30)[3], 255) << x;
        EXPECT_EQ(pixel(x, 30)[2], 255) << x;
    }
    // 5 and 16 keep at least 2 px away from the stroke's edges, so anti-aliasing cannot tint them.
    EXPECT_EQ(pixel(5, 30)[3], 0) << "outside the stroke";
    EXPECT_EQ(pixel(16, 30)[3], 0) << "inside the stroke";
    EXPECT_EQ(pixel(30, 30)[3], 0) << "no fill";
}
