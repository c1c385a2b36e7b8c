#pragma once

#include "template/TemplateEditableMember.h"

#include <rapidjson/document.h>

#include <memory>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// Builds the editable-property tree of a JX2 main file ("editable_props").
class JX2_EditablePropsConstructor {
public:
    // One member per object record with an integer "t"; result becomes the top-level members at the
    // positions their "i" names (empty slots null), and every group gets the members its "c"."m" lists.
    static void ParseEditableProps(
        const rapidjson::Value& records, std::vector<std::shared_ptr<TemplateEditableMember>>& result);
};

} // namespace Core
} // namespace NQVideoEngine
