#pragma once

#include <string>

#include "runtime/DynamicSegmentComp.h"

namespace NQVideoEngine {
namespace Core {

// The opening segment of a dynamic template.
class DynamicEntranceComp : public DynamicSegmentComp {
public:
    DynamicEntranceComp(RenderComp* parent, const std::string& name);
};

} // namespace Core
} // namespace NQVideoEngine
