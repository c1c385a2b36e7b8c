/*
 * Holds one process-wide flag for the choice of road, seeded from the environment when either
 * accessor first runs.
 */
#include "gl/CompositingRoad.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace NQVideoEngine {
namespace Core {

namespace {

std::atomic<bool>& directRoad()
{
    // Exactly "1" clears the flag; unset, "0" or "true" leave it direct.
    static std::atomic<bool> direct{[] {
        const char* isolated = std::getenv("NQ_ISOLATED_COMPOSITING");
        return isolated == nullptr || std::strcmp(isolated, "1") != 0;
    }()};
    return direct;
}

} // namespace

bool CompositingRoad::direct()
{
    return directRoad().load(std::memory_order_relaxed);
}

void CompositingRoad::setDirect(bool on)
{
    directRoad().store(on, std::memory_order_relaxed);
}

} // namespace Core
} // namespace NQVideoEngine
