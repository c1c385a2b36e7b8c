#include "runtime/DynamicSourceComp.h"

namespace NQVideoEngine {
namespace Core {

DynamicSourceComp::DynamicSourceComp(RenderComp* parent, const std::string& name)
    : DynamicComp(parent, name, DynamicElementSource)
{
}

} // namespace Core
} // namespace NQVideoEngine
