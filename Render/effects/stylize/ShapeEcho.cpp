#include "effects/stylize/ShapeEcho.h"

namespace NQVideoEngine {
namespace Core {

const char* const ShapeEcho::kMatchName = "JX_Shape_Echo";

ShapeEcho::ShapeEcho(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

ShapeEcho::ShapeEcho(const ShapeEcho& other) = default;

} // namespace Core
} // namespace NQVideoEngine
