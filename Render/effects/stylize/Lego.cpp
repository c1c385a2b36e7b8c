#include "effects/stylize/Lego.h"

namespace NQVideoEngine {
namespace Core {

const char* const Lego::kMatchName = "JX_Lego";

Lego::Lego(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

Lego::Lego(const Lego& other) = default;

} // namespace Core
} // namespace NQVideoEngine
