#include "effects/image/GameScreenEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const GameScreenEffect::kMatchName = "JX_Game_Screen";

GameScreenEffect::GameScreenEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

GameScreenEffect::GameScreenEffect(const GameScreenEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
