/*
 * Keeps a group's children in a vector of shared pointers and keeps each child's parent pointer in
 * step with it. Both ways of adding end in the indexed insert, and both single removals end in
 * detachAt, which drops the entry, releases the child and marks the group changed. Change polling
 * and handling use the loops of the base class.
 */
#include "properties/IndexedGroupStream.h"

#include <algorithm>
#include <utility>

namespace NQVideoEngine {
namespace Core {

IndexedGroupStream::IndexedGroupStream(const std::string& matchName, const std::string& name)
    : GroupStream(matchName, name, kGroupingIndexed)
{
}

IndexedGroupStream::IndexedGroupStream(const IndexedGroupStream& other)
    : GroupStream(other)
{
}

IndexedGroupStream::~IndexedGroupStream()
{
    // Children can outlive the group through other shared owners, so their parent pointers must
    // not keep pointing at it.
    for (auto& child : mStreams) {
        releaseChild(child.get());
    }
}

bool IndexedGroupStream::stateChanged() const
{
    return groupChanged(mStreams, [](const auto& child) { return child.get(); });
}

void IndexedGroupStream::handleChanged()
{
    handleGroupChanged(mStreams, [](const auto& child) { return child.get(); });
}

std::shared_ptr<BaseStream> IndexedGroupStream::copy() const
{
    return std::make_shared<IndexedGroupStream>(*this);
}

void IndexedGroupStream::addStream(std::shared_ptr<BaseStream> child)
{
    addStream(child, static_cast<unsigned>(mStreams.size()));
}

void IndexedGroupStream::addStream(const std::shared_ptr<BaseStream>& child, unsigned index)
{
    if (!child) {
        return;
    }
    if (index < mStreams.size()) {
        mStreams.insert(mStreams.begin() + index, child);
    } else {
        mStreams.push_back(child);
    }
    child->setParent(this);
    markChanged();
}

// Needs index below the size; both callers ensure it. The local pointer keeps the child alive past
// the erase, until its parent link is settled.
void IndexedGroupStream::detachAt(size_t index)
{
    std::shared_ptr<BaseStream> old = std::move(mStreams[index]);
    mStreams.erase(mStreams.begin() + static_cast<std::ptrdiff_t>(index));
    // The same stream may have been added twice; it keeps its parent while it is still listed.
    if (std::find(mStreams.begin(), mStreams.end(), old) == mStreams.end()) {
        releaseChild(old.get());
    }
    markChanged();
}

void IndexedGroupStream::removeStream(std::shared_ptr<BaseStream> child)
{
    auto it = std::find(mStreams.begin(), mStreams.end(), child);
    if (!child || it == mStreams.end()) {
        return;
    }
    detachAt(static_cast<size_t>(it - mStreams.begin()));
}

void IndexedGroupStream::removeStream(unsigned index)
{
    // Without this branch size() - 1 would wrap around and detachAt would index an empty vector.
    if (mStreams.empty()) {
        markChanged();
        return;
    }
    detachAt(index < mStreams.size() ? index : mStreams.size() - 1);
}

void IndexedGroupStream::clear()
{
    // The list is empty before any child is released; a child listed twice is released once, as
    // its parent is null the second time.
    auto old = std::move(mStreams);
    mStreams.clear();
    for (auto& child : old) {
        releaseChild(child.get());
    }
}

std::shared_ptr<BaseStream> IndexedGroupStream::stream(unsigned index) const
{
    return index < mStreams.size() ? mStreams[index] : nullptr;
}

} // namespace Core
} // namespace NQVideoEngine
