#pragma once

#include "runtime/TemplateEditableMember.h"

namespace NQVideoEngine {
namespace Core {

// A single editable property of a template.
class TemplateEditableProp : public TemplateEditableMember {
public:
    TemplateEditableProp() = default;
    explicit TemplateEditableProp(const rapidjson::Value& json)
        : TemplateEditableMember(json)
    {
    }
};

} // namespace Core
} // namespace NQVideoEngine
