#pragma once

#include <string>

#include "runtime/DynamicComp.h"

namespace NQVideoEngine {
namespace Core {

// A segment of a dynamic template: a composition whose layers show slots.
class DynamicSegmentComp : public DynamicComp {
public:
    DynamicSegmentComp(RenderComp* parent, const std::string& name);

protected:
    // For the entrance and exit segments.
    DynamicSegmentComp(RenderComp* parent, const std::string& name, DynamicElementType element);
};

} // namespace Core
} // namespace NQVideoEngine
