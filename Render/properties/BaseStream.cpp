/*
 * Keeps the identity, flags and change state shared by the nodes of a parameter tree, and writes
 * them as JSON. The flag setters here mark the node changed even when the bits stay the same.
 */
#include "properties/BaseStream.h"

#include <utility>

namespace NQVideoEngine {
namespace Core {

BaseStream::BaseStream(std::string matchName, std::string name, int groupingType)
    : mName(std::move(name))
    , mMatchName(std::move(matchName))
    , mGroupingType(groupingType)
{
}

// The parent is not copied: the new node starts with a null parent until setParent is called.
BaseStream::BaseStream(const BaseStream& other)
    : ChangeMarker(other)
    , mName(other.mName)
    , mMatchName(other.mMatchName)
    , mFlags(other.mFlags)
    , mGroupingType(other.mGroupingType)
{
    markChanged();
}

BaseStream& BaseStream::operator=(const BaseStream& other)
{
    // Assignment leaves this node's own parent in place, and self-assignment does not mark it
    // changed.
    if (this != &other) {
        mName = other.mName;
        mMatchName = other.mMatchName;
        mFlags = other.mFlags;
        mGroupingType = other.mGroupingType;
        markChanged();
    }
    return *this;
}

bool BaseStream::stateChanged() const
{
    return ChangeMarker::stateChanged();
}

void BaseStream::handleChanged()
{
    ChangeMarker::handleChanged();
}

void BaseStream::toJson(JsonWriter& writer) const
{
    writer.Key("m");
    writer.String(mMatchName.c_str(), static_cast<rapidjson::SizeType>(mMatchName.size()));
    writer.Key("d");
    writer.String(mName.c_str(), static_cast<rapidjson::SizeType>(mName.size()));
    writer.Key("g");
    writer.Int(mGroupingType);
    writer.Key("f");
    // The flags are written as a signed number, so a word with bit 31 set appears negative.
    writer.Int(static_cast<int32_t>(mFlags));
}

void BaseStream::addFlag(unsigned bits)
{
    mFlags |= bits;
    markChanged();
}

void BaseStream::removeFlag(unsigned bits)
{
    mFlags &= ~bits;
    markChanged();
}

void BaseStream::setEnable(bool on)
{
    mFlags = on ? (mFlags | kFlagEnabled) : (mFlags & ~kFlagEnabled);
    markChanged();
}

} // namespace Core
} // namespace NQVideoEngine
