#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "core/AffineT.h"
#include "core/CacheableObject.h"
#include "core/Mat4T.h"
#include "core/RectT.h"
#include "core/Vec2T.h"
#include "core/geometry/Path.h"

namespace NQVideoEngine {
namespace Core {

// Corners of a rounded rectangle that are rounded.
enum RoundRectType : uint32_t {
    RoundRectTopLeft = 1, // (x, y)
    RoundRectTopRight = 2, // (x + w, y)
    RoundRectBottomLeft = 4, // (x, y + h)
    RoundRectBottomRight = 8, // (x + w, y + h)
    RoundRectAll = 15,
};

// A complete outline: an ordered list of owned contours with a drawing-style builder and cached length and box.
class Shape : public CacheableObject {
public:
    Shape();
    Shape(const Shape& other);
    Shape& operator=(const Shape& other);
    ~Shape() override;

    void clear();
    // A copy with the paths' caches; owned by the caller.
    Shape* duplicate() const;
    // Makes this shape a deep copy of other, caches included.
    void copy(Shape* other);

    // Always starts a new contour.
    void moveTo(float x, float y);
    void moveTo(Vec2T<float> p);
    void lineTo(float x, float y);
    void lineTo(Vec2T<float> p);
    void bezierTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
    void bezierTo(Vec2T<float> c1, Vec2T<float> c2, Vec2T<float> p);
    void quadTo(float cx, float cy, float x, float y);
    void quadTo(Vec2T<float> c, Vec2T<float> p);
    // Closes the current contour and ends it.
    void closePath();
    // Rounded corner at (x1, y1) towards (x2, y2).
    void arcTo(float x1, float y1, float x2, float y2, float radius);
    // Circular arc in radians; dir 2 runs clockwise on screen, any other value counter-clockwise.
    void arc(float cx, float cy, float r, float a0, float a1, int dir);
    // Three explicit sides, counter-clockwise on screen.
    void rect(float x, float y, float w, float h);
    void rect(const RectT<float>& r);
    void roundRect(float x, float y, float w, float h, float r, RoundRectType corners);
    void roundRect(const RectT<float>& rc, float r, RoundRectType corners);
    void ellipse(float cx, float cy, float rx, float ry);
    void ellipse(Vec2T<float> c, float rx, float ry);
    void circle(float cx, float cy, float r);
    void circle(Vec2T<float> c, float r);
    void segmentCircle(Vec2T<float> c, float r, int count);
    void lineStrip(const std::vector<Vec2T<float>>& points);
    void smoothLineStrip(const std::vector<Vec2T<float>>& points, bool closed, float error);
    // Takes ownership of p.
    void appendPath(Path* p);

    Path2Direction getBackPathDirection() const;
    void setBackPathDirection();
    void setBackPathDirection(Path2Direction d);
    void setPathDirection(Path2Direction d, unsigned int index);

    void applyMatrix(Mat4T<float>* m);
    void rotate(float degrees);
    void translate(float tx, float ty);
    void scale(float sx, float sy);
    void transform(AffineT<float> m);

    float getLength();
    RectT<float> getBbox();
    // Rebuilds the caches when stale; returns whether it was stale.
    bool commitShape();
    void markShapeDirty();
    void markShapePathDirty(size_t index);
    const std::vector<Path*>& getPaths() const { return mPaths; }

    // Parts at the length fraction t; owned by the caller.
    std::pair<Shape*, Shape*> split(float t);
    Shape* split(float t1, float t2);

    static Shape* create();
    static Shape* createRect(const RectT<float>& r);
    static Shape* createRect(float x, float y, float w, float h);
    static Shape* createRoundRect(float x, float y, float w, float h, float r, RoundRectType corners);
    static Shape* createArc(float cx, float cy, float r, float a0, float a1, int dir);
    static Shape* createCircle(Vec2T<float> c, float r);
    static Shape* createCircle(float cx, float cy, float r);
    static Shape* createEllipse(Vec2T<float> c, float rx, float ry);
    static Shape* createEllipse(float cx, float cy, float rx, float ry);
    static Shape* createSegmentCircle(Vec2T<float> c, float r, int count);
    static Shape* createLine(const Vec2T<float>& a, const Vec2T<float>& b);
    static Shape* createLine(float x0, float y0, float x1, float y1);

    // Appends the contours of the outline JSON form [{"hole", "open", "lines"}]; skips what it cannot use.
    void addPathFromJson(const rapidjson::Value& v);

protected:
    void cache() override;

private:
    void deletePaths();
    void copyPathsFrom(const Shape& other);
    void applyAffine(const AffineT<float>& m);

    std::vector<Path*> mPaths;
    std::vector<float> mPathLengths;
    std::vector<float> mPathFractions;
    float mLength = 0;
    RectT<float> mBbox;
    Path* mCurrentPath = nullptr;
};

// Squared distance from (x, y) to the segment (px, py)-(qx, qy).
float DeDistPtSegS(float x, float y, float px, float py, float qx, float qy);

} // namespace Core
} // namespace NQVideoEngine
