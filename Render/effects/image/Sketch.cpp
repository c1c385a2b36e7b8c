#include "effects/image/Sketch.h"

namespace NQVideoEngine {
namespace Core {

const char* const Sketch::kMatchName = "JX_Sketch";

Sketch::Sketch(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

Sketch::Sketch(const Sketch& other) = default;

} // namespace Core
} // namespace NQVideoEngine
