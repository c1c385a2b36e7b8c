#pragma once

#include <memory>

#include "core/AffineT.h"
#include "core/Mat4T.h"
#include "core/RectT.h"
#include "gl/RenderPass.h"
#include "gl/shape/DrawableShapeStyle.h"
#include "gl/shape/ShapeVertexBuffer.h"

namespace NQVideoEngine {
namespace Core {

class Brush;
class Shape;
class ShapeFillCache;
class ShapePainter;
class ShapeStrokeCache;

// A render pass that fills and strokes one vector shape on the GPU with optional fill and stroke brushes,
// optionally inverted (the outside is filled). The shape, the brushes and the transforms belong to the
// caller and are set before each frame; geometry is rebuilt only in frames after something that affects it
// changed. The drawable shape owns its geometry caches, their shared vertex buffer and the painters.
class DrawableShape : public RenderPass {
public:
    // flag becomes the pass's initial width (callers pass false, so the size follows the layer).
    static DrawableShape* create(RenderLayer* layer, bool flag);
    DrawableShape(RenderLayer* layer, bool flag);
    ~DrawableShape() override;
    DrawableShape(const DrawableShape&) = delete;
    DrawableShape& operator=(const DrawableShape&) = delete;

    // The setters below mark the geometry dirty when the value changes.
    void setContentShape(Shape* shape);
    void setFillBrush(Brush* brush);
    void setStrokeBrush(Brush* brush);
    void setAntiAlias(bool antiAlias);
    void setMiterLimit(float limit);
    void setStrokeWidth(float width);
    void setLineCap(DrawableShapeCapStyle cap);
    void setLineJoin(DrawableShapeJoinStyle join);
    // Shape units per device pixel; values that are not finite and positive are refused.
    void setInverseScale(float inverseScale);
    // Draw the outside of the shape; the geometry stays valid.
    void setShapeInverse(bool inverse) { mInverse = inverse; }
    // Forces a rebuild at the next prepareForFrame (for a shape edited in place).
    void markShapeDirty() { mDirty = true; }

    // x' = a.a x + a.b y + a.tx, y' = a.c x + a.d y + a.ty; recomputes the inverse scale.
    void setLocalTransform(const AffineT<float>& a);
    // Applied after the local transform; recomputes the inverse scale.
    void setThirdTransform(const Mat4T<float>& m);
    void setProjection(const Mat4T<float>& m);
    // The projection; the first call without one creates the pixel projection of the current size.
    Mat4T<float> getProjection();
    // projection x third x local.
    Mat4T<float> getMVPTransform();
    // The box of the stroke (or, without a stroke brush, the fill) geometry in shape units.
    RectT<float> getBoundingBox();

    Shape* getContentShape() const { return mContentShape; }
    bool hasContentShape() const { return mContentShape != nullptr; }
    Brush* getFillBrush() const { return mFillBrush; }
    Brush* getStrokeBrush() const { return mStrokeBrush; }
    bool isShapeInverse() const { return mInverse; }
    bool isAntiAlias() const { return mAntiAlias; }
    float getInverseScale() const { return mInverseScale; }
    float getStrokeWidth() const { return mStrokeWidth; }
    float getMiterLimit() const { return mMiterLimit; }
    DrawableShapeJoinStyle getLineJoin() const { return mLineJoin; }
    DrawableShapeCapStyle getLineCap() const { return mLineCap; }
    const Mat4T<float>& getLocalTransform() const { return mLocalTransform; }
    bool isDirty() const { return mDirty; }
    // True while the transforms scale the shape to nothing: nothing is drawn, except the whole view for an
    // inverse fill.
    bool isCollapsed() const { return mCollapsed; }

    ShapeFillCache* getFillCache() const { return mFillCache.get(); }
    ShapeStrokeCache* getStrokeCache() const { return mStrokeCache.get(); }
    ShapeVertexBuffer* getVertexBuffer() { return &mVertexBuffer; }
    ShapePainter* getFillPainter() const { return mFillPainter.get(); }
    ShapePainter* getStrokePainter() const { return mStrokePainter.get(); }

    void setParent(RenderLayer* parent) override;
    void prepareForFrame(const TimeUnit& time) override;
    // Clears the current destination and draws the fill, then the stroke; false without a content shape or
    // without a painter.
    bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time) override;

private:
    void updateInverseScale();
    void preparePainter(bool fill);

    Shape* mContentShape;
    Brush* mStrokeBrush;
    Brush* mFillBrush;
    bool mInverse;
    bool mAntiAlias;
    float mInverseScale;
    float mStrokeWidth;
    float mMiterLimit;
    std::unique_ptr<Mat4T<float>> mThirdTransform;
    std::unique_ptr<Mat4T<float>> mProjection;
    Mat4T<float> mLocalTransform;
    DrawableShapeJoinStyle mLineJoin;
    DrawableShapeCapStyle mLineCap;
    std::unique_ptr<ShapeFillCache> mFillCache;
    std::unique_ptr<ShapeStrokeCache> mStrokeCache;
    std::unique_ptr<ShapePainter> mFillPainter;
    std::unique_ptr<ShapePainter> mStrokePainter;
    bool mDirty;
    bool mCollapsed;
    // A painter keeps the brush and anti-alias setting it was made with; it is remade when they change.
    bool mFillPainterStale;
    bool mStrokePainterStale;
    ShapeVertexBuffer mVertexBuffer;
};

} // namespace Core
} // namespace NQVideoEngine
