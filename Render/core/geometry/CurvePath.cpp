#include "core/geometry/CurvePath.h"

#include <algorithm>
#include <cmath>

namespace NQVideoEngine {
namespace Core {

CurvePath::CurvePath(const Vec3T<float>& start, const Vec3T<float>& end, const Vec3T<float>& outTangent,
    const Vec3T<float>& inTangent, int count)
    : CurvePath(Point3D(start), Point3D(end), Point3D(outTangent), Point3D(inTangent), count)
{
}

CurvePath::CurvePath(const Vec2T<float>& start, const Vec2T<float>& end, const Vec2T<float>& outTangent,
    const Vec2T<float>& inTangent, int count)
    : CurvePath(Point3D(start), Point3D(end), Point3D(outTangent), Point3D(inTangent), count)
{
}

CurvePath::CurvePath(Point3D start, Point3D end, Point3D outTangent, Point3D inTangent, int count)
    : mSampleCount(count)
    , mStart(start)
    , mEnd(end)
    , mOutTangent(outTangent)
    , mInTangent(inTangent)
{
    buildBezierData(start, end, outTangent, inTangent, count);
}

bool CurvePath::pointOnLine2D(float x1, float y1, float x2, float y2, float x3, float y3)
{
    const float area = x2 * y3 + x1 * y2 + y1 * x3 - x3 * y2 - y3 * x1 - x2 * y1;
    return std::fabs(static_cast<double>(area)) < 0.001;
}

int CurvePath::buildBezierData(Point3D& start, Point3D& end, Point3D& outTangent, Point3D& inTangent, int count)
{
    mSamples.clear();
    mLength = 0;
    const float c1[3] = {start.x + outTangent.x, start.y + outTangent.y, start.z + outTangent.z};
    const float c2[3] = {end.x + inTangent.x, end.y + inTangent.y, end.z + inTangent.z};
    if (start.dimensions == 2 && (start.x != end.x || start.y != end.y)
        && pointOnLine2D(start.x, start.y, end.x, end.y, c1[0], c1[1])
        && pointOnLine2D(start.x, start.y, end.x, end.y, c2[0], c2[1])) {
        count = 2;
    }
    if (count < 2) {
        // One sample would need t = 0 / 0; such a path has no table.
        return 0;
    }
    mSamples.reserve(static_cast<size_t>(count));
    const int n = std::min(std::max(outTangent.dimensions, 0), 3);
    const float p0[3] = {start.x, start.y, start.z};
    const float p3[3] = {end.x, end.y, end.z};
    float cumulative = 0;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count - 1);
        const float mt = 1.0f - t;
        const double w0 = std::pow(static_cast<double>(mt), 3.0);
        const double w1 = 3.0 * mt * mt * t;
        const double w2 = 3.0 * mt * t * t;
        const double w3 = std::pow(static_cast<double>(t), 3.0);
        PointData sample;
        float* coords[3] = {&sample.x, &sample.y, &sample.z};
        for (int c = 0; c < n; ++c) {
            *coords[c] = static_cast<float>(w0 * p0[c] + w1 * c1[c] + w2 * c2[c] + w3 * p3[c]);
        }
        if (!mSamples.empty()) {
            const PointData& prev = mSamples.back();
            const float prevCoords[3] = {prev.x, prev.y, prev.z};
            double sum = 0;
            for (int c = 0; c < n; ++c) {
                const double d = static_cast<double>(*coords[c]) - prevCoords[c];
                sum += d * d;
            }
            sample.segmentLength = static_cast<float>(std::sqrt(sum));
        }
        cumulative += sample.segmentLength;
        sample.cumulativeLength = cumulative;
        sample.dimensions = n;
        mSamples.push_back(sample);
    }
    mLength = cumulative;
    return count;
}

Point3D CurvePath::getPointAt(float progress) const
{
    if (mSamples.empty()) {
        return Point3D(0, 0, 0, 0);
    }
    auto point = [](const PointData& s) { return Point3D(s.x, s.y, s.z, std::min(s.dimensions, 3)); };
    if (progress < 0.0f) {
        return point(mSamples.front());
    }
    const float target = progress * mLength;
    // The first sample whose cumulative length exceeds the target ends the stretch that holds it; stretches of
    // zero length never hold a target.
    auto next = std::upper_bound(
        mSamples.begin(), mSamples.end(), target, [](float t, const PointData& s) { return t < s.cumulativeLength; });
    if (next != mSamples.end() && next != mSamples.begin()) {
        const PointData& a = *(next - 1);
        const PointData& b = *next;
        const float u = (target - a.cumulativeLength) / b.segmentLength;
        const float ac[3] = {a.x, a.y, a.z};
        const float bc[3] = {b.x, b.y, b.z};
        float out[3] = {0, 0, 0};
        const int dims = std::min(a.dimensions, 3);
        for (int c = 0; c < dims; ++c) {
            out[c] = ac[c] + (bc[c] - ac[c]) * u;
        }
        return Point3D(out[0], out[1], out[2], dims);
    }
    return point(mSamples.back());
}

bool CurvePath::cacheValid(
    const Point3D& start, const Point3D& end, const Point3D& outTangent, const Point3D& inTangent) const
{
    auto near = [](const Point3D& a, const Point3D& b) {
        return std::fabs(a.x - b.x) <= 1e-6f && std::fabs(a.y - b.y) <= 1e-6f && std::fabs(a.z - b.z) <= 1e-6f;
    };
    return near(start, mStart) && near(end, mEnd) && near(outTangent, mOutTangent) && near(inTangent, mInTangent);
}

bool CurvePath::cacheValid(const Vec3T<float>& start, const Vec3T<float>& end, const Vec3T<float>& outTangent,
    const Vec3T<float>& inTangent) const
{
    return cacheValid(Point3D(start), Point3D(end), Point3D(outTangent), Point3D(inTangent));
}

bool CurvePath::cacheValid(const Vec2T<float>& start, const Vec2T<float>& end, const Vec2T<float>& outTangent,
    const Vec2T<float>& inTangent) const
{
    return cacheValid(Point3D(start), Point3D(end), Point3D(outTangent), Point3D(inTangent));
}

} // namespace Core
} // namespace NQVideoEngine
