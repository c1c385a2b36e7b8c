#pragma once

#include <vector>

#include "core/AffineT.h"
#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

class PLPath;

// One flattened outline piece of a path: a polyline in path units (a closed ring does not repeat its first point).
struct PLPathCache {
    // The path the outline belongs to; not owned.
    PLPath* path = nullptr;
    AffineT<double> transform;
    bool closed = false;
    std::vector<Vec2T<double>> points;
};

} // namespace Core
} // namespace NQVideoEngine
