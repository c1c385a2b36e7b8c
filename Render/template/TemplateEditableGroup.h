#pragma once

#include "template/TemplateEditableMember.h"

#include <memory>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class TemplateEditableProp;

// A group of editable members; its members are linked by the template reader.
class TemplateEditableGroup : public TemplateEditableMember {
public:
    TemplateEditableGroup() { isGroup = true; }
    // The base keys, then the group's own ("c": "m", "d").
    explicit TemplateEditableGroup(const rapidjson::Value& json);

    // Reads the ids of its members ("c"."m") and its time range ("c"."d", two numbers).
    void loadFromJson(const rapidjson::Value& json) override;

    // Appends, depth first in member order, every property of the group that addresses the layer.
    void getMatchLayerProps(const std::string& compName, const std::string& layerId,
        std::vector<std::shared_ptr<TemplateEditableProp>>& out, const std::string& compPrefix) const;

    std::vector<std::shared_ptr<TemplateEditableMember>> editables; // in the order of memberIds
    std::vector<std::string> memberIds;
    double startTime = 0;
    double endTime = 0;
};

} // namespace Core
} // namespace NQVideoEngine
