#pragma once

#include <cstddef>
#include <vector>

#include "NQJXTypes.h"

namespace NQEdit {

// One contour: points joined by lines or cubic Bezier segments, open or closed. Tangents are offsets from
// their point; a segment whose two tangents are zero is a line.
class NQJXSegmentPath {
public:
    NQJXSegmentPath() = default;
    NQJXSegmentPath(const NQJXSegmentPath& other) = default;
    NQJXSegmentPath& operator=(const NQJXSegmentPath& other) = default;

    // Starts the contour again at the point.
    void moveTo(float x, float y);
    // These three do nothing on an empty path.
    void lineTo(float x, float y);
    // Quadratic, stored as a cubic.
    void bezierTo(float cx, float cy, float x, float y);
    void bezierTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
    void closePath(bool closed);
    void clear();
    bool empty() const { return mPoints.empty(); }

    bool isBezierCurve(std::size_t index) const;
    // Absolute control points of segment index; (0, 0) for no such segment.
    NQJXVec2 controlPoint1(std::size_t index) const;
    NQJXVec2 controlPoint2(std::size_t index) const;

    void applyTransform(const NQJXAffine& m);
    void scale(float sx, float sy);
    void translate(float tx, float ty);
    void rotate(float degrees);
    // The box of the control polygon.
    NQJXRect box() const;

    const std::vector<NQJXVec2>& points() const { return mPoints; }
    const std::vector<NQJXVec2>& inTangents() const { return mIn; }
    const std::vector<NQJXVec2>& outTangents() const { return mOut; }
    std::vector<NQJXVec2>& inTangents() { return mIn; }
    std::vector<NQJXVec2>& outTangents() { return mOut; }
    bool closed() const { return mClosed; }

private:
    std::vector<NQJXVec2> mPoints;
    std::vector<NQJXVec2> mIn;
    std::vector<NQJXVec2> mOut;
    bool mClosed = false;
};

struct NQShapeInternalData;

// An ordered list of segment paths with builders; lineTo, bezierTo and closePath extend the current path.
class NQJXShape {
public:
    NQJXShape();
    NQJXShape(const NQJXShape& other);
    NQJXShape& operator=(const NQJXShape& other);
    ~NQJXShape();

    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void bezierTo(float cx, float cy, float x, float y);
    void bezierTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
    // Closes the current path when it has at least two points.
    void closePath();
    void rect(float x, float y, float w, float h);
    void roundRect(float x, float y, float w, float h, float r);
    void ellipse(float cx, float cy, float rx, float ry);
    void circle(float cx, float cy, float r);

    void applyTransform(const NQJXAffine& m);
    void scale(float sx, float sy);
    void translate(float tx, float ty);
    void rotate(float degrees);

    // Appends a copy; the current path does not change.
    void addPath(const NQJXSegmentPath& path);
    // The shape's own paths, valid until it is cleared, assigned or destroyed.
    std::vector<NQJXSegmentPath*> segments() const;
    void clear();
    NQJXRect box() const;

private:
    NQShapeInternalData* mData;
};

} // namespace NQEdit
