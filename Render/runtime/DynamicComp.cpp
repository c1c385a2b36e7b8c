/*
 * Builds a composition through RenderComp and records the element role it is given.
 */
#include "runtime/DynamicComp.h"

namespace NQVideoEngine {
namespace Core {

DynamicComp::DynamicComp(RenderComp* parent, const std::string& name, DynamicElementType element)
    : RenderComp(parent, name)
    , mElement(element)
{
}

} // namespace Core
} // namespace NQVideoEngine
