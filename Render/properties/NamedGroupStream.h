#pragma once

#include "properties/GroupStream.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// A group that files its children by match name, in byte-wise key order.
class NamedGroupStream : public GroupStream {
public:
    NamedGroupStream(const std::string& matchName, const std::string& name);
    // Copies names, flags and grouping type; the copy has no children.
    NamedGroupStream(const NamedGroupStream& other);
    NamedGroupStream& operator=(const NamedGroupStream&) = delete;
    ~NamedGroupStream() override;

    using GroupStream::stateChanged;
    bool stateChanged() const override;
    void handleChanged() override;
    std::shared_ptr<BaseStream> copy() const override;

    // Files the child under its match name, replacing (and detaching) a child already filed there.
    void addStream(std::shared_ptr<BaseStream> child) override;
    void removeStream(std::shared_ptr<BaseStream> child) override;
    void removeStream(const std::string& matchName);
    std::vector<std::shared_ptr<BaseStream>> streams() const override;
    size_t streamSize() const override { return mStreams.size(); }
    void clear() override;
    std::shared_ptr<BaseStream> stream(const std::string& matchName) const;

private:
    bool isFiled(const BaseStream* child) const;
    void detach(BaseStream* child) const;

    std::map<std::string, std::shared_ptr<BaseStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
