/*
 * Checks stroked outlines by probing pixels whose distances from an end or a corner tell the cap
 * and join styles apart. The tests pass a null fill brush to makeShape where only the stroke
 * should show, set width and style, then run frame. One test instead prepares the shape and calls
 * its stroke painter directly, to watch the stencil state around that single call. A stroke lies
 * half its width to each side of the outline, and the expected pixels are worked out from that.
 */
#include <string>

#include "ShapeCanvas.h"
#include "core/geometry/Shape.h"
#include "gl/shape/Brush.h"
#include "gl/shape/ShapePainter.h"

using namespace shapetest;

namespace {

// Gives the label for failure messages; a value other than round or square reads as "butt".
const char* capName(DrawableShapeCapStyle cap)
{
    return cap == DrawableShapeCapRound ? "round" : cap == DrawableShapeCapSquare ? "square" : "butt";
}

const char* joinName(DrawableShapeJoinStyle join)
{
    return join == DrawableShapeJoinRound ? "round" : join == DrawableShapeJoinBevel ? "bevel" : "miter";
}

} // namespace

// A stroke of width 8 from (16, 32) to (48, 32): the body spans y 28..36; caps differ beyond x = 16.
TEST_F(ShapeCanvasTest, EachCapEndsAnOpenStrokeItsOwnWay)
{
    std::unique_ptr<Shape> line(Shape::createLine(16, 32, 48, 32));
    std::unique_ptr<Brush> white(Brush::solidColor(ColorT<float>(1, 1, 1, 1)));
    const struct {
        DrawableShapeCapStyle cap;
        bool beyondEnd; // (13, 32): 2.5 pixels past the end on the centre line
        bool corner; // (12, 28): the corner of the square that extends the stroke by half its width
    } cases[] = {
        {DrawableShapeCapButt, false, false},
        {DrawableShapeCapSquare, true, true},
        {DrawableShapeCapRound, true, false},
    };
    for (const auto& c : cases) {
        // Without anti-aliasing each pixel is decided at its centre, so the caps can be compared
        // with exact values.
        auto shape = makeShape(false, line.get(), nullptr, white.get());
        shape->setStrokeWidth(8);
        shape->setLineCap(c.cap);
        const Picture p = frame(*shape);
        const std::string label = capName(c.cap);
        EXPECT_EQ(p.alpha(32, 28), 255) << label << ": body";
        EXPECT_EQ(p.alpha(32, 35), 255) << label << ": body";
        EXPECT_EQ(p.alpha(32, 26), 0) << label << ": above the body";
        EXPECT_EQ(p.alpha(32, 37), 0) << label << ": below the body";
        // The centre of pixel 13 is x = 13.5, which is 2.5 before the start and within the reach
        // of 4 that square and round caps have. At the other end, 50.5 is 2.5 past 48.
        EXPECT_EQ(p.alpha(13, 32), c.beyondEnd ? 255 : 0) << label << ": past the start";
        EXPECT_EQ(p.alpha(50, 32), c.beyondEnd ? 255 : 0) << label << ": past the end";
        // The pixel centre (12.5, 28.5) is 3.5 off the end in both directions, about 4.95 away.
        // That is outside the round cap's radius of 4 but inside the square.
        EXPECT_EQ(p.alpha(12, 28), c.corner ? 255 : 0) << label << ": cap corner";
        EXPECT_EQ(p.alpha(51, 35), c.corner ? 255 : 0) << label << ": cap corner";
        EXPECT_EQ(p.alpha(8, 32), 0) << label << ": past any cap";
    }
}

