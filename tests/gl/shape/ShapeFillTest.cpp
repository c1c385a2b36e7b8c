/*
 * Checks filled shapes by the pixels they leave on a 64 by 64 target, and by the GL state and the
 * upload count after drawing. A typical test builds an outline and a brush, joins them with
 * makeShape, runs frame and probes the returned picture. Outlines and brushes are handed over as
 * raw pointers, so the tests hold them in smart pointers declared before the drawable that uses
 * them. The fill rule seen throughout is even-odd, and inversion swaps the covered and the open
 * pixels unless the outline is empty.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "ShapeCanvas.h"
#include "core/geometry/Polygon.h"
#include "core/geometry/Shape.h"
#include "gl/shape/Brush.h"
#include "gl/shape/ShapePainter.h"

using namespace shapetest;

namespace {

constexpr float kPi = 3.14159265f;

// A five-pointed star drawn in one stroke: its centre pentagon is wound twice.
std::vector<Vec2T<float>> pentagram(float cx, float cy, float r)
{
    // Steps of 144 degrees skip one tip each time, which makes the edges cross. With y pointing
    // down, k = 0 gives -90 degrees, the top tip at (cx, cy - r), and k = 1 gives 54 degrees, the
    // tip at the lower right.
    std::vector<Vec2T<float>> points;
    for (int k = 0; k < 5; ++k) {
        const float a = (-90.0f + 144.0f * k) * kPi / 180.0f;
        points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return points;
}

// Puts one closed contour per point list into a single shape, so overlaps between contours count
// towards the same fill. Each list needs at least one point, because the first is read
// unconditionally. The caller owns the returned shape.
Shape* polygonShape(const std::vector<std::vector<Vec2T<float>>>& contours)
{
    Shape* shape = Shape::create();
    for (const auto& contour : contours) {
        shape->moveTo(contour[0]);
        for (size_t i = 1; i < contour.size(); ++i) {
            shape->lineTo(contour[i]);
        }
        shape->closePath();
    }
    return shape;
}

struct Probe {
    int x;
    int y;
    bool filled;
};

// The comparison is exact, so with anti-aliasing a probe has to lie clear of the soft edge.
void expectProbes(const Picture& p, const std::vector<Probe>& probes, const std::string& label)
{
    for (const Probe& probe : probes) {
        EXPECT_EQ(p.alpha(probe.x, probe.y), probe.filled ? 255 : 0)
            << label << " at (" << probe.x << ", " << probe.y << ")";
    }
}

} // namespace

TEST_F(ShapeCanvasTest, CircleCoverageMatchesItsArea)
{
    std::unique_ptr<Brush> white(Brush::solidColor(ColorT<float>(1, 1, 1, 1)));
    // The largest circle spans 2.5 to 61.5 on both axes, so the canvas clips none of its area.
    for (float radius : {6.0f, 20.0f, 29.5f}) {
        for (bool antiAlias : {true, false}) {
            std::unique_ptr<Shape> circle(Shape::createCircle(32, 32, radius));
            auto shape = makeShape(antiAlias, circle.get(), white.get());
            const Picture p = frame(*shape);
            // For radius 20 the area is about 1256.6 and the tolerance about 18.8, while a radius
            // of 20.5 would add about 63.6 and fail.
            const double area = kPi * radius * radius;
            const std::string label = "radius " + std::to_string(radius) + (antiAlias ? " anti-aliased" : "");
            // The flattened outline lies a little inside the circle (and pixels without anti-aliasing are in or
            // out): the covered area stays within 0.15 pixel along the outline. Half a pixel off is a fault.
            EXPECT_NEAR(p.coverage(), area, 0.15 * 2 * kPi * radius) << label;
            EXPECT_EQ(p.alpha(32, 32), 255) << label;
            EXPECT_EQ(p.alpha(1, 1), 0) << label;

            int partial = 0;
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    const int a = p.alpha(x, y);
                    // The condition adds 1 for a pixel that is neither empty nor full.
                    partial += a != 0 && a != 255;
                }
            }
            if (antiAlias) {
                EXPECT_GT(partial, 0) << label << ": the edge is soft";
            } else {
                EXPECT_EQ(partial, 0) << label << ": without anti-aliasing every pixel is in or out";
            }
        }
    }
}

TEST_F(ShapeCanvasTest, SelfOverlappingStarEvenOddLeavesTheCentreThatNonZeroFills)
{
    const std::vector<Vec2T<float>> star = pentagram(32, 32, 28);
    // Resolving the overlaps under the non-zero rule first gives the outline a non-zero fill would cover.
    Polygon polygon(star);
    // The split hands back polygons that the test has to delete; their points are copied into
    // nonZero first.
    std::vector<Polygon*> parts;
    polygon.splitOverlapPolygon(parts);
    ASSERT_FALSE(parts.empty());
    std::vector<std::vector<Vec2T<float>>> nonZero;
    for (Polygon* part : parts) {
        nonZero.push_back(part->points());
        delete part;
    }

    std::unique_ptr<Brush> white(Brush::solidColor(ColorT<float>(1, 1, 1, 1)));
    // The unsplit star keeps its winding of two in the centre, an even number, so the fill leaves
    // the centre open. The split parts no longer overlap there, and the same fill rule covers it.
    std::unique_ptr<Shape> evenOddShape(polygonShape({star}));
    std::unique_ptr<Shape> nonZeroShape(polygonShape(nonZero));
    // Centre, a point of each of two arms, outside between two arms, a corner of the canvas.
    const struct {
        Shape* outline;
        const char* label;
        bool centre;
    } cases[] = {{evenOddShape.get(), "even-odd", false}, {nonZeroShape.get(), "non-zero", true}};
    for (const auto& c : cases) {
        auto shape = makeShape(true, c.outline, white.get());
        const Picture p = frame(*shape);
        expectProbes(p, {{32, 32, c.centre}, {32, 10, true}, {12, 26, true}, {32, 55, false}, {2, 2, false}}, c.label);
    }
}

TEST_F(ShapeCanvasTest, OverlapOfTwoContoursIsLeftOpenAndInvertingFillsTheRest)
{
    std::unique_ptr<Shape> squares(Shape::create());
    // The squares span 8..40 and 24..56 on both axes, so they share 24..40. The probe (32, 32)
    // lies in both, (16, 16) only in the first and (48, 48) only in the second.
    squares->rect(8, 8, 32, 32);
    squares->rect(24, 24, 32, 32);
    std::unique_ptr<Brush> white(Brush::solidColor(ColorT<float>(1, 1, 1, 1)));
    for (bool antiAlias : {true, false}) {
        for (bool inverse : {false, true}) {
            auto shape = makeShape(antiAlias, squares.get(), white.get());
            shape->setShapeInverse(inverse);
            const Picture p = frame(*shape);
            const std::string label = std::string(inverse ? "inverse" : "normal") + (antiAlias ? ", aa" : "");
            // Only one square, the overlap, outside both.
            expectProbes(p,
                {{16, 16, !inverse}, {48, 48, !inverse}, {32, 32, inverse}, {4, 60, inverse}, {60, 4, inverse},
                    {0, 0, inverse}, {63, 63, inverse}},
                label);
        }
    }
}

TEST_F(ShapeCanvasTest, ConvexFillHasASoftEdgeOnBothSidesOfTheOutline)
{
    // A square whose edges run through pixel centres: the edge pixels are half covered.
    std::unique_ptr<Shape> square(Shape::createRect(16.5f, 16.5f, 31, 31));
    std::unique_ptr<Brush> white(Brush::solidColor(ColorT<float>(1, 1, 1, 1)));
    auto shape = makeShape(true, square.get(), white.get());
    const Picture p = frame(*shape);
    // The mode check dereferences the painter, so a missing one has to end the test here.
    ASSERT_TRUE(shape->getFillPainter());
    EXPECT_EQ(shape->getFillPainter()->mode(), ShapePainter::ModeConvexFill);
    EXPECT_EQ(p.alpha(15, 32), 0);
    // The square spans 16.5 to 47.5, so pixel 16 (16..17) and pixel 47 (47..48) are each half
    // covered: about 127.5 of 255. Their neighbours at 15 and 48 stay empty, which shows that the
    // soft edge is no wider than one pixel.
    EXPECT_NEAR(p.alpha(16, 32), 128, 12);
    EXPECT_EQ(p.alpha(17, 32), 255);
    EXPECT_NEAR(p.alpha(47, 32), 128, 12);
    EXPECT_EQ(p.alpha(48, 32), 0);
    EXPECT_NEAR(p.coverage(), 31.0 * 31.0, 4.0);
}

TEST_F(ShapeCanvasTest, NothingToFillClearsTheDestinationAndDrawsNothingAlsoInverted)
{
    std::unique_ptr<Brush> white(Brush::solidColor(ColorT<float>(1, 1, 1, 1)));
    std::unique_ptr<Shape> empty(Shape::create());
    for (bool inverse : {false, true}) {
        // Something drawn before must be cleared.
        std::unique_ptr<Shape> full(Shape::createRect(0, 0, 64, 64));
        auto before = makeShape(false, full.get(), white.get());
        ASSERT_EQ(frame(*before).alpha(5, 5), 255);

        auto shape = makeShape(true, empty.get(), white.get());
        shape->setShapeInverse(inverse);
        // Starts at the opposite of the expected result, so the value has to come from draw.
        bool drawn = false;
        const Picture p = frame(*shape, nullptr, &drawn);
        // Clearing the destination counts as drawing, even though no pixel gets covered.
        EXPECT_TRUE(drawn);
        ASSERT_TRUE(shape->getFillPainter());
        EXPECT_TRUE(shape->getFillPainter()->isEmpty());
        // An empty outline stays empty when inverted, unlike a collapsed one, which then fills the
        // whole canvas. Exact comparison works because the sum consists of zeros.
        EXPECT_EQ(p.coverage(), 0.0) << (inverse ? "inverse" : "normal");
    }
}

TEST_F(ShapeCanvasTest, NoContentShapeLeavesTheDestinationAlone)
{
    std::unique_ptr<Brush> white(Brush::solidColor(ColorT<float>(1, 1, 1, 1)));
    std::unique_ptr<Shape> full(Shape::createRect(0, 0, 64, 64));
    auto shape = makeShape(false, full.get(), white.get());
    ASSERT_EQ(frame(*shape).alpha(5, 5), 255);
    // A null content differs from an empty shape: draw reports false and skips the clear, so the
    // white pixels of the frame before survive.
    shape->setContentShape(nullptr);
    bool drawn = true;
    EXPECT_EQ(frame(*shape, nullptr, &drawn).alpha(5, 5), 255);
    EXPECT_FALSE(drawn);
}

TEST_F(ShapeCanvasTest, FillLeavesStencilOffColourMaskOpenAndAttributesDisabled)
{
    std::unique_ptr<Shape> circle(Shape::createCircle(32, 32, 10));
    std::unique_ptr<Brush> white(Brush::solidColor(ColorT<float>(1, 1, 1, 1)));
    for (bool inverse : {false, true}) {
        auto shape = makeShape(true, circle.get(), white.get());
        shape->setShapeInverse(inverse);
        // Draws without the frame helper so that the state can be queried right after draw, before
        // updateAfterDraw and the read-back.
        settings->updateBeforeDraw(TimeUnit());
        shape->draw(nullptr, TimeUnit());
        EXPECT_FALSE(gl()->glIsEnabled(GL_STENCIL_TEST));
        // The start values are the failing ones, so a query that writes nothing cannot pass. The
        // same holds for the attribute flag below, which starts at 1.
        GLboolean mask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
        gl()->glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
        for (GLuint attribute : {0u, 1u}) {
            GLint enabled = 1;
            gl()->glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            EXPECT_EQ(enabled, 0) << "attribute " << attribute;
        }
        // GL keeps an error until it is read, so this covers the drawing and the queries above.
        EXPECT_EQ(gl()->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        settings->updateAfterDraw(TimeUnit());
    }
}

TEST_F(ShapeCanvasTest, UnchangedShapeIsUploadedOnce)
{
    std::unique_ptr<Shape> circle(Shape::createCircle(32, 32, 10));
    std::unique_ptr<Brush> white(Brush::solidColor(ColorT<float>(1, 1, 1, 1)));
    std::unique_ptr<Brush> red(Brush::solidColor(ColorT<float>(1, 0, 0, 1)));
    auto shape = makeShape(true, circle.get(), white.get(), red.get());
    ShapeVertexBuffer* buffer = shape->getVertexBuffer();

    const Picture first = frame(*shape);
    EXPECT_EQ(buffer->uploadCount(), 1) << "fill and stroke share one upload";
    const Picture second = frame(*shape);
    EXPECT_EQ(buffer->uploadCount(), 1) << "nothing changed, nothing uploaded";
    // Byte equality also shows that the second frame does not build up on the soft edges of the
    // first.
    EXPECT_EQ(second.pixels(), first.pixels());

    // A new width changes the stroke geometry, which costs one more upload at the next frame.
    // Marking the shape dirty costs another, even though the outline is the same.
    shape->setStrokeWidth(6);
    frame(*shape);
    EXPECT_EQ(buffer->uploadCount(), 2);
    shape->markShapeDirty();
    frame(*shape);
    EXPECT_EQ(buffer->uploadCount(), 3);
}

TEST_F(ShapeCanvasTest, ZeroScaleDrawsNothingOrEverythingWhenInverted)
{
    std::unique_ptr<Shape> circle(Shape::createCircle(32, 32, 10));
    std::unique_ptr<Brush> white(Brush::solidColor(ColorT<float>(1, 1, 1, 1)));
    std::unique_ptr<Brush> red(Brush::solidColor(ColorT<float>(1, 0, 0, 1)));
    for (bool inverse : {false, true}) {
        auto shape = makeShape(true, circle.get(), white.get(), red.get());
        shape->setShapeInverse(inverse);
        // This frame runs with a usable scale first, so there is an inverse scale to keep once the
        // transform collapses.
        frame(*shape);
        const float inverseScale = shape->getInverseScale();

        // The transform squeezes the outline to zero area. A scale of zero has no inverse, hence
        // the check that the earlier value stays.
        shape->setLocalTransform(AffineT<float>(0, 0, 32, 0, 0, 32));
        EXPECT_TRUE(shape->isCollapsed());
        EXPECT_EQ(shape->getInverseScale(), inverseScale) << "the last usable inverse scale is kept";
        const Picture collapsed = frame(*shape);
        // Full pixels add exactly 1.0 each, so the inverted sum is exactly 4096.
        EXPECT_EQ(collapsed.coverage(), inverse ? kSize * kSize : 0.0) << (inverse ? "inverse" : "normal");
        // Opaque white in the inverted case also rules out the red stroke, which would leave green
        // and blue at 0.
        EXPECT_EQ(collapsed.at(32, 32),
            (std::array<int, 4>{inverse ? 255 : 0, inverse ? 255 : 0, inverse ? 255 : 0, inverse ? 255 : 0}));

        // The same drawable has to recover from the collapse, without being rebuilt.
        shape->setLocalTransform(AffineT<float>());
        EXPECT_FALSE(shape->isCollapsed());
        const Picture restored = frame(*shape);
        EXPECT_EQ(restored.alpha(32, 32), inverse ? 0 : 255);
        EXPECT_EQ(restored.alpha(2, 2), inverse ? 255 : 0);
    }
}

TEST_F(ShapeCanvasTest, AntiAliasedInverseFillIsTheComplementOfTheNormalFill)
{
    std::unique_ptr<Brush> white(Brush::solidColor(ColorT<float>(1, 1, 1, 1)));
    std::unique_ptr<Shape> circle(Shape::createCircle(32, 32, 26));
    // An arrow head with one reflex corner and slanted edges.
    std::unique_ptr<Shape> arrow(polygonShape({{{6, 7.3f}, {58, 21}, {29.5f, 32}, {58, 45.2f}, {6.4f, 57}}}));
    // Two contours whose overlap stays open, and a star whose centre is wound twice.
    std::unique_ptr<Shape> squares(Shape::createRect(8.3f, 8.6f, 30, 30));
    squares->rect(25.5f, 24.2f, 31, 31);
    std::unique_ptr<Shape> star(polygonShape({pentagram(32, 32, 28)}));
    const struct {
        Shape* outline;
        const char* label;
    } cases[] = {{circle.get(), "circle"}, {arrow.get(), "arrow"}, {squares.get(), "squares"}, {star.get(), "star"}};
    for (const auto& c : cases) {
        auto normal = makeShape(true, c.outline, white.get());
        auto inverse = makeShape(true, c.outline, white.get());
        inverse->setShapeInverse(true);
        // Both frames use the same target, but a picture holds its own copy of the pixels, so the
        // second frame leaves n intact.
        const Picture n = frame(*normal);
        const Picture i = frame(*inverse);
        // Guards against an empty fill paired with a full inverse, which would also add up. The
        // star is the tightest case, at about 608 pixels with its centre open.
        ASSERT_GT(n.coverage(), 500.0) << c.label;
        EXPECT_NEAR(n.coverage() + i.coverage(), kSize * kSize, 4.0) << c.label;
        int worst = 0;
        int partial = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Alphas of 128 and 127 give a difference of 0; 128 and 131 give 4 and fail. A
                // seam or a doubled edge shows up here even if the total area still fits.
                worst = std::max(worst, std::abs(n.alpha(x, y) + i.alpha(x, y) - 255));
                partial += i.alpha(x, y) != 0 && i.alpha(x, y) != 255;
            }
        }
        EXPECT_LE(worst, 3) << c.label << ": every pixel is covered once by the pair";
        // Without this, a pair of hard-edged pictures would pass as perfect complements.
        EXPECT_GT(partial, 20) << c.label << ": the inverse edge is soft";
    }
}
