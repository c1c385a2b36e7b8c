#include "effects/geometry/Reflect.h"

namespace NQVideoEngine {
namespace Core {

const char* const Reflect::kMatchName = "VIDEOCOPILOT VCReflect";

Reflect::Reflect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

Reflect::Reflect(const Reflect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
