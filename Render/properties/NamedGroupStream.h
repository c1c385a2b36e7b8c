#pragma once

#include "properties/GroupStream.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class KeyframeStream;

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

    // A new keyframe stream filed under its match name; for a taken key, the keyframe stream already filed there
    // (unchanged, nothing marked) or null when that child is not a keyframe stream.
    std::shared_ptr<KeyframeStream> addKeyframeStream(std::string matchName, std::string name, int valueType);
    // The same with a deep copy of source under source's match name.
    std::shared_ptr<KeyframeStream> addKeyframeStreamByCopy(const std::shared_ptr<KeyframeStream>& source);
    // Files an existing keyframe stream under one more key; marks nothing and sets no parent.
    void addMatchNameForStream(std::string key, std::shared_ptr<KeyframeStream> stream);
    std::shared_ptr<KeyframeStream> getKeyframeStreamByMatchName(const std::string& key) const;
    // The first leaf child in key order whose display name is name, if it is a keyframe stream.
    std::shared_ptr<KeyframeStream> getKeyframeStreamByName(const std::string& name) const;

private:
    std::shared_ptr<KeyframeStream> fileKeyframeStream(
        const std::string& key, const std::function<std::shared_ptr<KeyframeStream>()>& make);
    bool isFiled(const BaseStream* child) const;
    void detach(BaseStream* child) const;

    std::map<std::string, std::shared_ptr<BaseStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
