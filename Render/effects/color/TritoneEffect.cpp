#include "effects/color/TritoneEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const TritoneEffect::kMatchName = "ADBE Tritone";

TritoneEffect::TritoneEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

TritoneEffect::TritoneEffect(const TritoneEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
