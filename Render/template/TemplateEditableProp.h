#pragma once

#include "template/TemplateEditableMember.h"

#include <map>
#include <memory>
#include <string>

namespace NQVideoEngine {
namespace Core {

class PropertyValue;
class TemplateStreamPathData;

// A single editable property of a template: the stream it edits, its control and its values.
class TemplateEditableProp : public TemplateEditableMember {
public:
    TemplateEditableProp() = default;
    // The base keys, then the property's own ("c": "p", "pf", "t", "bt", "v", "a").
    explicit TemplateEditableProp(const rapidjson::Value& json);

    // Reads the keys inside "c"; without an integer "bt" no values or menus are read.
    void loadFromJson(const rapidjson::Value& json) override;

    // Whether the property's stream belongs to the layer of that id in the composition of that name.
    bool matchLayer(const std::string& compName, const std::string& layerId, const std::string& compPrefix) const;

    int32_t controlType = 0;
    bool is2D = false;
    std::string path;
    std::shared_ptr<TemplateStreamPathData> pathData;
    int32_t dataType = 0;
    std::shared_ptr<PropertyValue> maxValue;
    std::shared_ptr<PropertyValue> minValue;
    std::shared_ptr<PropertyValue> defaultValue;
    std::map<std::string, std::string> menus; // drop-down entries, key to label
};

} // namespace Core
} // namespace NQVideoEngine
