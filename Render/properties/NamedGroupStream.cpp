/*
 * Keeps a group's child streams in a map from key to shared pointer and manages their links back
 * to the group alongside it. Replacing or removing a child changes the map first and then calls
 * detach, which releases the child once no key holds it, because one stream may sit under several
 * keys. Both ways of adding a keyframe stream go through fileKeyframeStream, which builds a stream
 * when the key is free. Adding a child, removing one and clearing finish with markChanged, while
 * filing an extra key does not.
 */
#include "properties/NamedGroupStream.h"

#include "properties/KeyframeStream.h"

#include <utility>

namespace NQVideoEngine {
namespace Core {

NamedGroupStream::NamedGroupStream(const std::string& matchName, const std::string& name)
    : GroupStream(matchName, name, kGroupingNamed)
{
}

// mStreams is not initialised from other, so it starts empty. Sharing the children would place one
// stream in two groups, while setParent names a single parent.
NamedGroupStream::NamedGroupStream(const NamedGroupStream& other)
    : GroupStream(other)
{
}

NamedGroupStream::~NamedGroupStream()
{
    // Children are shared and may outlive the group, so they are released while the map still
    // holds them.
    for (auto& entry : mStreams) {
        releaseChild(entry.second.get());
    }
}

bool NamedGroupStream::stateChanged() const
{
    return groupChanged(mStreams, [](const auto& entry) { return entry.second.get(); });
}

void NamedGroupStream::handleChanged()
{
    handleGroupChanged(mStreams, [](const auto& entry) { return entry.second.get(); });
}

std::shared_ptr<BaseStream> NamedGroupStream::copy() const
{
    return std::make_shared<NamedGroupStream>(*this);
}

// Compares pointers rather than keys, since a stream can be filed under a key that is not its
// match name.
bool NamedGroupStream::isFiled(const BaseStream* child) const
{
    for (const auto& entry : mStreams) {
        if (entry.second.get() == child) {
            return true;
        }
    }
    return false;
}

// Call this after the map has let go of the child, or isFiled still finds it and nothing is
// released. With one stream under "a" and "b", replacing "b" leaves it filed under "a", so its
// parent stays; replacing "a" as well releases it.
void NamedGroupStream::detach(BaseStream* child) const
{
    // A stream that is still filed under another key keeps this group as its parent.
    if (child && !isFiled(child)) {
        releaseChild(child);
    }
}

void NamedGroupStream::addStream(std::shared_ptr<BaseStream> child)
{
    if (!child) {
        return;
    }
    auto& slot = mStreams[child->matchName()];
    std::shared_ptr<BaseStream> old = std::exchange(slot, child);
    child->setParent(this);
    // Adding the child that already holds the slot must not detach it, but the group is still
    // marked as changed.
    if (old != child) {
        detach(old.get());
    }
    markChanged();
}

void NamedGroupStream::removeStream(std::shared_ptr<BaseStream> child)
{
    if (!child) {
        markChanged();
        return;
    }
    // Removal goes by match name, so entries for the same stream under other keys stay.
    removeStream(child->matchName());
}

void NamedGroupStream::removeStream(const std::string& matchName)
{
    auto it = mStreams.find(matchName);
    if (it != mStreams.end()) {
        // Takes over the reference before the erase, which could otherwise destroy the stream that
        // detach still needs.
        std::shared_ptr<BaseStream> old = std::move(it->second);
        mStreams.erase(it);
        detach(old.get());
    }
    markChanged();
}

std::vector<std::shared_ptr<BaseStream>> NamedGroupStream::streams() const
{
    std::vector<std::shared_ptr<BaseStream>> out;
    out.reserve(mStreams.size());
    for (const auto& entry : mStreams) {
        out.push_back(entry.second);
    }
    return out;
}

void NamedGroupStream::clear()
{
    auto old = std::move(mStreams);
    // A moved-from map has an unspecified state, so it is emptied explicitly.
    mStreams.clear();
    for (auto& entry : old) {
        releaseChild(entry.second.get());
    }
    markChanged();
}

std::shared_ptr<BaseStream> NamedGroupStream::stream(const std::string& matchName) const
{
    auto it = mStreams.find(matchName);
    return it == mStreams.end() ? nullptr : it->second;
}

std::shared_ptr<KeyframeStream> NamedGroupStream::fileKeyframeStream(
    const std::string& key, const std::function<std::shared_ptr<KeyframeStream>()>& make)
{
    auto it = mStreams.find(key);
    if (it != mStreams.end()) {
        const std::shared_ptr<BaseStream>& existing = it->second;
        // A taken key never reaches make, so no stream is built just to be thrown away.
        if (!existing || existing->groupingType() != kGroupingLeaf) {
            return nullptr;
        }
        return std::dynamic_pointer_cast<KeyframeStream>(existing);
    }
    std::shared_ptr<KeyframeStream> stream = make();
    // Also matters for a stream made by copying, which must belong to this group and not to its
    // source's.
    stream->setParent(this);
    mStreams.emplace(key, stream);
    markChanged();
    return stream;
}

std::shared_ptr<KeyframeStream> NamedGroupStream::addKeyframeStream(
    std::string matchName, std::string name, int valueType)
{
    return fileKeyframeStream(matchName, [&] { return std::make_shared<KeyframeStream>(matchName, name, valueType); });
}

std::shared_ptr<KeyframeStream> NamedGroupStream::addKeyframeStreamByCopy(const std::shared_ptr<KeyframeStream>& source)
{
    if (!source) {
        return nullptr;
    }
    return fileKeyframeStream(source->matchName(), [&] { return std::make_shared<KeyframeStream>(*source); });
}

void NamedGroupStream::addMatchNameForStream(std::string key, std::shared_ptr<KeyframeStream> stream)
{
    if (!stream) {
        return;
    }
    // For a new key, operator[] creates a null slot, so old is null and detach does nothing.
    std::shared_ptr<BaseStream> old = std::exchange(mStreams[key], stream);
    if (old != stream) {
        detach(old.get());
    }
}

std::shared_ptr<KeyframeStream> NamedGroupStream::getKeyframeStreamByMatchName(const std::string& key) const
{
    auto it = mStreams.find(key);
    if (it == mStreams.end() || !it->second || it->second->groupingType() != kGroupingLeaf) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<KeyframeStream>(it->second);
}

std::shared_ptr<KeyframeStream> NamedGroupStream::getKeyframeStreamByName(const std::string& name) const
{
    for (const auto& entry : mStreams) {
        if (entry.second && entry.second->groupingType() == kGroupingLeaf && entry.second->name() == name) {
            return std::dynamic_pointer_cast<KeyframeStream>(entry.second);
        }
    }
    return nullptr;
}

} // namespace Core
} // namespace NQVideoEngine
