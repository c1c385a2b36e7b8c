#pragma once

#include <vector>

#include "core/RectT.h"
#include "shapes/PLPath.h"
#include "shapes/PLPathCache.h"

namespace NQVideoEngine {
namespace Core {

// What shape nodes read of a path.

// The outline pieces of the path as last prepared (and rewritten by effectors).
inline std::vector<const PLPathCache*> PLShapePathCaches(const PLPath& path)
{
    std::vector<const PLPathCache*> out;
    for (const std::shared_ptr<PLPathCache>& cache : path.pathCaches()) {
        if (cache) {
            out.push_back(cache.get());
        }
    }
    return out;
}

// The float bounds of the path value's vertices (tangents ignored); zero for an empty value.
inline RectT<float> PLShapeRoughRect(const PLPath& path)
{
    return path.roughlyRect();
}

} // namespace Core
} // namespace NQVideoEngine
