/*
 * Exercises the state that DrawableShape keeps between frames. Setters compare the new value with
 * the stored one and mark the shape dirty on a change, the inverse flag aside; prepareForFrame
 * then rebuilds painters and geometry and clears the mark. The transforms are reduced to one
 * inverse scale, the size of a device pixel in shape units, which sets how far the anti-aliasing
 * fringe reaches. Content and brushes are handed over as raw pointers while the tests own them, so
 * whatever the shape still draws has to stay alive until it is replaced.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/TimeUnit.h"
#include "core/geometry/Shape.h"
#include "gl/shape/Brush.h"
#include "gl/shape/BrushShader.h"
#include "gl/shape/DrawableShape.h"
#include "gl/shape/ShapeFillCache.h"
#include "gl/shape/ShapePainter.h"
#include "support/LogCapture.h"

using namespace NQVideoEngine::Core;

namespace {

// Prepares a frame, which rebuilds what is dirty and clears the flag.
void prepare(DrawableShape& shape)
{
    // A failed ASSERT in a helper returns from the helper alone; the calling test carries on with
    // a shape that is still dirty.
    shape.prepareForFrame(TimeUnit());
    ASSERT_FALSE(shape.isDirty());
}

// The arguments run row by row, with the translation third and sixth: a point (x, y) goes to (s *
// x + 3, s * y + 4).
AffineT<float> scaling(float s)
{
    return AffineT<float>(s, 0, 3, 0, s, 4);
}

} // namespace

TEST(DrawableShapeTest, NewShapeHasTheDefaultStrokeAndIsDirty)
{
    std::unique_ptr<DrawableShape> shape(DrawableShape::create(nullptr, false));
    EXPECT_EQ(shape->getStrokeWidth(), 3.0f);
    EXPECT_EQ(shape->getMiterLimit(), 10.0f);
    EXPECT_EQ(shape->getLineCap(), DrawableShapeCapButt);
    EXPECT_EQ(shape->getLineJoin(), DrawableShapeJoinMiter);
    EXPECT_FALSE(shape->isAntiAlias());
    EXPECT_FALSE(shape->isShapeInverse());
    EXPECT_EQ(shape->getInverseScale(), 1.0f);
    EXPECT_TRUE(shape->isDirty());
    EXPECT_FALSE(shape->hasContentShape());
    EXPECT_EQ(shape->getBoundingBox(), RectT<float>());
}

// One shape is carried through the whole table, so a row starts from what earlier rows left
// behind. Each row first makes a call that must keep the shape clean, then one that must dirty it,
// and prepares it again for the next row.
TEST(DrawableShapeTest, SettersMarkDirtyOnlyOnChange)
{
    std::unique_ptr<DrawableShape> shape(DrawableShape::create(nullptr, false));
    std::unique_ptr<Shape> content(Shape::createCircle(0, 0, 5));
    std::unique_ptr<Brush> brush(Brush::solidColor(ColorT<float>(1, 1, 1, 1)));
    shape->setContentShape(content.get());
    shape->setFillBrush(brush.get());
    // NaN differs from itself, so storing it here lets the stroke width row show that setting the
    // same NaN again still counts as a change.
    shape->setStrokeWidth(std::numeric_limits<float>::quiet_NaN());
    prepare(*shape);

    // The first row also moves the shape by (3, 4) and must stay clean, so a translation alone
    // does not force a rebuild. It leaves the scale at 2, so the inverse scale row later starts
    // from 0.5 and has to ignore a step of 5e-7.
    const struct {
        const char* label;
        std::function<void(DrawableShape&)> unchanged;
        std::function<void(DrawableShape&)> changed;
    } cases[] = {
        {"local transform scale 1.00004", [](DrawableShape& s) { s.setLocalTransform(scaling(1.00004f)); },
            [](DrawableShape& s) { s.setLocalTransform(scaling(2.0f)); }},
        {"content", [&](DrawableShape& s) { s.setContentShape(content.get()); },
            [](DrawableShape& s) { s.setContentShape(nullptr); }},
        {"fill brush", [&](DrawableShape& s) { s.setFillBrush(brush.get()); },
            [](DrawableShape& s) { s.setFillBrush(nullptr); }},
        {"anti-alias", [](DrawableShape& s) { s.setAntiAlias(false); }, [](DrawableShape& s) { s.setAntiAlias(true); }},
        {"miter limit", [](DrawableShape& s) { s.setMiterLimit(10.0f); },
            [](DrawableShape& s) { s.setMiterLimit(4.0f); }},
        {"stroke width (a NaN always changes)", [](DrawableShape&) {},
            [](DrawableShape& s) { s.setStrokeWidth(std::numeric_limits<float>::quiet_NaN()); }},
        {"cap", [](DrawableShape& s) { s.setLineCap(DrawableShapeCapButt); },
            [](DrawableShape& s) { s.setLineCap(DrawableShapeCapRound); }},
        {"join", [](DrawableShape& s) { s.setLineJoin(DrawableShapeJoinMiter); },
            [](DrawableShape& s) { s.setLineJoin(DrawableShapeJoinBevel); }},
        {"inverse scale", [](DrawableShape& s) { s.setInverseScale(s.getInverseScale() + 5e-7f); },
            [](DrawableShape& s) { s.setInverseScale(0.25f); }},
        {"inverse flag", [](DrawableShape& s) { s.setShapeInverse(true); }, [](DrawableShape&) {}},
    };
    for (const auto& c : cases) {
        c.unchanged(*shape);
        EXPECT_FALSE(shape->isDirty()) << c.label;
        c.changed(*shape);
        // The inverse flag really changes in its "unchanged" call and must not dirty the shape.
        // Its second call is empty, so there is nothing to expect here.
        if (std::string(c.label) != "inverse flag") {
            EXPECT_TRUE(shape->isDirty()) << c.label;
        }
        prepare(*shape);
    }
    shape->markShapeDirty();
    EXPECT_TRUE(shape->isDirty());
}

// The inverse scale is one over the mean of the two axis scales: 2 and 4 average to 3 and give
// 1/3. Lengths are measured along the transformed axes, so a 90 degree rotation with scale 4 still
// gives 0.25. Without rounding to four decimals, 1.00004 would give about 0.99996 and miss the
// 1e-6 tolerance.
TEST(DrawableShapeTest, InverseScaleFollowsTheRoundedAverageScale)
{
    std::unique_ptr<DrawableShape> shape(DrawableShape::create(nullptr, false));
    const struct {
        const char* label;
        AffineT<float> local;
        bool third;
        float inverseScale;
    } cases[] = {
        {"uniform 2", scaling(2.0f), false, 0.5f},
        {"jitter below 1/10000", scaling(1.00004f), false, 1.0f},
        {"x 2, y 4", AffineT<float>(2, 0, 0, 0, 4, 0), false, 1.0f / 3.0f},
        {"rotated by 90 degrees, scale 4", AffineT<float>(0, -4, 0, 4, 0, 0), false, 0.25f},
        {"third transform 2 after local 2", scaling(2.0f), true, 0.25f},
    };
    for (const auto& c : cases) {
        // Going back to the identity makes each row's transform a change from scale 1 and not from
        // the row before.
        shape->setLocalTransform(AffineT<float>());
        // The third transform is not reset afterwards, so the row that uses it has to stay last.
        // Its 2 multiplies the local 2, giving 4 and an inverse of 0.25.
        if (c.third) {
            shape->setThirdTransform(Mat4T<float>::scaling(2, 2, 1));
        }
        shape->setLocalTransform(c.local);
        EXPECT_NEAR(shape->getInverseScale(), c.inverseScale, 1e-6f) << c.label;
        EXPECT_FALSE(shape->isCollapsed()) << c.label;
    }
}

TEST(DrawableShapeTest, ZeroOrUndefinedScaleCollapsesTheShapeInsteadOfAnInfiniteInverse)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::unique_ptr<Shape> content(Shape::createCircle(0, 0, 5));
    std::unique_ptr<Brush> brush(Brush::solidColor(ColorT<float>(1, 1, 1, 1)));
    // The three transforms reach zero or NaN in different ways: exactly zero, 0.00004 which rounds
    // to zero at four decimals, and NaN itself.
    for (const AffineT<float>& degenerate : {AffineT<float>(0, 0, 5, 0, 0, 5),
             AffineT<float>(0.00004f, 0, 0, 0, 0.00004f, 0), AffineT<float>(nan, 0, 0, 0, nan, 0)}) {
        std::unique_ptr<DrawableShape> shape(DrawableShape::create(nullptr, false));
        shape->setSize(32, 32);
        shape->setContentShape(content.get());
        shape->setFillBrush(brush.get());
        shape->setStrokeBrush(brush.get());
        shape->setAntiAlias(true);
        // A good frame at scale 2 comes first, so there is an inverse scale of 0.5 and a vertex
        // count to compare with after the collapse.
        shape->setLocalTransform(scaling(2.0f));
        prepare(*shape);
        const size_t vertices = shape->getVertexBuffer()->vertices().size();

        shape->setLocalTransform(degenerate);
        EXPECT_TRUE(shape->isCollapsed());
        EXPECT_TRUE(shape->isDirty());
        // The last usable inverse scale stays in place while the shape is collapsed; 1 / 0 never
        // gets stored.
        EXPECT_EQ(shape->getInverseScale(), 0.5f);
        prepare(*shape);
        EXPECT_TRUE(shape->getFillPainter()->isEmpty());
        EXPECT_TRUE(shape->getStrokePainter()->isEmpty());
        EXPECT_EQ(shape->getVertexBuffer()->vertices().size(), vertices) << "no geometry is built";

        // A collapse is not permanent: the next usable transform lifts it, and the following frame
        // has a fill again.
        shape->setLocalTransform(scaling(1.0f));
        EXPECT_FALSE(shape->isCollapsed());
        prepare(*shape);
        EXPECT_FALSE(shape->getFillPainter()->isEmpty());
    }
    std::unique_ptr<DrawableShape> shape(DrawableShape::create(nullptr, false));
    // Set directly, an unusable inverse scale is logged and ignored, so the initial 1 survives the
    // four attempts.
    for (float refused : {0.0f, -1.0f, nan, std::numeric_limits<float>::infinity()}) {
        const std::string log = nqtest::captureLog([&] { shape->setInverseScale(refused); });
        EXPECT_NE(log.find("refused"), std::string::npos) << refused;
        EXPECT_EQ(shape->getInverseScale(), 1.0f);
    }
}

TEST(DrawableShapeTest, DefaultProjectionMapsThePixelsOfTheSizeAndStays)
{
    std::unique_ptr<DrawableShape> shape(DrawableShape::create(nullptr, false));
    shape->setSize(200, 100);
    const Mat4T<float> p = shape->getProjection();
    // A column-major orthographic matrix: 2/200 and 2/100 scale the size to a clip range two wide,
    // and the -1 entries move pixel (0, 0) to (-1, -1). The depth entries are -2/101 and -99/101,
    // which is a near value of -1 and a far value of 100.
    const float expected[16] = {0.01f, 0, 0, 0, 0, 0.02f, 0, 0, 0, 0, -0.01980198f, 0, -1, -1, -0.98019803f, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(p.m[i], expected[i], 1e-7f) << "entry " << i;
    }
    shape->setSize(10, 10);
    EXPECT_EQ(shape->getProjection(), p) << "a later size change keeps the projection";

    shape->setThirdTransform(Mat4T<float>::translation(1, 2, 0));
    shape->setLocalTransform(scaling(2.0f));
    // The projection still belongs to 200 x 100: x is 24 * 0.01 - 1 = -0.76. Had it followed the
    // later 10 x 10 size, x would be 24 * 0.2 - 1 = 3.8.
    const Vec4T<float> corner = shape->getMVPTransform().mult(Vec4T<float>(10, 20, 0, 1));
    // (10, 20) -> local (23, 44) -> third (24, 46) -> clip (-0.76, -0.08).
    EXPECT_NEAR(corner.x, -0.76f, 1e-6f);
    EXPECT_NEAR(corner.y, -0.08f, 1e-6f);

    shape->setProjection(Mat4T<float>::scaling(3, 3, 1));
    EXPECT_EQ(shape->getProjection(), Mat4T<float>::scaling(3, 3, 1));
}

TEST(DrawableShapeTest, PaintersAreRemadeWithTheBrushesTheyDraw)
{
    std::unique_ptr<Shape> content(Shape::createCircle(0, 0, 5));
    std::unique_ptr<Brush> first(Brush::solidColor(ColorT<float>(1, 1, 1, 1)));
    std::unique_ptr<Brush> second(Brush::radialGradient(0, 0, 5, ColorT<float>(1, 0, 0, 1), ColorT<float>(0, 0, 1, 1)));
    std::unique_ptr<DrawableShape> shape(DrawableShape::create(nullptr, false));
    shape->setSize(32, 32);
    shape->setContentShape(content.get());
    shape->setFillBrush(first.get());
    prepare(*shape);
    ASSERT_TRUE(shape->getFillPainter());
    EXPECT_EQ(shape->getFillPainter()->brush(), first.get());
    EXPECT_EQ(shape->getFillPainter()->brushShader()->features(), 0x300);

    // The first brush is destroyed before the next prepare, so preparing the frame must not read
    // it through the earlier painter.
    shape->setFillBrush(second.get());
    first.reset(); // the owner may drop a brush it no longer uses
    shape->setAntiAlias(true);
    prepare(*shape);
    ASSERT_TRUE(shape->getFillPainter());
    EXPECT_EQ(shape->getFillPainter()->brush(), second.get());
    // Radial is 0x604 and anti-aliasing adds bit 0, so the new painter has picked up both changes
    // from a single prepare.
    EXPECT_EQ(shape->getFillPainter()->brushShader()->features(), 0x605);

    shape->setFillBrush(nullptr);
    prepare(*shape);
    EXPECT_EQ(shape->getFillPainter(), nullptr);
}

TEST(DrawableShapeTest, BoundingBoxComesFromTheGeometryOrTheShape)
{
    std::unique_ptr<Shape> content(Shape::createRect(10, 20, 30, 40));
    std::unique_ptr<Brush> brush(Brush::solidColor(ColorT<float>(1, 1, 1, 1)));
    std::unique_ptr<DrawableShape> shape(DrawableShape::create(nullptr, false));
    shape->setContentShape(content.get());
    EXPECT_EQ(shape->getBoundingBox(), RectT<float>()) << "no brush, no box";
    shape->setFillBrush(brush.get());
    // The shape has not been prepared yet, so the box is the plain outline without any fringe.
    EXPECT_EQ(shape->getBoundingBox(), RectT<float>(10, 20, 30, 40)) << "before any geometry: the shape's box";

    shape->setSize(64, 64);
    shape->setAntiAlias(true);
    shape->setLocalTransform(scaling(2.0f));
    prepare(*shape);
    const RectT<float> box = shape->getBoundingBox();
    // The fringe reaches half a device pixel (a quarter of a shape unit) outside the outline.
    EXPECT_NEAR(box.x, 9.75f, 1e-5f);
    EXPECT_NEAR(box.y, 19.75f, 1e-5f);
    EXPECT_NEAR(box.width, 30.5f, 1e-5f);
    EXPECT_NEAR(box.height, 40.5f, 1e-5f);

    std::unique_ptr<Brush> stroke(Brush::solidColor(ColorT<float>(1, 0, 0, 1)));
    // With a stroke the box has to cover the wider of the two geometries: 10 - 2.25 = 7.75 lies
    // outside the fill's 9.75.
    shape->setStrokeBrush(stroke.get());
    shape->setStrokeWidth(4);
    prepare(*shape);
    // Half the stroke and half a fringe on each side: 2 + 0.25 shape units.
    EXPECT_NEAR(shape->getBoundingBox().x, 7.75f, 1e-5f);
}
