#pragma once

#include <algorithm>
#include <vector>

#include "core/RectT.h"
#include "shapes/PLFlatten.h"
#include "shapes/PLPath.h"
#include "shapes/PLPathCache.h"

namespace NQVideoEngine {
namespace Core {

// What shape nodes read of a path.

// The flattened outlines of the path as last prepared.
inline std::vector<const PLPathCache*> PLShapePathCaches(const PLPath& path)
{
    return {path.flatten().pathCache().get()};
}

// The float bounds of the path value's vertices (tangents ignored); zero for an empty value.
inline RectT<float> PLShapeRoughRect(const PLPath& path)
{
    const PLPathData& data = path.currentPathData();
    if (data.points.empty()) {
        return RectT<float>();
    }
    float minX = static_cast<float>(data.points[0].point.x);
    float minY = static_cast<float>(data.points[0].point.y);
    float maxX = minX;
    float maxY = minY;
    for (const PLPathPointData& p : data.points) {
        minX = std::min(minX, static_cast<float>(p.point.x));
        minY = std::min(minY, static_cast<float>(p.point.y));
        maxX = std::max(maxX, static_cast<float>(p.point.x));
        maxY = std::max(maxY, static_cast<float>(p.point.y));
    }
    return RectT<float>(minX, minY, maxX - minX, maxY - minY);
}

} // namespace Core
} // namespace NQVideoEngine
