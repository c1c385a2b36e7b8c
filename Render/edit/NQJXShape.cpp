/*
 * Builds vector outlines from points and curve handles, then transforms and measures them. A shape
 * owns a list of segment paths; moveTo and ready-made figures such as rect or ellipse start a new
 * path and make it current, and lineTo, bezierTo and closePath then act on that one. A path keeps
 * three parallel arrays, in which a point has an incoming and an outgoing handle stored as offsets
 * from it, and a straight line has zero handles. Drawing calls made before a path has been started
 * are ignored.
 */
#include "edit/include/NQJXShape.h"

#include <algorithm>
#include <cmath>

namespace NQEdit {

namespace {

// Offsets within 1e-6 on both axes count as zero, which is how a straight segment is told from a
// curve.
bool isZero(const NQJXVec2& v)
{
    return std::fabs(v.x) <= 1e-6f && std::fabs(v.y) <= 1e-6f;
}

NQJXVec2 add(const NQJXVec2& a, const NQJXVec2& b)
{
    return NQJXVec2{a.x + b.x, a.y + b.y};
}

NQJXVec2 sub(const NQJXVec2& a, const NQJXVec2& b)
{
    return NQJXVec2{a.x - b.x, a.y - b.y};
}

NQJXVec2 apply(const NQJXAffine& m, const NQJXVec2& p)
{
    return NQJXVec2{m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty};
}

struct Bounds {
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The first point sets both extremes, so the zero defaults never stretch the result: (5, 5)
    // and (7, 9) give x 5, y 5, width 2, height 4 rather than a box from the origin.
    void add(const NQJXVec2& p)
    {
        if (!any) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            any = true;
            return;
        }
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    NQJXRect rect() const { return any ? NQJXRect{minX, minY, maxX - minX, maxY - minY} : NQJXRect{0, 0, 0, 0}; }
};

} // namespace

// Restarts the path: earlier points and the closed flag are dropped, so one path holds a single
// run of points.
void NQJXSegmentPath::moveTo(float x, float y)
{
    clear();
    mPoints.push_back(NQJXVec2{x, y});
    mIn.push_back(NQJXVec2{0, 0});
    mOut.push_back(NQJXVec2{0, 0});
}

void NQJXSegmentPath::lineTo(float x, float y)
{
    if (empty()) {
        return;
    }
    mPoints.push_back(NQJXVec2{x, y});
    mIn.push_back(NQJXVec2{0, 0});
    mOut.push_back(NQJXVec2{0, 0});
}

void NQJXSegmentPath::bezierTo(float cx, float cy, float x, float y)
{
    if (empty()) {
        return;
    }
    // Raises the quadratic curve to the equivalent cubic by placing each handle two thirds of the
    // way to the control point. From (0, 0) with control (3, 3) to (6, 0), the handles land on (2,
    // 2) and (4, 2), stored as offsets (2, 2) and (-2, 2).
    const float k = 0.6666667f;
    const NQJXVec2 p0 = mPoints.back();
    const NQJXVec2 c{cx, cy};
    const NQJXVec2 p1{x, y};
    const NQJXVec2 c1{p0.x + (c.x - p0.x) * k, p0.y + (c.y - p0.y) * k};
    const NQJXVec2 c2{p1.x + (c.x - p1.x) * k, p1.y + (c.y - p1.y) * k};
    mOut.back() = sub(c1, p0);
    mPoints.push_back(p1);
    mIn.push_back(sub(c2, p1));
    mOut.push_back(NQJXVec2{0, 0});
}

void NQJXSegmentPath::bezierTo(float c1x, float c1y, float c2x, float c2y, float x, float y)
{
    if (empty()) {
        return;
    }
    const NQJXVec2 p0 = mPoints.back();
    const NQJXVec2 p1{x, y};
    // The first control point belongs to the previous point, so adding a curve also rewrites the
    // outgoing handle of the point already there.
    mOut.back() = sub(NQJXVec2{c1x, c1y}, p0);
    mPoints.push_back(p1);
    mIn.push_back(sub(NQJXVec2{c2x, c2y}, p1));
    mOut.push_back(NQJXVec2{0, 0});
}

void NQJXSegmentPath::closePath(bool closed)
{
    mClosed = closed;
}

void NQJXSegmentPath::clear()
{
    mPoints.clear();
    mIn.clear();
    mOut.clear();
    mClosed = false;
}

// Segment index runs from that point to the next, so the closing edge is not covered. The size
// test comes first because size() - 1 would wrap around on an empty path.
bool NQJXSegmentPath::isBezierCurve(size_t index) const
{
    if (mPoints.size() < 2 || index >= mPoints.size() - 1) {
        return false;
    }
    return !(isZero(mOut[index]) && isZero(mIn[index + 1]));
}

NQJXVec2 NQJXSegmentPath::controlPoint1(size_t index) const
{
    if (mPoints.size() < 2 || index >= mPoints.size() - 1) {
        return NQJXVec2{0, 0};
    }
    return add(mPoints[index], mOut[index]);
}

NQJXVec2 NQJXSegmentPath::controlPoint2(size_t index) const
{
    if (mPoints.size() < 2 || index >= mPoints.size() - 1) {
        return NQJXVec2{0, 0};
    }
    return add(mPoints[index + 1], mIn[index + 1]);
}

// Each handle is turned into an absolute position, transformed and made relative again, which
// cancels the translation.
void NQJXSegmentPath::applyTransform(const NQJXAffine& m)
{
    for (size_t i = 0; i < mPoints.size(); ++i) {
        const NQJXVec2 p = mPoints[i];
        const NQJXVec2 mp = apply(m, p);
        // Zero handles are skipped so that rounding cannot leave a remainder that turns a line
        // into a curve.
        if (!isZero(mIn[i])) {
            mIn[i] = sub(apply(m, add(p, mIn[i])), mp);
        }
        if (!isZero(mOut[i])) {
            mOut[i] = sub(apply(m, add(p, mOut[i])), mp);
        }
        mPoints[i] = mp;
    }
}

void NQJXSegmentPath::scale(float sx, float sy)
{
    applyTransform(NQJXAffine{sx, 0, 0, sy, 0, 0});
}

void NQJXSegmentPath::translate(float tx, float ty)
{
    applyTransform(NQJXAffine{1, 0, 0, 1, tx, ty});
}

// Turns about the origin, not the path's centre: 90 degrees takes (1, 0) to (0, 1).
void NQJXSegmentPath::rotate(float degrees)
{
    const float theta = degrees * 0.017453292f;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    applyTransform(NQJXAffine{c, s, -s, c, 0, 0});
}

// Bounds points and handles rather than the curve itself. A cubic stays inside the hull of its
// control points, so the box covers the outline but can be larger.
NQJXRect NQJXSegmentPath::box() const
{
    Bounds bounds;
    if (mPoints.empty()) {
        return bounds.rect();
    }
    bounds.add(mPoints[0]);
    bounds.add(add(mPoints[0], mOut[0]));
    for (size_t i = 1; i < mPoints.size(); ++i) {
        bounds.add(add(mPoints[i], mIn[i]));
        bounds.add(mPoints[i]);
        bounds.add(add(mPoints[i], mOut[i]));
    }
    if (mClosed) {
        bounds.add(add(mPoints[0], mIn[0]));
    }
    return bounds.rect();
}

// Owns the paths; current is a borrowed pointer to one of them, or null. There is no destructor,
// so clear() must run before the struct is deleted.
struct NQShapeInternalData {
    NQJXSegmentPath* current = nullptr;
    std::vector<NQJXSegmentPath*> paths;

