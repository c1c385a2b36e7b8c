#include "effects/stylize/Slicer.h"

namespace NQVideoEngine {
namespace Core {

const char* const Slicer::kMatchName = "JX_Slicer";

Slicer::Slicer(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

Slicer::Slicer(const Slicer& other) = default;

} // namespace Core
} // namespace NQVideoEngine
