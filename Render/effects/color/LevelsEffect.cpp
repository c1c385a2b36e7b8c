#include "effects/color/LevelsEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const LevelsEffect::kMatchName = "JX_Levels";

LevelsEffect::LevelsEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

LevelsEffect::LevelsEffect(const LevelsEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
