#pragma once

#include "core/ChangeMarker.h"

#include <memory>
#include <string>

namespace NQVideoEngine {
namespace Core {

// Owns the root group of an object's animatable parameters and reports their changes as its own.
template <class Group> class StreamCollector : public ChangeMarker {
public:
    StreamCollector(const std::string& matchName, const std::string& name)
        : mRoot(std::make_shared<Group>(matchName, name))
    {
    }
    // The copy's group has the source group's names and flags and no children: owners re-create their
    // streams in it (addKeyframeStreamByCopy).
    StreamCollector(const StreamCollector& other)
        : ChangeMarker(other)
        , mRoot(std::make_shared<Group>(*other.mRoot))
    {
    }
    StreamCollector& operator=(const StreamCollector&) = delete;
    ~StreamCollector() override = default;

    using ChangeMarker::stateChanged;
    // True while anything in the parameter tree or one of the collector's own flags is set.
    bool stateChanged() const override { return mRoot->stateChanged() || ChangeMarker::stateChanged(); }
    // Clears the whole parameter tree, then the collector's own flags.
    void handleChanged() override
    {
        mRoot->handleChanged();
        ChangeMarker::handleChanged();
    }

    const std::shared_ptr<Group>& rootStream() const { return mRoot; }

private:
    std::shared_ptr<Group> mRoot;
};

} // namespace Core
} // namespace NQVideoEngine
