/*
 * Checks the vertex geometry that the fill and stroke caches build for a drawable shape. A test
 * attaches the brushes it needs, sets the stroke style and calls Drawable::build, then reads
 * cached points, paths, bounds and the shared vertex buffer. Each cache owns a range of that
 * buffer, and the offsets in its paths count from the start of the range. The range is reserved
 * before the real vertex count is known, so several tests compare what was written with what was
 * reserved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "core/TimeUnit.h"
#include "core/geometry/Shape.h"
#include "gl/shape/Brush.h"
#include "gl/shape/DrawableShape.h"
#include "gl/shape/ShapeFillCache.h"
#include "gl/shape/ShapePainter.h"
#include "gl/shape/ShapeStrokeCache.h"
#include "support/LogCapture.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr float kPi = 3.1415927f;

// A drawable shape without a layer, with its own brushes; geometry is built by prepareForFrame (no GL needed).
struct Drawable {
    // The brushes are created but not attached. A test sets the fill brush, the stroke brush or
    // both, which decides what gets built.
    Drawable()
        : shape(DrawableShape::create(nullptr, false))
        , fill(Brush::solidColor(ColorT<float>(1, 1, 1, 1)))
        , stroke(Brush::solidColor(ColorT<float>(1, 0, 0, 1)))
    {
        shape->setSize(64, 64);
    }
    // Content handed over twice as the same pointer does not dirty the shape, so the explicit mark
    // forces a rebuild in that case too. The shape keeps a raw pointer, so the content must
    // outlive its use here.
    void build(Shape* content)
    {
        shape->setContentShape(content);
        shape->markShapeDirty();
        shape->prepareForFrame(TimeUnit());
    }
    std::unique_ptr<DrawableShape> shape;
    std::unique_ptr<Brush> fill;
    std::unique_ptr<Brush> stroke;
};

} // namespace

// The first row fits a step of 2 * acos(r / (r + tol)): acos(10 / 10.25) is about 0.221, and pi /
// 0.443 = 7.1 rounds up to 8 divisions. The result never drops below 2 in these rows, which is
// also what NaN gives.
TEST(ShapeCacheTest, ArcDivisionsAreBoundedWhateverTheInput)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float r;
        float tol;
        int divisions;
    } cases[] = {
        {10.0f, 0.25f, 8},
        {1.0f, 0.25f, 3},
        {0.01f, 0.25f, 2},
        {1000.0f, 1e-7f, ShapeStrokeCache::kMaxDivisions}, // r / (r + tol) rounds to 1: acos gives 0
        {nan, 0.25f, 2},
        {1.0f, nan, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShapeStrokeCache::hvCurveDivsS(c.r, kPi, c.tol), c.divisions) << c.r << " " << c.tol;
    }
}

// A right angle has a mitre sqrt(2) = 1.41 times as long as half the stroke: a limit of 10 allows
// it and 1.2 turns it into a bevel. With a width of 16, half is 8 and the mitre 11.3, longer than
// the side of 10, so the inner side of the corner needs a bevel instead.
TEST(ShapeCacheTest, CornersOfASquareAreClassifiedByJoinAndLimits)
{
    std::unique_ptr<Shape> square(Shape::createRect(0, 0, 10, 10));
    const struct {
        const char* label;
        DrawableShapeJoinStyle join;
        float miterLimit;
        float strokeWidth;
        bool bevel;
        bool innerBevel;
    } cases[] = {
        {"mitre within its limit", DrawableShapeJoinMiter, 10.0f, 2.0f, false, false},
        {"mitre past its limit", DrawableShapeJoinMiter, 1.2f, 2.0f, true, false},
        {"round", DrawableShapeJoinRound, 10.0f, 2.0f, true, false},
        {"bevel", DrawableShapeJoinBevel, 10.0f, 2.0f, true, false},
        {"stroke too wide for its sides", DrawableShapeJoinMiter, 10.0f, 16.0f, false, true},
    };
    for (const auto& c : cases) {
        Drawable d;
        d.shape->setStrokeBrush(d.stroke.get());
        d.shape->setLineJoin(c.join);
        d.shape->setMiterLimit(c.miterLimit);
        d.shape->setStrokeWidth(c.strokeWidth);
        d.build(square.get());
        ShapeStrokeCache* cache = d.shape->getStrokeCache();
        ASSERT_EQ(cache->getCachedPaths().size(), 1u) << c.label;
        const PathCache& path = cache->getCachedPaths()[0];
        EXPECT_TRUE(path.closed) << c.label;
        EXPECT_EQ(path.count, 4) << c.label;
        EXPECT_TRUE(path.convex) << c.label;
        // A corner counts towards nbevel for an outer or an inner bevel, since either one needs
        // additional vertices.
        EXPECT_EQ(path.nbevel, (c.bevel || c.innerBevel) ? 4 : 0) << c.label;
        for (int i = 0; i < 4; ++i) {
            // The points of a cache share one list; first is where this path's points begin.
            const PathFlattenPoint& p = cache->getCachedPoints()[path.first + i];
            EXPECT_TRUE(p.flags & PathFlattenPoint::kLeft) << c.label;
            // The round join sets the bevel flag as well, so the flag says that the corner is not
            // a plain mitre and not which join it gets.
            EXPECT_EQ((p.flags & PathFlattenPoint::kBevel) != 0, c.bevel) << c.label << " corner " << i;
            EXPECT_EQ((p.flags & PathFlattenPoint::kInnerBevel) != 0, c.innerBevel) << c.label << " corner " << i;
            // The mitre vector of a right angle reaches the corner of the offset square: length sqrt(2).
            EXPECT_NEAR(std::hypot(p.dmx, p.dmy), std::sqrt(2.0f), 1e-5f) << c.label;
        }
    }
}

// The width is limited to 200 and then raised to at least one fringe, so 0.3 becomes 1 at inverse
// scale 1 but 0.5 at inverse scale 0.5. Negative and NaN widths end up at the fringe as well. A
// width of 7 stays 7 at inverse scale 2, because it is in shape units and is not scaled.
TEST(ShapeCacheTest, StrokeWidthIsClampedAndNeverThinnerThanTheFringe)
{
    std::unique_ptr<Shape> line(Shape::createLine(0, 0, 10, 0));
    const struct {
        float width;
        float inverseScale;
        float stroked;
    } cases[] = {
        {300.0f, 1.0f, 200.0f},
        {0.3f, 1.0f, 1.0f},
        {0.3f, 0.5f, 0.5f},
        {-5.0f, 1.0f, 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f},
        {7.0f, 2.0f, 7.0f},
    };
    for (const auto& c : cases) {
        Drawable d;
        d.shape->setStrokeBrush(d.stroke.get());
        d.shape->setStrokeWidth(c.width);
        d.shape->setInverseScale(c.inverseScale);
        d.build(line.get());
        EXPECT_EQ(d.shape->getStrokeCache()->getStrokeWidth(), c.stroked) << c.width << " at " << c.inverseScale;
        EXPECT_EQ(d.shape->getStrokeCache()->getFringeWidth(), c.inverseScale);
    }
}

// An open polyline of three points, stroke width 3 (ncap 3 for round caps), with each cap. Its end points are
// corners of the closing edge the joins are classified with, so they count towards the bevel reserve too.
TEST(ShapeCacheTest, OpenStrokeWritesItsCapsInsideItsReserve)
{
    std::unique_ptr<Shape> bend(Shape::create());
    bend->moveTo(0, 0);
    bend->lineTo(10, 0);
    bend->lineTo(20, 5);
    // Written vertices are the start cap, two for the middle point and the end cap. The value 7 is
    // outside the known caps: it writes just the middle pair but still has to get a reserve.
    const struct {
        int cap;
        int written;
        int capReserve;
    } cases[] = {
        {DrawableShapeCapButt, 4 + 2 + 4, 18}, {DrawableShapeCapSquare, 8 + 2 + 10, 18},
        {DrawableShapeCapRound, 8 + 2 + 8, 4 * 3 + 4}, {7, 2, 18}, // no cap, the reserve of any other cap
    };
    for (const auto& c : cases) {
        Drawable d;
        d.shape->setStrokeBrush(d.stroke.get());
        d.shape->setLineCap(static_cast<DrawableShapeCapStyle>(c.cap));
        d.build(bend.get());
        ShapeStrokeCache* cache = d.shape->getStrokeCache();
        ASSERT_EQ(cache->getCachedPaths().size(), 1u);
        const PathCache& path = cache->getCachedPaths()[0];
        EXPECT_FALSE(path.closed);
        EXPECT_EQ(path.strokeOffset, 0) << c.cap;
        EXPECT_EQ(path.strokeCount, c.written) << c.cap;
        EXPECT_EQ(path.nbevel, 2) << c.cap;
        // For a butt cap this is 2 * (3 + 2 * 5) + 2 + 18 = 46 reserved vertices against 10
        // written. The reserve is an upper bound, so the two are not expected to match.
        EXPECT_EQ(cache->getRange()->length, 2 * (3 + path.nbevel * 5) + 2 + c.capReserve) << c.cap;
        EXPECT_EQ(d.shape->getStrokePainter()->mode(), ShapePainter::ModeStroke);
    }
}

TEST(ShapeCacheTest, ShapeWithoutPathsHasOnlyTheFillCover)
{
    std::unique_ptr<Shape> empty(Shape::create());
    Drawable d;
    d.shape->setFillBrush(d.fill.get());
    d.shape->setStrokeBrush(d.stroke.get());
    d.shape->setAntiAlias(true);
    d.build(empty.get());
    // The cover takes six vertices even without paths. Both painters must still report empty, so
    // emptiness can't be derived from the length of the range.
    EXPECT_EQ(d.shape->getFillCache()->getRange()->length, 6);
    EXPECT_EQ(d.shape->getStrokeCache()->getRange()->length, 0);
    EXPECT_EQ(d.shape->getVertexBuffer()->vertices().size(), 6u);
    EXPECT_EQ(d.shape->getFillCache()->getBounds(), RectT<float>());
    EXPECT_TRUE(d.shape->getFillPainter()->isEmpty());
    EXPECT_TRUE(d.shape->getStrokePainter()->isEmpty());
}

TEST(ShapeCacheTest, FringeOfASingleConvexOutlineStartsAtTheFillEdge)
{
    std::unique_ptr<Shape> one(Shape::createRect(10, 10, 20, 20));
    std::unique_ptr<Shape> two(Shape::createRect(10, 10, 20, 20));
    two->rect(40, 40, 10, 10);
    // The fringe ends half a pixel outside the outline in both rows. A single convex outline
    // starts it at the fill edge with u 0.5, one pixel wide; otherwise it starts a pixel further
    // in with u 0, two pixels wide. Either way u grows by 0.5 per pixel and reaches 1 at the outer
    // edge.
    const struct {
        Shape* outline;
        float innerU;
        float inset; // how far inside the outline the fringe starts
        int mode;
    } cases[] = {
        {one.get(), 0.5f, 0.5f, ShapePainter::ModeConvexFill},
        {two.get(), 0.0f, 1.5f, ShapePainter::ModeFill},
    };
    for (const auto& c : cases) {
        Drawable d;
        d.shape->setFillBrush(d.fill.get());
        d.shape->setAntiAlias(true);
        d.build(c.outline);
        ShapeFillCache* cache = d.shape->getFillCache();
        const PathCache& path = cache->getCachedPaths()[0];
        const std::vector<ShapeBufferVertex>& v = d.shape->getVertexBuffer()->vertices();
        // Path offsets are relative to the cache's range, so the range's location has to be added
        // before indexing the shared buffer.
        const int base = cache->getRange()->location;
        // The first point of Shape::rect is its top-left corner (10, 10): both sides move inwards along the mitre.
        EXPECT_NEAR(v[base + path.fillOffset].x, 10.5f, 1e-5f);
        EXPECT_NEAR(v[base + path.fillOffset].y, 10.5f, 1e-5f);
        const ShapeBufferVertex& inner = v[base + path.strokeOffset];
        const ShapeBufferVertex& outer = v[base + path.strokeOffset + 1];
        EXPECT_EQ(inner.u, c.innerU);
        EXPECT_NEAR(inner.x, 10.0f + c.inset, 1e-5f);
        EXPECT_EQ(outer.u, 1.0f);
        EXPECT_NEAR(outer.x, 9.5f, 1e-5f);
        EXPECT_EQ(d.shape->getFillPainter()->mode(), c.mode);
        // Bounds hold every fill and fringe vertex: the outline grown by half a pixel.
        EXPECT_NEAR(cache->getBounds().x, 9.5f, 1e-5f);
        const PathCache& last = cache->getCachedPaths().back();
        // The cover is placed directly behind the stroke vertices of the last path, so the fill
        // painter finds it by that sum.
        EXPECT_EQ(d.shape->getFillPainter()->coverOffset(), last.strokeOffset + last.strokeCount);
    }
}

// Random outlines, straight and curved, sharp and degenerate, through every stroke style: every rebuild stays
// inside the vertices it reserved and writes only finite positions.
TEST(ShapeCacheTest, RebuildsStayInsideTheirBudget)
{
    // The seed is fixed, but the standard leaves the distributions' algorithms and the order of
    // the argument calls below to the implementation. Outlines can differ between toolchains, so
    // the test checks limits and not exact values.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-40.0f, 40.0f);
    std::uniform_int_distribution<int> points(1, 9);
    int built = 0;
    for (int round = 0; round < 40; ++round) {
        std::unique_ptr<Shape> outline(Shape::create());
        const int contours = 1 + round % 3;
        for (int k = 0; k < contours; ++k) {
            Vec2T<float> p(coordinate(random), coordinate(random));
            outline->moveTo(p);
            const int n = points(random);
            for (int i = 0; i < n; ++i) {
                // The kind cycles with the round and the segment: 0 repeats the current point, 1
                // draws a line, 2 and 3 draw curves. In rounds divisible by four a contour
                // therefore opens with a zero-length segment.
                const int kind = (round + i) % 4;
                if (kind == 0) {
                    outline->lineTo(p); // a zero-length segment
                } else if (kind == 1) {
                    p = Vec2T<float>(coordinate(random), coordinate(random));
                    outline->lineTo(p);
                } else {
                    p = Vec2T<float>(coordinate(random), coordinate(random));
                    outline->bezierTo(
                        coordinate(random), coordinate(random), coordinate(random), coordinate(random), p.x, p.y);
                }
            }
            if ((round + k) % 2 == 0) {
                outline->closePath();
            }
        }
        for (int style = 0; style < 3; ++style) {
            for (bool antiAlias : {false, true}) {
                Drawable d;
                d.shape->setFillBrush(d.fill.get());
                d.shape->setStrokeBrush(d.stroke.get());
                d.shape->setAntiAlias(antiAlias);
                d.shape->setLineCap(static_cast<DrawableShapeCapStyle>(style));
                // The join is shifted by the round, so over three rounds each cap meets each join.
                // Widths cycle through 1, 7, 13, 19 and 25, and miter limits through 1 to 4.
                d.shape->setLineJoin(static_cast<DrawableShapeJoinStyle>((style + round) % 3));
                d.shape->setStrokeWidth(1.0f + static_cast<float>(round % 5) * 6.0f);
                d.shape->setMiterLimit(1.0f + static_cast<float>(round % 4));
                const std::string log = nqtest::captureLog([&] { d.build(outline.get()); });
                const std::string label = "round " + std::to_string(round) + " style " + std::to_string(style);
                // A build that logs anything counts as a failure, even if its vertices pass the
                // checks below.
                EXPECT_EQ(log, "") << label;
                for (ShapeCache* cache : std::vector<ShapeCache*>{d.shape->getFillCache(), d.shape->getStrokeCache()}) {
                    int used = 0;
                    for (const PathCache& path : cache->getCachedPaths()) {
                        used = std::max({used, path.fillOffset + path.fillCount, path.strokeOffset + path.strokeCount});
                    }
                    // In the fill cache the cover comes after the paths, so its end, six vertices
                    // past the cover offset, is the last one used.
                    if (cache == d.shape->getFillCache()) {
                        used = d.shape->getFillPainter()->coverOffset() + 6;
                    }
                    EXPECT_LE(used, cache->getRange()->length) << label;
                }
                for (const ShapeBufferVertex& v : d.shape->getVertexBuffer()->vertices()) {
                    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << label;
                }
                ++built;
            }
        }
    }
    // 40 rounds with three styles, with and without anti-aliasing, make 240 builds; the count
    // shows that no combination was skipped.
    EXPECT_EQ(built, 240);
}

// A contour whose points all coincide has no extent: at most its own point may enter the bounds, never the
// origin of the vertex list.
TEST(ShapeCacheTest, ContourOfOneRepeatedPointKeepsTheBoundsAtTheOutline)
{
    // A contour starts with moveTo, so the number of points is one more than the repeats.
    const struct {
        const char* label;
        int repeats;
        bool closed;
    } contours[] = {
        {"closed, two points", 1, true},
        {"closed, four points", 3, true},
        {"open, two points", 1, false},
        {"open, three points", 2, false},
    };
    for (const auto& c : contours) {
        for (bool antiAlias : {true, false}) {
            // The square gives the bounds something real to hold: it spans 20 to 40, and the
            // repeated point at (44, 46) lies outside it.
            std::unique_ptr<Shape> outline(Shape::createRect(20, 20, 20, 20));
            outline->moveTo(Vec2T<float>(44, 46));
            for (int i = 0; i < c.repeats; ++i) {
                outline->lineTo(Vec2T<float>(44, 46));
            }
            if (c.closed) {
                outline->closePath();
            }
            Drawable d;
            d.shape->setFillBrush(d.fill.get());
            d.shape->setStrokeBrush(d.stroke.get());
            d.shape->setAntiAlias(antiAlias);
            d.shape->setStrokeWidth(2);
            d.build(outline.get());
            const std::string label = std::string(c.label) + (antiAlias ? ", anti-aliased" : "");
            for (ShapeCache* cache : std::vector<ShapeCache*>{d.shape->getFillCache(), d.shape->getStrokeCache()}) {
                const RectT<float>& b = cache->getBounds();
                const char* which = cache == d.shape->getFillCache() ? "fill" : "stroke";
                // Half the stroke and half a fringe take the square's edge to 20 - 1 - 0.5 = 18.5
                // at the furthest. A stray vertex at (0, 0) would pull the minimum down to 0 and
                // fail here.
                EXPECT_GE(b.x, 18.0f) << label << " " << which;
                EXPECT_GE(b.y, 18.0f) << label << " " << which;
                // The repeated point may count as itself but not widened by the stroke, which
                // would reach 45.
                EXPECT_LE(b.x + b.width, 44.0f + 1e-4f) << label << " " << which;
                EXPECT_LE(b.y + b.height, 46.0f + 1e-4f) << label << " " << which;
                // The right edge of the square must still be inside, so the degenerate contour
                // can't pass by emptying the bounds.
                EXPECT_GE(b.x + b.width, 40.0f) << label << " " << which;
            }
        }
    }
}
