/*
 * Holds the list of paths a shape effector works on and wraps the effector's own run in change
 * tracking. A caller sets the paths, prepares the effector for a time and then calls applyEffect,
 * or dropPaths in its place when the run is refused. The paths are shared with whoever supplied
 * them, so a run's result is seen through the same path objects.
 */
#include "shapes/PLEffector.h"

#include "shapes/PLPath.h"
#include "shapes/PLPathCache.h"
#include "shapes/PLRepeatEffector.h"
#include "shapes/PLTrimEffector.h"

namespace NQVideoEngine {
namespace Core {

PLEffector::PLEffector(const std::string& matchName)
    : NamedStreamCollector(matchName, "")
{
}

// Each path is copied as an object of its own, so running the copy leaves the other effector's
// paths alone.
PLEffector::PLEffector(const PLEffector& other)
    : NamedStreamCollector(other)
{
    for (const std::shared_ptr<PLPath>& path : other.mPaths) {
        mPaths.push_back(path->copy());
        markChanged();
    }
}

PLEffector::~PLEffector() = default;

void PLEffector::addPath(const std::shared_ptr<PLPath>& path, int index)
{
    if (index >= 0 && static_cast<size_t>(index) < mPaths.size()) {
        mPaths.insert(mPaths.begin() + index, path);
    } else {
        mPaths.push_back(path);
    }
    markChanged();
}

void PLEffector::removePath(unsigned index)
{
    if (mPaths.empty()) {
        return;
    }
    if (index < mPaths.size()) {
        mPaths.erase(mPaths.begin() + index);
    } else {
        mPaths.pop_back();
    }
    markChanged();
}

void PLEffector::setPaths(std::vector<std::shared_ptr<PLPath>>&& paths)
{
    mPaths = std::move(paths);
    markChanged();
}

void PLEffector::clearPaths()
{
    mPaths.clear();
    markChanged();
}

std::string PLEffector::currentPathListId() const
{
    std::string id;
    for (const std::shared_ptr<PLPath>& path : mPaths) {
        id += path->name();
    }
    return id;
}

// The effector's state is read after runEffector, so a change marked during the run reaches the
// paths as well. handleChanged comes last because both steps before it depend on that state.
void PLEffector::applyEffect()
{
    for (const std::shared_ptr<PLPath>& path : mPaths) {
        if (path->stateChanged()) {
            markChanged();
            break;
        }
    }
    runEffector();
    if (stateChanged()) {
        for (const std::shared_ptr<PLPath>& path : mPaths) {
            path->markChanged();
        }
    }
    handleChanged();
}

void PLEffector::dropPaths()
{
    for (const std::shared_ptr<PLPath>& path : mPaths) {
        path->pathCaches().clear();
        path->markChanged();
    }
}

size_t PLEffector::outlinePoints() const
{
    size_t points = 0;
    for (const std::shared_ptr<PLPath>& path : mPaths) {
        // The cast picks the const overload of pathCaches, as this only reads.
        for (const std::shared_ptr<PLPathCache>& cache : static_cast<const PLPath&>(*path).pathCaches()) {
            points += cache->points.size();
        }
    }
    return points;
}

// Every call makes a new effector with default streams; the caller must handle null for other
// names.
std::shared_ptr<PLEffector> PLEffector::Create(const std::string& matchName)
{
    if (matchName == PLTrimEffector::kMatchName) {
        return std::make_shared<PLTrimEffector>();
    }
    if (matchName == PLRepeatEffector::kMatchName) {
        return std::make_shared<PLRepeatEffector>();
    }
    return nullptr;
}

} // namespace Core
} // namespace NQVideoEngine
