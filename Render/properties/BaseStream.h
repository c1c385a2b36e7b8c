#pragma once

#include "core/ChangeMarker.h"

#include "properties/PropertyJson.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NQVideoEngine {
namespace Core {

class GroupStream;

// A node of a parameter tree: a keyframe stream (leaf) or a group of streams.
class BaseStream : public ChangeMarker {
public:
    static constexpr int kGroupingLeaf = 0;
    static constexpr int kGroupingNamed = 1;
    static constexpr int kGroupingIndexed = 2;
    static constexpr unsigned kFlagEnabled = 1;

    BaseStream(std::string matchName, std::string name, int groupingType);
    BaseStream(const BaseStream& other);
    BaseStream& operator=(const BaseStream& other);
    ~BaseStream() override = default;

    using ChangeMarker::stateChanged;
    bool stateChanged() const override;
    void handleChanged() override;

    // A new node of the same class; groups copy only their own fields, never their children.
    virtual std::shared_ptr<BaseStream> copy() const = 0;
    // Writes "m", "d", "g", "f" into an object the caller has opened.
    virtual void toJson(JsonWriter& writer) const;

    void addFlag(unsigned bits);
    void removeFlag(unsigned bits);
    void setEnable(bool on);
    bool enabled() const { return (mFlags & kFlagEnabled) != 0; }
    // Replaces the whole flags word without marking the node changed.
    void setFlags(unsigned flags) { mFlags = flags; }

    GroupStream* parent() const { return mParent; }
    void setParent(GroupStream* parent) { mParent = parent; }

    const std::string& matchName() const { return mMatchName; }
    const std::string& name() const { return mName; }
    unsigned flags() const { return mFlags; }
    int groupingType() const { return mGroupingType; }

private:
    std::string mName;
    std::string mMatchName;
    uint32_t mFlags = kFlagEnabled;
    int32_t mGroupingType;
    GroupStream* mParent = nullptr;
};

} // namespace Core
} // namespace NQVideoEngine
