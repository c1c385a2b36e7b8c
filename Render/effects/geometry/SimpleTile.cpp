#include "effects/geometry/SimpleTile.h"

namespace NQVideoEngine {
namespace Core {

const char* const SimpleTile::kMatchName = "JX_Simple_Tile";

SimpleTile::SimpleTile(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

SimpleTile::SimpleTile(const SimpleTile& other) = default;

} // namespace Core
} // namespace NQVideoEngine
