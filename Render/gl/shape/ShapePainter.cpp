/*
 * Draws a shape's cached fans and strips with a brush, sending fills through the stencil.
 * updateData takes the mode and the offsets from a geometry cache, and drawSelf picks the draw
 * routine by that mode. Fills and strokes first select a program, then call submitShaderData,
 * which sets the uniforms, binds the shared vertex buffer and points the attributes at it. Paths
 * and range are held by pointer into the cache, so updateData has to run again after a rebuild.
 * Inverse fills also use two buffers owned by the painter, refilled whenever they are drawn.
 */
#include "gl/shape/ShapePainter.h"

#include <algorithm>

#include "core/Mat4T.h"
#include "gl/Driver.h"
#include "gl/GLTexture.h"
#include "gl/shape/Brush.h"
#include "gl/shape/BrushShader.h"
#include "gl/shape/DrawableShape.h"
#include "gl/shape/ShapeFillCache.h"
#include "gl/shape/ShapeStrokeCache.h"
#include "gl/shape/ShapeVertexBuffer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

constexpr GLsizei kStride = static_cast<GLsizei>(sizeof(ShapeBufferVertex));

// Attribute 0 reads x, y, z at byte 0 and attribute 1 reads u, v, w at byte 12 of each 24-byte
// vertex. glVertexAttribPointer records the buffer bound at the time of the call, so the wanted
// buffer must be bound first.
void pointAttributes()
{
    OpenGLSuite* gl = Driver::GL();
    gl->glEnableVertexAttribArray(0);
    gl->glEnableVertexAttribArray(1);
    gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(0));
    gl->glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(12));
}

void disableAttributes()
{
    OpenGLSuite* gl = Driver::GL();
    gl->glDisableVertexAttribArray(0);
    gl->glDisableVertexAttribArray(1);
}

// The fringe's coverage is 1 - |2u - 1|. Its complement, |2u - 1|, is the same function of u - 0.5 where
// u >= 0.5 and of u + 0.5 where u <= 0.5: the triangle is cut along u = 0.5 and each side shifted so.
ShapeBufferVertex splitPoint(const ShapeBufferVertex& a, const ShapeBufferVertex& b)
{
    // Always from the end with the smaller u, so that both triangles along an edge cut it at the same point.
    const ShapeBufferVertex& p = a.u <= b.u ? a : b;
    const ShapeBufferVertex& q = a.u <= b.u ? b : a;
    // One end is below 0.5 and the other above it, so the divisor is positive and t lies between 0
    // and 1. With u 0.25 and 1, t is 0.25 / 0.75, a third of the way.
    const float t = (0.5f - p.u) / (q.u - p.u);
    ShapeBufferVertex m = p;
    m.x = p.x + (q.x - p.x) * t;
    m.y = p.y + (q.y - p.y) * t;
    m.v = p.v + (q.v - p.v) * t;
    // Set outright rather than interpolated, so that the shift by a half gives exactly 0 or 1 on
    // the cut.
    m.u = 0.5f;
    return m;
}

// Clips the triangle against u = 0.5 once per side and appends each part as plain triangles.
// Corners with u 0, 0, 1 give one triangle on the upper side and a quad, so two triangles, on the
// lower: nine vertices. The corner at u 1 becomes 0.5, which turns its coverage from 0 to 1, while
// points on the cut go from full coverage to none.
void appendComplementTriangle(const ShapeBufferVertex& a, const ShapeBufferVertex& b, const ShapeBufferVertex& c,
    std::vector<ShapeBufferVertex>& out)
{
    const ShapeBufferVertex corners[3] = {a, b, c};
    for (int side = 0; side < 2; ++side) {
        const bool upper = side == 0;
        auto inside = [upper](const ShapeBufferVertex& v) { return upper ? v.u >= 0.5f : v.u <= 0.5f; };
        // A triangle cut by one line has at most four corners.
        ShapeBufferVertex polygon[4];
        int count = 0;
        for (int k = 0; k < 3; ++k) {
            const ShapeBufferVertex& p = corners[k];
            const ShapeBufferVertex& q = corners[(k + 1) % 3];
            if (inside(p)) {
                polygon[count++] = p;
            }
            // A corner exactly at 0.5 counts as inside on both sides and is already kept as a
            // corner, so an edge that touches it must not add the same point again.
            if (inside(p) != inside(q) && p.u != 0.5f && q.u != 0.5f) {
                polygon[count++] = splitPoint(p, q);
            }
        }
        for (int k = 0; k < count; ++k) {
            polygon[k].u += upper ? -0.5f : 0.5f;
        }
        // Fans the convex polygon out from its first corner; fewer than three corners append
        // nothing.
        for (int k = 1; k + 1 < count; ++k) {
            out.push_back(polygon[0]);
            out.push_back(polygon[k]);
            out.push_back(polygon[k + 1]);
        }
    }
}

} // namespace

