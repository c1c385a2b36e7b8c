#include "effects/geometry/DisplacementMap.h"

namespace NQVideoEngine {
namespace Core {

const char* const DisplacementMap::kMatchName = "JX_Displacement_Map";

DisplacementMap::DisplacementMap(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

DisplacementMap::DisplacementMap(const DisplacementMap& other) = default;

} // namespace Core
} // namespace NQVideoEngine
