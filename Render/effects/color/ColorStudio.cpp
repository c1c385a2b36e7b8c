#include "effects/color/ColorStudio.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorStudio::kMatchName = "JX_Color_Studio";

ColorStudio::ColorStudio(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

ColorStudio::ColorStudio(const ColorStudio& other) = default;

} // namespace Core
} // namespace NQVideoEngine
