/*
 * Builds a segment with its role fixed to DynamicElementEntrance, through the protected
 * DynamicSegmentComp constructor.
 */
#include "runtime/DynamicEntranceComp.h"

namespace NQVideoEngine {
namespace Core {

DynamicEntranceComp::DynamicEntranceComp(RenderComp* parent, const std::string& name)
    : DynamicSegmentComp(parent, name, DynamicElementEntrance)
{
}

} // namespace Core
} // namespace NQVideoEngine
