#include "properties/NamedGroupStream.h"

#include <utility>

namespace NQVideoEngine {
namespace Core {

NamedGroupStream::NamedGroupStream(const std::string& matchName, const std::string& name)
    : GroupStream(matchName, name, kGroupingNamed)
{
}

NamedGroupStream::NamedGroupStream(const NamedGroupStream& other)
    : GroupStream(other)
{
}

NamedGroupStream::~NamedGroupStream()
{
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

bool NamedGroupStream::isFiled(const BaseStream* child) const
{
    for (const auto& entry : mStreams) {
        if (entry.second.get() == child) {
            return true;
        }
    }
    return false;
}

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
    removeStream(child->matchName());
}

void NamedGroupStream::removeStream(const std::string& matchName)
{
    auto it = mStreams.find(matchName);
    if (it != mStreams.end()) {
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

} // namespace Core
} // namespace NQVideoEngine
