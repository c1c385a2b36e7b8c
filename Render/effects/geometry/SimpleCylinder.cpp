#include "effects/geometry/SimpleCylinder.h"

namespace NQVideoEngine {
namespace Core {

const char* const SimpleCylinder::kMatchName = "JX_Simple_Cylinder";

SimpleCylinder::SimpleCylinder(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

SimpleCylinder::SimpleCylinder(const SimpleCylinder& other) = default;

} // namespace Core
} // namespace NQVideoEngine