// A stroke of width 8 turning left through a right angle at (40, 40): right along y = 40, then up along x = 40;
// the outer corner points to the bottom right. Its mirror image about y = 32 turns right.
TEST_F(ShapeCanvasTest, EachJoinFillsTheOuterCornerItsOwnWay)
{
    std::unique_ptr<Brush> white(Brush::solidColor(ColorT<float>(1, 1, 1, 1)));
    const struct {
        DrawableShapeJoinStyle join;
        bool near; // (42, 42): 3.5 pixels from the corner along the diagonal
        bool far; // (43, 43): 4.9 pixels from the corner, inside the mitre only
    } cases[] = {
        {DrawableShapeJoinMiter, true, true},
        {DrawableShapeJoinRound, true, false},
        {DrawableShapeJoinBevel, false, false},
    };
    for (bool mirrored : {false, true}) {
        // Coordinates mirror as 64 - v but pixel rows as 63 - r, because row r spans r to r + 1.
        // Row 41, with its centre at 41.5, becomes row 22, with its centre at 22.5.
        auto y = [&](float v) { return mirrored ? 64.0f - v : v; };
        auto row = [&](int r) { return mirrored ? 63 - r : r; };
        std::unique_ptr<Shape> corner(Shape::create());
        corner->moveTo(12, y(40));
        corner->lineTo(40, y(40));
        corner->lineTo(40, y(12));
        for (const auto& c : cases) {
            for (bool antiAlias : {false, true}) {
                auto shape = makeShape(antiAlias, corner.get(), nullptr, white.get());
                shape->setStrokeWidth(8);
                shape->setLineJoin(c.join);
                const Picture p = frame(*shape);
                const std::string label = std::string(joinName(c.join)) + (mirrored ? ", right turn" : ", left turn")
                    + (antiAlias ? ", aa" : "");
                // A bevel cuts the corner along x + y = 84 (unmirrored). The centre of (41, 41)
                // sums to 83 and is inside; that of (42, 42) sums to 85 and is outside.
                EXPECT_EQ(p.alpha(41, row(41)), 255) << label << ": inside every join";
                EXPECT_EQ(p.alpha(20, row(40)), 255) << label << ": first leg";
                EXPECT_EQ(p.alpha(40, row(20)), 255) << label << ": second leg";
                EXPECT_EQ(p.alpha(30, row(30)), 0) << label << ": inside the turn";
                // Both legs cover this pixel, and their overlap has to stay filled.
                EXPECT_EQ(p.alpha(38, row(38)), 255) << label << ": inner corner";
                const int near = p.alpha(42, row(42));
                const int far = p.alpha(43, row(43));
                // Soft edges may leave these two pixels partly covered, so half alpha decides
                // between in and out.
                if (antiAlias) {
                    EXPECT_EQ(near > 128, c.near) << label << ": near the corner";
                    EXPECT_EQ(far > 128, c.far) << label << ": far from the corner";
                } else {
                    EXPECT_EQ(near, c.near ? 255 : 0) << label << ": near the corner";
                    EXPECT_EQ(far, c.far ? 255 : 0) << label << ": far from the corner";
                }
            }
        }
    }
}

TEST_F(ShapeCanvasTest, ClosedStrokeIsARingWithoutTheStencil)
{
    std::unique_ptr<Shape> square(Shape::createRect(16, 16, 32, 32));
    std::unique_ptr<Brush> white(Brush::solidColor(ColorT<float>(1, 1, 1, 1)));
    auto shape = makeShape(true, square.get(), nullptr, white.get());
    // The outline spans 16..48, so the ring runs from 14..50 outside to 18..46 inside: 36 * 36 -
    // 28 * 28 = 512 pixels. Losing the four 2 by 2 outer corners would cost 16, more than the
    // tolerance of 12.
    shape->setStrokeWidth(4);
    gl()->glDisable(GL_STENCIL_TEST);
    settings->updateBeforeDraw(TimeUnit());
    // The stroke painter is used on its own below, so its geometry has to be prepared first.
    shape->prepareForFrame(TimeUnit());
    // Switched off again after the preparation, so that the check below depends on drawSelf alone.
    gl()->glDisable(GL_STENCIL_TEST);
    ASSERT_TRUE(shape->getStrokePainter());
    EXPECT_EQ(shape->getStrokePainter()->mode(), ShapePainter::ModeStroke);
    shape->getStrokePainter()->drawSelf(nullptr, TimeUnit());
    EXPECT_FALSE(gl()->glIsEnabled(GL_STENCIL_TEST)) << "strokes do not use the stencil";
    settings->updateAfterDraw(TimeUnit());

    const Picture p = frame(*shape);
    for (const auto& edge : {std::array<int, 2>{32, 16}, {16, 32}, {47, 32}, {32, 47}, {16, 16}, {47, 47}}) {
        EXPECT_EQ(p.alpha(edge[0], edge[1]), 255) << "on the outline at " << edge[0] << ", " << edge[1];
    }
    EXPECT_EQ(p.alpha(32, 32), 0) << "a stroke does not fill";
    EXPECT_EQ(p.alpha(32, 10), 0);
    // Every side and corner is covered once: about the ring's area.
    EXPECT_NEAR(p.coverage(), 36.0 * 36 - 28 * 28, 12.0);
}

TEST_F(ShapeCanvasTest, FillAndStrokeDrawTogether)
{
    std::unique_ptr<Shape> circle(Shape::createCircle(32, 32, 16));
    std::unique_ptr<Brush> blue(Brush::solidColor(ColorT<float>(0, 0, 1, 1)));
    std::unique_ptr<Brush> red(Brush::solidColor(ColorT<float>(1, 0, 0, 1)));
    auto shape = makeShape(true, circle.get(), blue.get(), red.get());
    // The stroke covers radii 14 to 18, overlapping the fill between 14 and 16.
    shape->setStrokeWidth(4);
    const Picture p = frame(*shape);
    EXPECT_EQ(p.at(32, 32), (std::array<int, 4>{0, 0, 255, 255}));
    // This pixel centre is about 15.5 from the middle, where fill and stroke overlap. Pure red
    // shows that the stroke lies on top of the fill.
    EXPECT_EQ(p.at(32, 16), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(p.at(48, 32), (std::array<int, 4>{255, 0, 0, 255}));
    // About 19.5 from the middle, beyond the stroke's outer radius of 18.
    EXPECT_EQ(p.alpha(32, 12), 0);
}