// The initializer of mBrushShader reads mAntiAlias, so mAntiAlias must stay declared before it.
// The anti-alias flag and both shaders are settled here; updateData does not touch them.
ShapePainter::ShapePainter(Brush* brush, DrawableShape* shape, bool fill)
    : RenderPass(shape->parent(), "JX_SHAPE_PAINTER", 0, 0)
    , mShape(shape)
    , mPaths(nullptr)
    , mCoverOffset(0)
    , mCoverCount(0)
    , mRange(nullptr)
    , mMode(fill ? ModeFill : ModeStroke)
    , mEmpty(true)
    , mCollapsed(false)
    , mFill(fill)
    , mAntiAlias(shape->isAntiAlias())
    , mStrokeMult(1.0f)
    , mBrush(brush)
    , mBrushShader(BrushShader::create(BrushShader::getBrushShaderFeatures(brush, mAntiAlias)))
    , mStencilShader(BrushShader::create(BrushShader::FeatureStencil))
    , mFragmentParameters{}
    , mQuadBuffer(0)
    , mFringeBuffer(0)
{
    updateData(fill);
}

// The painter owns its two shaders and two buffers, but neither the brush nor the shape. A buffer
// name of 0 means that no inverse draw has needed that buffer.
ShapePainter::~ShapePainter()
{
    delete mBrushShader;
    delete mStencilShader;
    if (mQuadBuffer != 0) {
        Driver::GL()->glDeleteBuffers(1, &mQuadBuffer);
    }
    if (mFringeBuffer != 0) {
        Driver::GL()->glDeleteBuffers(1, &mFringeBuffer);
    }
}

void ShapePainter::updateData(bool fill)
{
    mFill = fill;
    mCollapsed = false;
    ShapeCache* cache = fill ? static_cast<ShapeCache*>(mShape->getFillCache()) : mShape->getStrokeCache();
    // Half the stroke width plus the fringe, divided by the inverse scale: width 4, fringe 1 and
    // inverse scale 0.5 give (2 + 1) / 0.5 = 6.
    mStrokeMult = fill ? 1.0f : (cache->getStrokeWidth() * 0.5f + cache->getFringeWidth()) / mShape->getInverseScale();
    mPaths = &cache->getCachedPaths();
    if (mPaths->empty()) {
        mEmpty = true;
        mRange = nullptr;
        return;
    }
    mEmpty = false;
    // Kept as a pointer because the vertex buffer lowers the location when an earlier range is
    // removed; the draws read it afresh.
    mRange = cache->getRange();
    long long total = 0;
    for (const PathCache& path : *mPaths) {
        total += path.fillCount + path.strokeCount;
    }
    if (!fill) {
        mMode = ModeStroke;
        mEmpty = total == 0;
        return;
    }
    // A single convex contour needs no separate stencil program; several contours, even if each is
    // convex, can overlap and take the general path.
    mMode = mPaths->size() == 1 && mPaths->front().convex ? ModeConvexFill : ModeFill;
    if (mMode == ModeConvexFill) {
        mEmpty = total == 0;
    }
    const PathCache& last = mPaths->back();
    mCoverOffset = last.strokeOffset + last.strokeCount;
    // The cover follows the last contour's strip. If that strip's offset and count are both 0, the
    // cover follows the last fan instead: a fan at 0 with 4 vertices puts it at 4.
    if (mCoverOffset == 0) {
        mCoverOffset = last.fillOffset + last.fillCount;
    }
    mCoverCount = 6;
}

void ShapePainter::setCollapsed()
{
    mEmpty = true;
    // drawSelf returns on mEmpty before it would read the range, so the null is not dereferenced
    // there.
    mRange = nullptr;
    mCollapsed = true;
}

