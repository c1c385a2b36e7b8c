#pragma once

#include "core/Vec2T.h"
#include "core/Vec3T.h"
#include "core/geometry/Point3D.h"

#include <vector>

namespace NQVideoEngine {
namespace Core {

// The motion path between two spatial keyframes: one cubic Bezier sampled into an arc-length table, so that a
// progress maps to the point at that fraction of the path's length.
class CurvePath {
public:
    struct PointData {
        float x = 0;
        float y = 0;
        float z = 0;
        int dimensions = 0;
        float segmentLength = 0; // distance from the previous sample
        float cumulativeLength = 0; // length from the first sample
    };

    // Tangents are offsets: control points are start + outTangent and end + inTangent.
    CurvePath(const Vec3T<float>& start, const Vec3T<float>& end, const Vec3T<float>& outTangent,
        const Vec3T<float>& inTangent, int count);
    CurvePath(const Vec2T<float>& start, const Vec2T<float>& end, const Vec2T<float>& outTangent,
        const Vec2T<float>& inTangent, int count);
    CurvePath(Point3D start, Point3D end, Point3D outTangent, Point3D inTangent, int count);

    // Fills the table and the length; returns the number of samples built.
    int buildBezierData(Point3D& start, Point3D& end, Point3D& outTangent, Point3D& inTangent, int count);
    // The point at progress x length. Progress at or past 1 gives the end point, below 0 the start point.
    Point3D getPointAt(float progress) const;

    bool cacheValid(const Vec3T<float>& start, const Vec3T<float>& end, const Vec3T<float>& outTangent,
        const Vec3T<float>& inTangent) const;
    bool cacheValid(const Vec2T<float>& start, const Vec2T<float>& end, const Vec2T<float>& outTangent,
        const Vec2T<float>& inTangent) const;

    static bool pointOnLine2D(float x1, float y1, float x2, float y2, float x3, float y3);

    float length() const { return mLength; }
    int sampleCount() const { return mSampleCount; }
    const std::vector<PointData>& samples() const { return mSamples; }

private:
    bool cacheValid(
        const Point3D& start, const Point3D& end, const Point3D& outTangent, const Point3D& inTangent) const;

    float mLength = 0;
    int mSampleCount = 0;
    std::vector<PointData> mSamples;
    Point3D mStart;
    Point3D mEnd;
    Point3D mOutTangent;
    Point3D mInTangent;
};

} // namespace Core
} // namespace NQVideoEngine
