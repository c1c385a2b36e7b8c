#pragma once

#include "runtime/TemplateEditableMember.h"

#include <memory>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// A group of editable members; its members are linked by the template reader.
class TemplateEditableGroup : public TemplateEditableMember {
public:
    TemplateEditableGroup() { isGroup = true; }
    explicit TemplateEditableGroup(const rapidjson::Value& json);

    // Reads the ids of its members, "c"."m".
    void loadFromJson(const rapidjson::Value& json) override;

    std::vector<std::shared_ptr<TemplateEditableMember>> editables; // in the order of memberIds
    std::vector<std::string> memberIds;
};

} // namespace Core
} // namespace NQVideoEngine
