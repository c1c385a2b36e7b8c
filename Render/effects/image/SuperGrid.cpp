#include "effects/image/SuperGrid.h"

namespace NQVideoEngine {
namespace Core {

const char* const SuperGrid::kMatchName = "JX_SuperGrid";

SuperGrid::SuperGrid(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

SuperGrid::SuperGrid(const SuperGrid& other) = default;

} // namespace Core
} // namespace NQVideoEngine
