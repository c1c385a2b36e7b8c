#pragma once

#include "properties/GroupStream.h"

#include <memory>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// A group that holds its children in insertion order.
class IndexedGroupStream : public GroupStream {
public:
    IndexedGroupStream(const std::string& matchName, const std::string& name);
    // Copies names, flags and grouping type; the copy has no children.
    IndexedGroupStream(const IndexedGroupStream& other);
    IndexedGroupStream& operator=(const IndexedGroupStream&) = delete;
    ~IndexedGroupStream() override;

    using GroupStream::stateChanged;
    bool stateChanged() const override;
    void handleChanged() override;
    std::shared_ptr<BaseStream> copy() const override;

    void addStream(std::shared_ptr<BaseStream> child) override;
    // Inserts before index, or appends when index is past the end.
    void addStream(const std::shared_ptr<BaseStream>& child, unsigned index);
    // Removes the first entry that is the same object; an absent child changes nothing.
    void removeStream(std::shared_ptr<BaseStream> child) override;
    // Removes the child at index, or the last child when index is past the end.
    void removeStream(unsigned index);
    std::vector<std::shared_ptr<BaseStream>> streams() const override { return mStreams; }
    size_t streamSize() const override { return mStreams.size(); }
    // Lets go of every child without marking the group changed.
    void clear() override;
    std::shared_ptr<BaseStream> stream(unsigned index) const;

private:
    void detachAt(size_t index);

    std::vector<std::shared_ptr<BaseStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
