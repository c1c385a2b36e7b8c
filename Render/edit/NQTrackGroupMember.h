#pragma once

#include <string>

namespace NQEdit {

// What a group tells the tracks it lists; visual and audio tracks implement it.
class NQTrackGroupMember {
public:
    virtual ~NQTrackGroupMember() = default;
    virtual void addToGroup(const std::string& groupId) = 0;
    virtual void removeFromGroup() = 0;
};

} // namespace NQEdit
