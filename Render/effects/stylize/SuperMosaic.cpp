#include "effects/stylize/SuperMosaic.h"

namespace NQVideoEngine {
namespace Core {

const char* const SuperMosaic::kMatchName = "JX_Super_Mosaic";

SuperMosaic::SuperMosaic(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

SuperMosaic::SuperMosaic(const SuperMosaic& other) = default;

} // namespace Core
} // namespace NQVideoEngine
