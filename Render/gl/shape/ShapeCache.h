#pragma once

#include <vector>

#include "core/Range.h"
#include "core/RectT.h"
#include "core/geometry/FlattenShape.h"
#include "gl/shape/DrawableShapeStyle.h"

namespace NQVideoEngine {
namespace Core {

class DrawableShape;
class Shape;
struct ShapeBufferVertex;

// Turns the content shape of a drawable shape into triangles in one range of its shared vertex buffer: the
// shape is flattened, every point gets its direction, length and extrusion and every corner its kind, and the
// subclasses write fill fans with anti-aliasing fringes or stroke strips with caps and joins. Coordinates are
// in shape units; the owner's inverse scale (shape units per device pixel) keeps fringes one pixel wide.
class ShapeCache {
public:
    // Width of the anti-aliasing fringe in device pixels.
    static float mInitFringeWidth;

    explicit ShapeCache(DrawableShape* owner);
    // Gives the range back to the owner's vertex buffer.
    virtual ~ShapeCache();
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    // Rebuilds the geometry when forced or when the shared vertex list is empty; true when it did.
    virtual bool cacheShape(bool force);

    std::vector<PathFlattenPoint>& getCachedPoints() { return *mPoints; }
    std::vector<PathCache>& getCachedPaths() { return *mPaths; }
    std::vector<ShapeBufferVertex>& getCachedVertices();

    Range* getRange() { return &mRange; }
    float getFringeWidth() const { return mFringeWidth; }
    float getStrokeWidth() const { return mStrokeWidth; }
    // The box of every vertex written (the fill's cover excepted), in shape units.
    const RectT<float>& getBounds() const { return mBounds; }
    void setBounds(const RectT<float>& bounds) { mBounds = bounds; }

    // Closes and measures the flattened contours and bounds their points.
    void calculateCachedPathLengths();
    // Extrusions, turn directions and bevel flags of every point for a half width w.
    void calculateJoins(std::vector<PathCache>& paths, std::vector<PathFlattenPoint>& points, float w,
        DrawableShapeJoinStyle join, float miterLimit);
    // The two points of a bevelled corner at distance w, or twice the mitre point.
    static void chooseBevel(
        int bevel, PathFlattenPoint* p0, PathFlattenPoint* p1, float w, float* x0, float* y0, float* x1, float* y1);
    // A bevel or mitre join strip at p1 from index on; returns the index after the last vertex written.
    int bevelJoins(
        int index, PathFlattenPoint* p0, PathFlattenPoint* p1, float lw, float rw, float lu, float ru, float fringe);

protected:
    // Writes one vertex; throws std::out_of_range outside the vertex list. Returns index + 1.
    int writeVertex(int index, float x, float y, float u, float v);
    // The frame every join at p1 shares: the pair that ends the incoming side, middle(index, left, ...) for the
    // corner itself, the pair that starts the outgoing side. On a left turn the left points come from
    // chooseBevel at lw and the right ones lie at rw; on a right turn the right points come from chooseBevel at
    // -rw and the left ones lie at outerWidth.
    template <class Middle>
    int writeJoin(int index, PathFlattenPoint* p0, PathFlattenPoint* p1, float lw, float rw, float outerWidth, float lu,
        float ru, Middle middle)
    {
        const int innerBevel = static_cast<int>(p1->flags & PathFlattenPoint::kInnerBevel);
        const bool left = (p1->flags & PathFlattenPoint::kLeft) != 0;
        float x0;
        float y0;
        float x1;
        float y1;
        chooseBevel(innerBevel, p0, p1, left ? lw : -rw, &x0, &y0, &x1, &y1);
        if (left) {
            index = writeVertex(index, x0, y0, lu, 1);
            index = writeVertex(index, p1->x - p0->dy * rw, p1->y + p0->dx * rw, ru, 1);
        } else {
            index = writeVertex(index, p1->x + p0->dy * outerWidth, p1->y - p0->dx * outerWidth, lu, 1);
            index = writeVertex(index, x0, y0, ru, 1);
        }
        index = middle(index, left, x0, y0, x1, y1);
        if (left) {
            index = writeVertex(index, x1, y1, lu, 1);
            return writeVertex(index, p1->x - p1->dy * rw, p1->y + p1->dx * rw, ru, 1);
        }
        index = writeVertex(index, p1->x + p1->dy * outerWidth, p1->y - p1->dx * outerWidth, lu, 1);
        return writeVertex(index, x1, y1, ru, 1);
    }
    // Takes the owner's shape, flattens it at the owner's inverse scale, measures it and frees the old range.
    void rebuildOutline();
    // Allocates a range of length vertices; false (with an error logged and no contour left) when the
    // length is out of reason.
    bool allocate(long long length);
    // The box of the vertices [first, end), or zero when there are none.
    void boundVertices(int first, int end);
    // Logs a failed rebuild and leaves nothing to draw.
    void abandon(const char* what);

    Shape* mShape;
    DrawableShape* mOwner;
    float mFringeWidth;
    float mStrokeWidth;
    FlattenShape* mFlattener;
    Range mRange;
    std::vector<PathFlattenPoint>* mPoints;
    std::vector<PathCache>* mPaths;
    RectT<float> mBounds;
};

} // namespace Core
} // namespace NQVideoEngine
