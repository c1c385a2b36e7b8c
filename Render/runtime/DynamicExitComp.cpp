/*
 * Builds a segment with its role fixed to DynamicElementExit, through the protected
 * DynamicSegmentComp constructor.
 */
#include "runtime/DynamicExitComp.h"

namespace NQVideoEngine {
namespace Core {

DynamicExitComp::DynamicExitComp(RenderComp* parent, const std::string& name)
    : DynamicSegmentComp(parent, name, DynamicElementExit)
{
}

} // namespace Core
} // namespace NQVideoEngine
