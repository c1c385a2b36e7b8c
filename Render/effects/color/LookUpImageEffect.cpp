#include "effects/color/LookUpImageEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const LookUpImageEffect::kMatchName = "JX_Look_Up_Image";

LookUpImageEffect::LookUpImageEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

LookUpImageEffect::LookUpImageEffect(const LookUpImageEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
