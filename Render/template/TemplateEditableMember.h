#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

namespace NQVideoEngine {
namespace Core {

// Base of the editable properties a template lists: a group or a single property. Owned through shared
// pointers of the concrete type.
class TemplateEditableMember {
public:
    // The text of groupId that marks a top-level member.
    static constexpr const char* kOutermost = "outermost";

    TemplateEditableMember() = default;
    explicit TemplateEditableMember(const rapidjson::Value& json);
    virtual ~TemplateEditableMember() = default;

    // Reads "t" (1 marks a group), "id", "n", "g" and "i" in document order; members of the wrong type are
    // ignored.
    virtual void loadFromJson(const rapidjson::Value& json);

    std::string id;
    std::string name;
    bool isGroup = false;
    int32_t index = 0; // position among the top-level members
    std::string groupId; // id of the owning group, or "outermost"
};

} // namespace Core
} // namespace NQVideoEngine
