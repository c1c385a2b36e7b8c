#include "runtime/DynamicSegmentComp.h"

namespace NQVideoEngine {
namespace Core {

DynamicSegmentComp::DynamicSegmentComp(RenderComp* parent, const std::string& name)
    : DynamicComp(parent, name, DynamicElementSegment)
{
}

DynamicSegmentComp::DynamicSegmentComp(RenderComp* parent, const std::string& name, DynamicElementType element)
    : DynamicComp(parent, name, element)
{
}

} // namespace Core
} // namespace NQVideoEngine
