/*
 * Collects the state of one vector shape and turns changes to it into geometry and painters once
 * per frame. Setters store a value and raise mDirty; a change of brush or anti-aliasing also marks
 * painters stale. prepareForFrame then drops stale painters, has the caches rebuild their vertices
 * and makes or updates the painters, which drawSelf runs. A brush changed between these two calls
 * is not drawn until the next prepareForFrame. Transforms affect the geometry through the inverse
 * scale.
 */
#include "gl/shape/DrawableShape.h"

#include <cmath>

#include "core/corelog.h"
#include "core/geometry/Shape.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/passes/PassDrawing.h"
#include "gl/shape/ShapeFillCache.h"
#include "gl/shape/ShapePainter.h"
#include "gl/shape/ShapeStrokeCache.h"

namespace NQVideoEngine {
namespace Core {

DrawableShape* DrawableShape::create(RenderLayer* layer, bool flag)
{
    return new DrawableShape(layer, flag);
}

DrawableShape::DrawableShape(RenderLayer* layer, bool flag)
    : RenderPass(layer, std::string(), flag ? 1 : 0, 0)
    , mContentShape(nullptr)
    , mStrokeBrush(nullptr)
    , mFillBrush(nullptr)
    , mInverse(false)
    , mAntiAlias(false)
    , mInverseScale(1.0f)
    , mStrokeWidth(3.0f)
    , mMiterLimit(10.0f)
    , mLineJoin(DrawableShapeJoinMiter)
    , mLineCap(DrawableShapeCapButt)
    , mDirty(true)
    , mCollapsed(false)
    , mFillPainterStale(false)
    , mStrokePainterStale(false)
{
    mFillCache.reset(new ShapeFillCache(this));
    mStrokeCache.reset(new ShapeStrokeCache(this));
}

// Members are destroyed in reverse order of declaration and mVertexBuffer is declared last, so
// without the explicit resets it would be gone by the time ~ShapeCache hands its range back.
DrawableShape::~DrawableShape()
{
    // The caches give their ranges back to the vertex buffer, which therefore goes last.
    mFillCache.reset();
    mStrokeCache.reset();
    mFillPainter.reset();
    mStrokePainter.reset();
    mThirdTransform.reset();
    mProjection.reset();
}

namespace {

// Stores value when it differs (a NaN always does); true when it did.
template <class T> bool assignChanged(T& field, const T& value)
{
    if (field == value) {
        return false;
    }
    field = value;
    return true;
}

} // namespace

void DrawableShape::setContentShape(Shape* shape)
{
    // The comparison is of pointers, so a shape edited in place goes unnoticed until
    // markShapeDirty is called. The |= keeps a change that an earlier setter has recorded.
    mDirty |= assignChanged(mContentShape, shape);
}

void DrawableShape::setFillBrush(Brush* brush)
{
    if (assignChanged(mFillBrush, brush)) {
        mFillPainterStale = true;
        mDirty = true;
    }
}

void DrawableShape::setStrokeBrush(Brush* brush)
{
    if (assignChanged(mStrokeBrush, brush)) {
        mStrokePainterStale = true;
        mDirty = true;
    }
}

void DrawableShape::setAntiAlias(bool antiAlias)
{
    if (assignChanged(mAntiAlias, antiAlias)) {
        mFillPainterStale = true;
        mStrokePainterStale = true;
        mDirty = true;
    }
}

void DrawableShape::setMiterLimit(float limit)
{
    mDirty |= assignChanged(mMiterLimit, limit);
}

void DrawableShape::setStrokeWidth(float width)
{
    mDirty |= assignChanged(mStrokeWidth, width);
}

void DrawableShape::setLineCap(DrawableShapeCapStyle cap)
{
    mDirty |= assignChanged(mLineCap, cap);
}

void DrawableShape::setLineJoin(DrawableShapeJoinStyle join)
{
    mDirty |= assignChanged(mLineJoin, join);
}

void DrawableShape::setInverseScale(float inverseScale)
{
    if (!std::isfinite(inverseScale) || inverseScale <= 0.0f) {
        JXLogError("drawable shape: inverse scale %g refused", static_cast<double>(inverseScale));
        return;
    }
    if (std::fabs(inverseScale - mInverseScale) > 1e-6f) {
        mInverseScale = inverseScale;
        mDirty = true;
    }
}

void DrawableShape::setLocalTransform(const AffineT<float>& a)
{
    mLocalTransform.setIdentity();
    // The matrix is stored by columns: m[0] and m[1] are the image of the x axis, m[4] and m[5]
    // that of the y axis, m[12] and m[13] the translation. That is why a.c lands in m[1] and a.b
    // in m[4].
    mLocalTransform.m[0] = a.a;
    mLocalTransform.m[1] = a.c;
    mLocalTransform.m[4] = a.b;
    mLocalTransform.m[5] = a.d;
    mLocalTransform.m[12] = a.tx;
    mLocalTransform.m[13] = a.ty;
    updateInverseScale();
}

void DrawableShape::setThirdTransform(const Mat4T<float>& m)
{
    if (!mThirdTransform) {
        mThirdTransform.reset(new Mat4T<float>(m));
    } else {
        *mThirdTransform = m;
    }
    updateInverseScale();
}

void DrawableShape::setProjection(const Mat4T<float>& m)
{
    if (!mProjection) {
        mProjection.reset(new Mat4T<float>(m));
    } else {
        *mProjection = m;
    }
}

// The scale is the mean length of the transformed x and y axes, rounded to four decimals so that
// tiny float noise does not trigger a rebuild. Lengths 2 and 4 give s = 3 and an inverse scale of
// about 0.3333; a mean of 0.00004 rounds to 0 and counts as collapsed.
void DrawableShape::updateInverseScale()
{
    const Mat4T<float> m = mThirdTransform ? *mThirdTransform * mLocalTransform : mLocalTransform;
    const double sx = std::hypot(static_cast<double>(m.m[0]), static_cast<double>(m.m[1]));
    const double sy = std::hypot(static_cast<double>(m.m[4]), static_cast<double>(m.m[5]));
    const double s = std::round((sx + sy) / 2.0 * 10000.0) / 10000.0;
    // A scale of zero (or no number at all) leaves no area: nothing to build, and no inverse to take.
    const bool collapsed = !(s > 0.0) || !std::isfinite(s);
    // Both directions need a new preparation: on entry the painters must be told, on exit the
    // geometry skipped meanwhile must be built. mInverseScale keeps its last usable value while
    // collapsed.
    if (collapsed != mCollapsed) {
        mCollapsed = collapsed;
        mDirty = true;
    }
    if (collapsed) {
        return;
    }
    const float candidate = static_cast<float>(1.0 / s);
    if (std::fabs(candidate - mInverseScale) > 1e-6f) {
        mInverseScale = candidate;
        mDirty = true;
    }
}

Mat4T<float> DrawableShape::getProjection()
{
    // Built once and kept until setProjection replaces it. While the pass has no size, a default
    // matrix is returned but not stored, so a later call tries again. With w = 200, x = 50 is
    // shifted to -50 and lands at -0.5 in clip space; 0 and 200 land at -1 and 1.
    if (!mProjection) {
        const float w = static_cast<float>(width(false));
        const float h = static_cast<float>(height(false));
        if (w <= 0.0f || h <= 0.0f) {
            return Mat4T<float>();
        }
        mProjection.reset(new Mat4T<float>(Mat4T<float>::ortho(-w / 2, w / 2, -h / 2, h / 2, -1.0f, 100.0f)
            * Mat4T<float>::translation(-w / 2, -h / 2, 0.0f)));
    }
    return *mProjection;
}

Mat4T<float> DrawableShape::getMVPTransform()
{
    if (mThirdTransform) {
        return getProjection() * *mThirdTransform * mLocalTransform;
    }
    return getProjection() * mLocalTransform;
}

RectT<float> DrawableShape::getBoundingBox()
{
    ShapeCache* cache = nullptr;
    if (mStrokeBrush) {
        cache = mStrokeCache.get();
    } else if (mFillBrush) {
        cache = mFillCache.get();
    } else {
        return RectT<float>();
    }
    const RectT<float>& b = cache->getBounds();
    const bool zero = std::fabs(b.x) <= 1e-6f && std::fabs(b.y) <= 1e-6f && std::fabs(b.width) <= 1e-6f
        && std::fabs(b.height) <= 1e-6f;
    // A box within 1e-6 of zero is taken as not measured yet. The shape's own box is then stored
    // in the cache and stays there until a rebuild overwrites it.
    if (zero && mContentShape) {
        cache->setBounds(mContentShape->getBbox());
    }
    return cache->getBounds();
}

void DrawableShape::setParent(RenderLayer* parent)
{
    RenderPass::setParent(parent);
}

void DrawableShape::preparePainter(bool fill)
{
    std::unique_ptr<ShapePainter>& painter = fill ? mFillPainter : mStrokePainter;
    Brush* brush = fill ? mFillBrush : mStrokeBrush;
    if (!brush) {
        return;
    }
    if (!mCollapsed) {
        if (fill) {
            mFillCache->cacheShape(true);
        } else {
            mStrokeCache->cacheShape(true);
        }
    }
    if (painter) {
        painter->updateData(fill);
    } else {
        painter.reset(new ShapePainter(brush, this, fill));
    }
    if (mCollapsed) {
        painter->setCollapsed();
    }
}

void DrawableShape::prepareForFrame(const TimeUnit& time)
{
    RenderPass::prepareForFrame(time);
    getProjection();
    // Stale painters go before the dirty test. The setters that mark one stale also set mDirty, so
    // its replacement is made in this same call; with a null brush preparePainter returns early
    // and no painter remains.
    if (mFillPainterStale) {
        mFillPainter.reset();
        mFillPainterStale = false;
    }
    if (mStrokePainterStale) {
        mStrokePainter.reset();
        mStrokePainterStale = false;
    }
    if (!mDirty) {
        return;
    }
    preparePainter(true);
    preparePainter(false);
    mDirty = false;
}

bool DrawableShape::drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time)
{
    // This return comes before the clear, so without a content shape the destination is left as it
    // was.
    if (!mContentShape) {
        return false;
    }
    if (mParent) {
        std::shared_ptr<GLFrameBufferManager> manager = PassDrawing::frameBuffers(mParent);
        if (manager) {
            manager->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
        }
    }
    bool drawn = false;
    if (mFillPainter && !mFillPainterStale) {
        drawn = mFillPainter->draw(texture, time);
    }
    if (mStrokePainter && !mStrokePainterStale) {
        drawn = mStrokePainter->draw(texture, time);
    }
    return drawn;
}

} // namespace Core
} // namespace NQVideoEngine
