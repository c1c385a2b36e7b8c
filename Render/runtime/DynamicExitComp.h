#pragma once

#include <string>

#include "runtime/DynamicSegmentComp.h"

namespace NQVideoEngine {
namespace Core {

// The closing segment of a dynamic template.
class DynamicExitComp : public DynamicSegmentComp {
public:
    DynamicExitComp(RenderComp* parent, const std::string& name);
};

} // namespace Core
} // namespace NQVideoEngine
