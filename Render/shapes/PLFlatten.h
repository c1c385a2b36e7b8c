#pragma once

#include <memory>
#include <vector>

#include "core/RectT.h"
#include "core/Vec2T.h"
#include "shapes/PLPathCache.h"

namespace NQVideoEngine {
namespace Core {

class PLPath;

// Flattens the Bezier outline of one path into a polyline, its cache, at a tolerance that follows the path's
// size on screen. The cache is created once and rewritten in place by every flattening.
class PLFlatten {
public:
    explicit PLFlatten(PLPath* path);
    PLFlatten(const PLFlatten&) = delete;
    PLFlatten& operator=(const PLFlatten&) = delete;
    ~PLFlatten();

    // flattenPath on the owning path.
    void flatten(float tolerance);
    // Rebuilds the cache from the path; points are merged within tolerance / 2 per axis.
    void flattenPath(PLPath* path, float tolerance);
    const std::shared_ptr<PLPathCache>& pathCache() const { return mCache; }
    // Bounds of the current polyline: x, y, width, height.
    RectT<double> box();
    void clear();

    // Appends p unless it lies within the distance tolerance of the last point in both axes; the type is unused.
    void addPoint(const Vec2T<double>& p, int type);
    // Plain subdivision at t = 1/2 down to ten levels.
    void tesselateBezier(const Vec2T<double>& p1, const Vec2T<double>& p2, const Vec2T<double>& p3,
        const Vec2T<double>& p4, int level, int type);
    void tesselateBezier(
        const Vec2T<double>& p1, const Vec2T<double>& p2, const Vec2T<double>& p3, int level, int type);
    void bezier(const Vec2T<double>& p1, const Vec2T<double>& p2, const Vec2T<double>& p3, const Vec2T<double>& p4,
        int level, int type)
    {
        tesselateBezier(p1, p2, p3, p4, level, type);
    }
    void bezier(const Vec2T<double>& p1, const Vec2T<double>& p2, const Vec2T<double>& p3, int level, int type)
    {
        tesselateBezier(p1, p2, p3, level, type);
    }
    // Subdivision that also watches the turning angle and cusps.
    void tesselateBezier2(const Vec2T<double>& p1, const Vec2T<double>& p2, const Vec2T<double>& p3,
        const Vec2T<double>& p4, int level, int type);
    void tesselateBezier2(
        const Vec2T<double>& p1, const Vec2T<double>& p2, const Vec2T<double>& p3, int level, int type);

    // Signed area of count points from first (negative for a counter-clockwise ring in a y-up frame).
    double polyAreaS(int first, int count) const;
    // Reverses the whole point list; the arguments are unused.
    void polyReverseS(int first, int count);
    static bool isConvex(const std::vector<Vec2T<double>>& points);

    double distanceTolerance() const { return mDistanceTolerance; }
    double flatnessTolerance() const { return mFlatnessTolerance; }

private:
    double mDistanceTolerance = 0.25;
    double mFlatnessTolerance = 0.25;
    double mAngleTolerance;
    double mCuspLimit;
    double mBoxX = 0;
    double mBoxY = 0;
    double mBoxWidth = 0;
    double mBoxHeight = 0;
    std::shared_ptr<PLPathCache> mCache;
    PLPath* mPath;
};

} // namespace Core
} // namespace NQVideoEngine