bool ShapePainter::drawSelf(const std::shared_ptr<GLTexture>&, const TimeUnit&)
{
    OpenGLSuite* gl = Driver::GL();
    if (mEmpty) {
        // The complement of a shape shrunk to nothing is the whole view, so the cover is drawn
        // without a stencil test. An empty shape that was not collapsed draws nothing, even when
        // inverse.
        if (mCollapsed && mFill && mShape->isShapeInverse()) {
            gl->glDisable(GL_STENCIL_TEST);
            mBrushShader->useProgram();
            submitShaderData(mBrushShader);
            drawInverseCover();
            disableAttributes();
            return true;
        }
        gl->glEnable(GL_STENCIL_TEST);
        gl->glClearStencil(0);
        gl->glDisable(GL_STENCIL_TEST);
        return true;
    }
    switch (mMode) {
    case ModeFill:
        drawFill();
        break;
    case ModeConvexFill:
        drawConvexFill();
        break;
    default:
        drawStroke();
        break;
    }
    return true;
}

void ShapePainter::drawFill()
{
    fillThroughStencil(false);
}

void ShapePainter::drawConvexFill()
{
    fillThroughStencil(true);
}

// Marks the interior in the stencil, then draws the fringe outside the marks and the cover inside
// them, or the reverse for an inverse shape. The fringe must come before the cover, since an
// inverse fringe adds marks that the cover tests.
void ShapePainter::fillThroughStencil(bool convex)
{
    OpenGLSuite* gl = Driver::GL();
    const int location = mRange->location;
    gl->glEnable(GL_STENCIL_TEST);
    gl->glClearStencil(0);
    // The write mask also limits the clear, so it opens before it.
    gl->glStencilMask(0xFF);
    gl->glClear(GL_STENCIL_BUFFER_BIT);
    gl->glStencilFunc(GL_ALWAYS, 0, 0xFF);
    gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Each fan triangle flips the pixels it covers: one layer turns 0 into 0xFF, a second turns it
    // back to 0. An odd number of layers therefore leaves a pixel marked, which also makes fans of
    // concave contours come out right.
    gl->glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);

    // Colour writes are off here, so the brush's program can mark a convex shape as well, which
    // saves a program switch before the fringe and cover.
    BrushShader* fans = convex ? mBrushShader : mStencilShader;
    fans->useProgram();
    submitShaderData(fans);
    for (const PathCache& path : *mPaths) {
        gl->glDrawArrays(GL_TRIANGLE_FAN, location + path.fillOffset, path.fillCount);
    }

    if (!convex) {
        disableAttributes();
    }
    gl->glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    if (!convex) {
        mBrushShader->useProgram();
        submitShaderData(mBrushShader);
    }

    const bool inverse = mShape->isShapeInverse();
    if (mAntiAlias) {
        gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The fringe strip also reaches into the shape; testing for 0 leaves those pixels to the
        // cover, so they are not blended twice.
        gl->glStencilFunc(GL_EQUAL, 0, 0xFF);
        if (!inverse) {
            for (const PathCache& path : *mPaths) {
                gl->glDrawArrays(GL_TRIANGLE_STRIP, location + path.strokeOffset, path.strokeCount);
            }
        } else {
            // Each fringe pixel is drawn once and then marked, so that the cover leaves it alone.
            gl->glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
            drawInverseFringe();
            gl->glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        }
    }
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (!inverse) {
        gl->glStencilFunc(GL_NOTEQUAL, 0, 0xFF);
        gl->glDrawArrays(GL_TRIANGLES, location + mCoverOffset, mCoverCount);
    } else {
        gl->glStencilFunc(GL_EQUAL, 0, 0xFF);
        drawInverseCover();
    }
    disableAttributes();
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glDisable(GL_STENCIL_TEST);
}

void ShapePainter::drawInverseFringe()
{
    const std::vector<ShapeBufferVertex>& vertices = mShape->getVertexBuffer()->vertices();
    mFringe.clear();
    // Last triangle first: the stencil lets only the first draw of a pixel through, so every pixel takes the
    // triangle that the normal fringe draws last over it.
    for (auto path = mPaths->rbegin(); path != mPaths->rend(); ++path) {
        const long long first = static_cast<long long>(mRange->location) + path->strokeOffset;
        const long long end = std::min(first + path->strokeCount, static_cast<long long>(vertices.size()));
        // A strip of n vertices holds n - 2 triangles, the last starting at end - 3. Five vertices
        // give starts 2, 1, 0, and fewer than three give no pass.
        for (long long i = end - 3; i >= first; --i) {
            appendComplementTriangle(vertices[static_cast<size_t>(i)], vertices[static_cast<size_t>(i + 1)],
                vertices[static_cast<size_t>(i + 2)], mFringe);
        }
    }
    if (mFringe.empty()) {
        return;
    }
    OpenGLSuite* gl = Driver::GL();
    if (mFringeBuffer == 0) {
        gl->glGenBuffers(1, &mFringeBuffer);
    }
    // Binding this buffer replaces the shared one, so the attributes are pointed again;
    // drawInverseCover does the same with its quad.
    gl->glBindBuffer(GL_ARRAY_BUFFER, mFringeBuffer);
    gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mFringe.size() * sizeof(ShapeBufferVertex)),
        mFringe.data(), GL_STREAM_DRAW);
    pointAttributes();
    gl->glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(mFringe.size()));
}

