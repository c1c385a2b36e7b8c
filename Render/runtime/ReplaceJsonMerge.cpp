/*
 * Folds an array of JSON replacement entries into an accumulated one, so that successive updates
 * add up in a single string. Each usable update entry is given a position, targetEntry finds or
 * creates the object standing for it, and the entry's members are then written into that object.
 * Type and main file are replaced, attributes are merged by name and precise replacements are
 * appended.
 */
#include "runtime/ReplaceJsonMerge.h"

#include "core/corelog.h"
#include "template/TemplateJson.h"

#include <rapidjson/document.h>

namespace NQVideoEngine {
namespace Core {

namespace {

using Value = rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// The entry of base that an update entry for position addresses, appending what is missing; null when the
// addressed element is not an object (it is left alone).
Value* targetEntry(rapidjson::Document& base, rapidjson::SizeType position)
{
    Allocator& allocator = base.GetAllocator();
    if (position >= base.Size()) {
        // With 2 entries and position 4, three empty objects are appended and the last is
        // returned. The fillers carry no index, so each stands for its own slot.
        while (base.Size() <= position) {
            base.PushBack(Value(rapidjson::kObjectType), allocator);
        }
        return &base[position];
    }
    Value& entry = base[position];
    if (!entry.IsObject()) {
        return nullptr;
    }
    const auto index = entry.FindMember("index");
    // An entry without an index stands for its place in the array.
    if (index == entry.MemberEnd() || (index->value.IsInt() && index->value.GetInt() == static_cast<int>(position))) {
        return &entry;
    }
    // Entry position stands for another asset: find the one that says it stands for this position.
    for (Value& other : base.GetArray()) {
        if (!other.IsObject()) {
            continue;
        }
        const auto otherIndex = other.FindMember("index");
        if (otherIndex != other.MemberEnd() && otherIndex->value.IsInt()
            && otherIndex->value.GetInt() == static_cast<int>(position)) {
            return &other;
        }
    }
    // The new entry needs an explicit index because its slot differs from its position. If entry 1
    // of three says index 5 and none says 1, the addition lands in slot 3 with index 1.
    Value added(rapidjson::kObjectType);
    added.AddMember("index", Value(static_cast<int>(position)), allocator);
    base.PushBack(added, allocator);
    // Read back from the array because PushBack moves the value out of added.
    return &base[base.Size() - 1];
}

// The member name of target holding a value of the given type, added (or reset) when it is missing or of another
// type.
Value& containerMember(Value& target, const char* name, rapidjson::Type type, Allocator& allocator)
{
    const auto found = target.FindMember(name);
    if (found == target.MemberEnd()) {
        // StringRef stores the pointer without copying the text, so name must outlive the
        // document; the callers pass literals.
        target.AddMember(rapidjson::StringRef(name), Value(type), allocator);
        return (target.MemberEnd() - 1)->value;
    }
    if (found->value.GetType() != type) {
        found->value = Value(type);
    }
    return found->value;
}

// Removes the first member of that name (the last member takes its place) and appends name: value.
void replaceMember(Value& target, const Value& name, const Value& value, Allocator& allocator)
{
    target.RemoveMember(name);
    // Name and value are deep copies made with the target's allocator, so the merged tree holds
    // nothing that points into the update's document.
    target.AddMember(Value(name, allocator), Value(value, allocator), allocator);
}

} // namespace

// When one side is empty the other is returned as it stands, without being parsed. If either side
// is not a JSON array, base comes back unchanged, so the replacements gathered so far are kept.
std::string ReplaceJsonMerge::Merge(const std::string& base, const std::string& update)
{
    if (base.empty()) {
        return update;
    }
    if (update.empty()) {
        return base;
    }
    rapidjson::Document accumulated;
    rapidjson::Document changes;
    if (!TemplateJson::parseExact(accumulated, base, false) || !accumulated.IsArray()
        || !TemplateJson::parseExact(changes, update, false) || !changes.IsArray()) {
        JXLogError("Merge:Json parse error!");
        return base;
    }
    Allocator& allocator = accumulated.GetAllocator();

    for (rapidjson::SizeType i = 0; i < changes.Size(); ++i) {
        const Value& entry = changes[i];
        if (!entry.IsObject() || entry.ObjectEmpty()) {
            continue;
        }
        const auto end = entry.MemberEnd();
        const auto type = entry.FindMember("type");
        const auto mainFile = entry.FindMember("main_file");
        const auto attr = entry.FindMember("attr");
        const auto replaces = entry.FindMember("replaces");
        const bool hasType = type != end && type->value.IsInt();
        const bool hasMainFile = mainFile != end && mainFile->value.IsString();
        const bool hasAttr = attr != end && attr->value.IsObject();
        const bool hasReplaces = replaces != end && replaces->value.IsArray();
        // A type alone, or a type with an empty main_file, changes nothing. Beside attr or
        // replaces, though, an empty main_file is written over the old one.
        if (!hasAttr && !(hasMainFile && mainFile->value.GetStringLength() > 0) && !hasReplaces) {
            continue;
        }

        // The entry's own slot is the default and also holds when index is not an integer, such as
        // a string or 1.5.
        rapidjson::SizeType position = i;
        const auto index = entry.FindMember("index");
        if (index != end && (index->value.IsInt64() || index->value.IsUint64())) {
            // The upper limit bounds how many filler objects one entry can cause. It follows the
            // current size, so it grows as entries are appended. A number too large for int64
            // fails IsInt64 and is refused before GetInt64 is called.
            const bool inRange = index->value.IsInt64() && index->value.GetInt64() >= 0
                && index->value.GetInt64() <= static_cast<int64_t>(accumulated.Size()) + kMaxIndexGap;
            if (!inRange) {
                JXLogWarn("Merge: index %s of entry %u refused (allowed 0 to %lld): entry skipped",
                    TemplateJson::write(index->value).c_str(), i,
                    static_cast<long long>(accumulated.Size()) + kMaxIndexGap);
                continue;
            }
            position = static_cast<rapidjson::SizeType>(index->value.GetInt64());
        }
        // The pointer is good for this round only: a later call may grow the array and move its
        // entries.
        Value* target = targetEntry(accumulated, position);
        if (!target) {
            continue;
        }

        if (hasType) {
            replaceMember(*target, type->name, type->value, allocator);
        }
        if (hasMainFile) {
            replaceMember(*target, mainFile->name, mainFile->value, allocator);
        }
        if (hasAttr) {
            Value& merged = containerMember(*target, "attr", rapidjson::kObjectType, allocator);
            // Attributes the update does not name survive: {"a":1,"b":2} merged with {"b":3} keeps
            // a at 1 and sets b to 3.
            for (const auto& member : attr->value.GetObject()) {
                replaceMember(merged, member.name, member.value, allocator);
            }
        }
        if (hasReplaces) {
            Value& list = containerMember(*target, "replaces", rapidjson::kArrayType, allocator);
            // Items are added without looking for duplicates, so merging the same update twice
            // lists them twice.
            for (const Value& precise : replaces->value.GetArray()) {
                list.PushBack(Value(precise, allocator), allocator);
            }
        }
    }
    return TemplateJson::write(accumulated);
}

} // namespace Core
} // namespace NQVideoEngine
