#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "properties/NamedStreamCollector.h"

namespace NQVideoEngine {
namespace Core {

class PLPath;
class TimeUnit;

// A shape effector: rewrites the outline pieces of the paths before it in its group, after they were evaluated
// and before the group draws. Each path's outline starts from its fresh flattening on every evaluation.
class PLEffector : public NamedStreamCollector {
public:
    explicit PLEffector(const std::string& matchName);
    // Copies the streams' group and every path.
    PLEffector(const PLEffector& other);
    ~PLEffector() override;

    virtual void runEffector() = 0;
    virtual void prepareForTime(const TimeUnit& time) = 0;
    // The outline points a run at the prepared time reads and writes, from the outlines its paths hold now.
    virtual size_t workPoints() const = 0;
    virtual std::shared_ptr<PLEffector> copy() const = 0;

    // Inserts at index when it is within the list, else appends.
    void addPath(const std::shared_ptr<PLPath>& path, int index);
    // Removes the path at index, or the last one when index is past the end.
    void removePath(unsigned index);
    void setPaths(std::vector<std::shared_ptr<PLPath>>&& paths);
    void clearPaths();
    const std::vector<std::shared_ptr<PLPath>>& paths() const { return mPaths; }
    // The paths' names joined, to tell whether a group's path list is the one the effector holds.
    std::string currentPathListId() const;

    // Marks the effector changed when a path changed, runs it, and marks every path changed when it changed.
    void applyEffect();
    // Empties the outlines of every path (the effector could not be run) and marks them changed.
    void dropPaths();

    // A trim or repeater effector for the match name; null for any other name.
    static std::shared_ptr<PLEffector> Create(const std::string& matchName);

protected:
    // The points of the outlines the paths hold now.
    size_t outlinePoints() const;

    std::vector<std::shared_ptr<PLPath>> mPaths;
};

} // namespace Core
} // namespace NQVideoEngine
