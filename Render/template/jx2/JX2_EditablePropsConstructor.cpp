/*
 * Builds trees of editable members from a flat array of JSON records. A first pass creates the
 * members and indexes them by id, then the outermost ones are placed in the result by their index,
 * and last the groups are linked to their children. Members are shared pointers, so links made
 * last also show in the members already placed.
 */
#include "template/jx2/JX2_EditablePropsConstructor.h"

#include "template/TemplateEditableGroup.h"
#include "template/TemplateEditableProp.h"

#include <map>
#include <set>
#include <string>

namespace NQVideoEngine {
namespace Core {

namespace {
// Whether target is from itself or one of its members, at any depth.
bool reaches(const std::shared_ptr<TemplateEditableMember>& from, const TemplateEditableMember* target)
{
    // An explicit stack replaces recursion, so deep nesting does not use up the call stack.
    std::vector<const TemplateEditableMember*> pending{from.get()};
    std::set<const TemplateEditableMember*> seen;
    while (!pending.empty()) {
        const TemplateEditableMember* member = pending.back();
        pending.pop_back();
        if (member == target) {
            return true;
        }
        // A member can belong to several groups; its children are expanded only once.
        if (!seen.insert(member).second) {
            continue;
        }
        if (const auto* group = dynamic_cast<const TemplateEditableGroup*>(member)) {
            for (const auto& child : group->editables) {
                pending.push_back(child.get());
            }
        }
    }
    return false;
}
} // namespace

void JX2_EditablePropsConstructor::ParseEditableProps(
    const rapidjson::Value& records, std::vector<std::shared_ptr<TemplateEditableMember>>& result)
{
    if (!records.IsArray()) {
        return;
    }
    std::map<std::string, std::shared_ptr<TemplateEditableMember>> members;
    std::map<std::string, std::shared_ptr<TemplateEditableGroup>> groups;
    std::map<std::string, std::shared_ptr<TemplateEditableMember>> topLevel;
    size_t topLevelCount = 0;
    for (const rapidjson::Value& record : records.GetArray()) {
        if (!record.IsObject()) {
            continue;
        }
        const auto kind = record.FindMember("t");
        if (kind == record.MemberEnd() || !kind->value.IsInt()) {
            continue;
        }
        std::shared_ptr<TemplateEditableMember> member;
        // Only type 1 makes a group; every other integer makes a property.
        if (kind->value.GetInt() == 1) {
            auto group = std::make_shared<TemplateEditableGroup>(record);
            groups[group->id] = group;
            member = group;
        } else {
            member = std::make_shared<TemplateEditableProp>(record);
        }
        members[member->id] = member;
        if (member->groupId == TemplateEditableMember::kOutermost) {
            topLevel[member->id] = member;
            ++topLevelCount;
        }
    }
    // With an empty result and three outermost members at index 0, 2 and 5, there are three slots:
    // 0 and 2 are filled, 5 is ignored and slot 1 stays null.
    result.resize(topLevelCount);
    for (const auto& [id, member] : topLevel) {
        // A position outside the list has no slot.
        if (member->index >= 0 && static_cast<size_t>(member->index) < result.size()) {
            result[static_cast<size_t>(member->index)] = member;
        }
    }
    // Linking waits until all records are read, so a group may list members that come later in the
    // array. Each check sees the links made so far: if A and B list each other, A gets B first,
    // then B's link to A is dropped because A already reaches B. A group listing itself is dropped
    // too.
    for (const auto& [id, group] : groups) {
        for (const std::string& childId : group->memberIds) {
            const auto child = members.find(childId);
            // A link that would close a cycle is dropped: the tree is walked recursively by its users.
            if (child != members.end() && !reaches(child->second, group.get())) {
                group->editables.push_back(child->second);
            }
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
