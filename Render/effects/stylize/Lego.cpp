#include "effects/stylize/Lego.h"

namespace NQVideoEngine {
namespace Core {

const char* const Lego::kMatchName = "JX_Lego";

Lego::Lego(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Lego-0001", "Brick Size", PropertyValue::kOneD, 30},
    });
}

Lego::Lego(const Lego& other) = default;

} // namespace Core
} // namespace NQVideoEngine
