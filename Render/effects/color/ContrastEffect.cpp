#include "effects/color/ContrastEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const ContrastEffect::kMatchName = "JX_Contrast";

ContrastEffect::ContrastEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

ContrastEffect::ContrastEffect(const ContrastEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