    NQJXSegmentPath* newPath()
    {
        paths.push_back(new NQJXSegmentPath);
        current = paths.back();
        return current;
    }
    void clear()
    {
        for (NQJXSegmentPath* path : paths) {
            delete path;
        }
        paths.clear();
        current = nullptr;
    }
    void copyFrom(const NQShapeInternalData& other)
    {
        for (const NQJXSegmentPath* path : other.paths) {
            paths.push_back(new NQJXSegmentPath(*path));
        }
        current = other.current != nullptr && !paths.empty() ? paths.back() : nullptr;
    }
};

NQJXShape::NQJXShape()
    : mData(new NQShapeInternalData)
{
}

NQJXShape::NQJXShape(const NQJXShape& other)
    : mData(new NQShapeInternalData)
{
    mData->copyFrom(*other.mData);
}

NQJXShape& NQJXShape::operator=(const NQJXShape& other)
{
    if (this != &other) {
        auto* copy = new NQShapeInternalData;
        copy->copyFrom(*other.mData);
        mData->clear();
        delete mData;
        mData = copy;
    }
    return *this;
}

NQJXShape::~NQJXShape()
{
    mData->clear();
    delete mData;
}

void NQJXShape::moveTo(float x, float y)
{
    mData->newPath()->moveTo(x, y);
}

void NQJXShape::lineTo(float x, float y)
{
    if (mData->current != nullptr) {
        mData->current->lineTo(x, y);
    }
}

void NQJXShape::bezierTo(float cx, float cy, float x, float y)
{
    if (mData->current != nullptr) {
        mData->current->bezierTo(cx, cy, x, y);
    }
}

void NQJXShape::bezierTo(float c1x, float c1y, float c2x, float c2y, float x, float y)
{
    if (mData->current != nullptr) {
        mData->current->bezierTo(c1x, c1y, c2x, c2y, x, y);
    }
}

// A lone moveTo leaves nothing to close. The path stays current afterwards, so later calls still
// append to it.
void NQJXShape::closePath()
{
    if (mData->current != nullptr && mData->current->points().size() >= 2) {
        mData->current->closePath(true);
    }
}

void NQJXShape::rect(float x, float y, float w, float h)
{
    NQJXSegmentPath* path = mData->newPath();
    path->moveTo(x, y);
    path->lineTo(x, y + h);
    path->lineTo(x + w, y + h);
    path->lineTo(x + w, y);
    path->closePath(true);
}

void NQJXShape::roundRect(float x, float y, float w, float h, float r)
{
    if (r < 0.1f) {
        rect(x, y, w, h);
        return;
    }
    // Each radius is limited to half its side, so corners can become elliptical: w 100, h 20, r 15
    // gives rx 15 and ry 10. The sign follows the side, which keeps the arcs inside when w or h is
    // negative.
    float rx = std::min(std::fabs(w) / 2.0f, r);
    float ry = std::min(std::fabs(h) / 2.0f, r);
    if (w < 0) {
        rx = -rx;
    }
    if (h < 0) {
        ry = -ry;
    }
    // One minus the circle constant 0.5522848, because the handles here are measured from the
    // corner. With x and y 0 and both radii 10, the first arc runs from (10, 0) through handles
    // near (4.48, 0) and (0, 4.48) to (0, 10).
    const float k = 0.44771522f;
    NQJXSegmentPath* path = mData->newPath();
    path->moveTo(x + rx, y);
    path->bezierTo(x + k * rx, y, x, y + k * ry, x, y + ry);
    path->lineTo(x, y + h - ry);
    path->bezierTo(x, y + h - k * ry, x + k * rx, y + h, x + rx, y + h);
    path->lineTo(x + w - rx, y + h);
    path->bezierTo(x + w - k * rx, y + h, x + w, y + h - k * ry, x + w, y + h - ry);
    path->lineTo(x + w, y + ry);
    path->bezierTo(x + w, y + k * ry, x + w - k * rx, y, x + w - rx, y);
    path->closePath(true);
}

void NQJXShape::ellipse(float cx, float cy, float rx, float ry)
{
    // The usual handle length for approximating a quarter circle with a cubic. The last curve ends
    // on the starting point, so the path holds five points.
    const float k = 0.5522848f;
    NQJXSegmentPath* path = mData->newPath();
    path->moveTo(cx - rx, cy);
    path->bezierTo(cx - rx, cy + k * ry, cx - k * rx, cy + ry, cx, cy + ry);
    path->bezierTo(cx + k * rx, cy + ry, cx + rx, cy + k * ry, cx + rx, cy);
    path->bezierTo(cx + rx, cy - k * ry, cx + k * rx, cy - ry, cx, cy - ry);
    path->bezierTo(cx - k * rx, cy - ry, cx - rx, cy - k * ry, cx - rx, cy);
    path->closePath(true);
}

void NQJXShape::circle(float cx, float cy, float r)
{
    ellipse(cx, cy, r, r);
}

void NQJXShape::applyTransform(const NQJXAffine& m)
{
    for (NQJXSegmentPath* path : mData->paths) {
        path->applyTransform(m);
    }
}

void NQJXShape::scale(float sx, float sy)
{
    for (NQJXSegmentPath* path : mData->paths) {
        path->scale(sx, sy);
    }
}

void NQJXShape::translate(float tx, float ty)
{
    for (NQJXSegmentPath* path : mData->paths) {
        path->translate(tx, ty);
    }
}

void NQJXShape::rotate(float degrees)
{
    for (NQJXSegmentPath* path : mData->paths) {
        path->rotate(degrees);
    }
}

// Stores a copy and leaves current alone, so a following lineTo still extends the earlier path.
void NQJXShape::addPath(const NQJXSegmentPath& path)
{
    mData->paths.push_back(new NQJXSegmentPath(path));
}

// The vector is a copy, but the pointers still belong to the shape: they dangle after clear(),
// assignment or destruction.
std::vector<NQJXSegmentPath*> NQJXShape::segments() const
{
    return mData->paths;
}

void NQJXShape::clear()
{
    mData->clear();
}

NQJXRect NQJXShape::box() const
{
    if (mData->paths.empty()) {
        return NQJXRect{0, 0, 0, 0};
    }
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (const NQJXSegmentPath* path : mData->paths) {
        const NQJXRect r = path->box();
        if (first) {
            minX = r.x;
            minY = r.y;
            maxX = r.x + r.width;
            maxY = r.y + r.height;
            first = false;
            continue;
        }
        minX = std::min(minX, r.x);
        minY = std::min(minY, r.y);
        maxX = std::max(maxX, r.x + r.width);
        maxY = std::max(maxY, r.y + r.height);
    }
    return NQJXRect{minX, minY, maxX - minX, maxY - minY};
}

} // namespace NQEdit
