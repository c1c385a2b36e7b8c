#pragma once

#include <vector>

#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

// The flattened outline of one path: a polyline in the path's own space (closed paths do not repeat their
// first point).
struct PLPathCache {
    std::vector<Vec2T<double>> points;
    bool closed = false;
};

} // namespace Core
} // namespace NQVideoEngine