// The quad is given in view coordinates, so the projection alone replaces the shape's full
// transform in umvp. The brush's program must already be in use with its other uniforms set, which
// both callers do.
void ShapePainter::drawInverseCover()
{
    OpenGLSuite* gl = Driver::GL();
    mBrushShader->setUniformMatrix4f("umvp", mShape->getProjection());
    if (mQuadBuffer == 0) {
        gl->glGenBuffers(1, &mQuadBuffer);
    }
    const float w = static_cast<float>(mShape->width(false));
    const float h = static_cast<float>(mShape->height(false));
    // Every corner has u 0.5, where the coverage 1 - |2u - 1| is 1, and v 1, so the quad has no
    // faded edge.
    const float quad[36] = {
        0, 0, 0, 0.5f, 1, 1, //
        w, 0, 0, 0.5f, 1, 1, //
        0, h, 0, 0.5f, 1, 1, //
        w, 0, 0, 0.5f, 1, 1, //
        w, h, 0, 0.5f, 1, 1, //
        0, h, 0, 0.5f, 1, 1, //
    };
    gl->glBindBuffer(GL_ARRAY_BUFFER, mQuadBuffer);
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    pointAttributes();
    gl->glDrawArrays(GL_TRIANGLES, 0, 6);
}

void ShapePainter::drawStroke()
{
    OpenGLSuite* gl = Driver::GL();
    mBrushShader->useProgram();
    submitShaderData(mBrushShader);
    for (const PathCache& path : *mPaths) {
        gl->glDrawArrays(GL_TRIANGLE_STRIP, mRange->location + path.strokeOffset, path.strokeCount);
    }
    disableAttributes();
}

void ShapePainter::submitShaderData(GLShader* shader)
{
    shader->setUniformMatrix4f("umvp", mShape->getMVPTransform());
    shader->setUniform2f(
        "viewPort", static_cast<float>(mShape->width(false)), static_cast<float>(mShape->height(false)));
    if (mBrush) {
        const std::vector<ColorT<float>>& colors = mBrush->getColors();
        // Colours beyond the limit are dropped, and the stops are cut to the same limit below.
        const size_t count = std::min(colors.size(), Brush::kMaxColorRecords);
        mColors.resize(count * 4);
        for (size_t i = 0; i < count; ++i) {
            mColors[i * 4] = colors[i].r;
            mColors[i * 4 + 1] = colors[i].g;
            mColors[i * 4 + 2] = colors[i].b;
            mColors[i * 4 + 3] = colors[i].a;
        }
        if (!mColors.empty()) {
            const std::vector<float>& stops = mBrush->getStops();
            shader->setUniform4fv("ucolors", mColors.data(), static_cast<int>(count));
            shader->setUniform1fv(
                "ucolorStops", stops.data(), static_cast<int>(std::min(stops.size(), Brush::kMaxColorRecords)));
        }
        Mat4T<float> paint;
        mBrush->getXform().getInverse(paint);
        shader->setUniformMatrix4f("paintMat", paint);
        const Vec2T<float>& extent = mBrush->getExtent();
        const Vec2T<float>& point = mBrush->getComplexPoint();
        // Sent as three vectors of three: extent and stroke multiplier; 0 and the point; radius,
        // stop index count and 1. The order has to match what the shader reads.
        const float parameters[9] = {extent.x, extent.y, mStrokeMult, 0.0f, point.x, point.y, mBrush->getRadius(),
            static_cast<float>(mBrush->getStopIndexCount()), 1.0f};
        std::copy(parameters, parameters + 9, mFragmentParameters);
        shader->setUniform3fv("ufrag", mFragmentParameters, 3);
        const std::shared_ptr<GLTexture> image = mBrush->getImagePattern();
        if (image) {
            shader->setUniform1f("flip_tex", image->flipped ? -1.0f : 1.0f);
            shader->setUniformTexture("tex", GL_TEXTURE_2D, static_cast<int>(image->id), 0);
        }
    }
    // The draws that follow take their vertices from the shared buffer, so this runs even without
    // a brush.
    mShape->getVertexBuffer()->bindShaderVertexBuffer();
    pointAttributes();
}

} // namespace Core
} // namespace NQVideoEngine
