#pragma once

#include <memory>

#include "shapes/PLPathCache.h"

namespace NQVideoEngine {
namespace Core {

class PLPathData;

// Flattens a path value into a polyline: straight segments as they are, cubic segments subdivided until they
// lie within the tolerance of their chords.
class PLFlatten {
public:
    PLFlatten();
    PLFlatten(const PLFlatten& other);
    PLFlatten& operator=(const PLFlatten& other);
    ~PLFlatten();

    // Replaces the cached outline by the flattened path; tolerance is in the path's units.
    void flatten(const PLPathData& path, double tolerance);
    const std::shared_ptr<PLPathCache>& pathCache() const { return mCache; }

private:
    void addPoint(const Vec2T<double>& p);
    void subdivide(const Vec2T<double>& p1, const Vec2T<double>& p2, const Vec2T<double>& p3, const Vec2T<double>& p4,
        double tolerance, int level);

    std::shared_ptr<PLPathCache> mCache;
};

} // namespace Core
} // namespace NQVideoEngine
