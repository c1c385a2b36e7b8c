#pragma once

#include <cstddef>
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
    // The repeater copy the outline belongs to (0 outside repeaters; nested repeaters number the copies of copies
    // apart): a fill may mesh the copies one by one.
    size_t group = 0;
    std::vector<Vec2T<double>> points;
};

} // namespace Core
} // namespace NQVideoEngine
