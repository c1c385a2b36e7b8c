#include "effects/image/GameScreenEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const GameScreenEffect::kMatchName = "JX_Game_Screen";

namespace {

const EffectRegistrar<GameScreenEffect> registrar{GameScreenEffect::kMatchName};

} // namespace

GameScreenEffect::GameScreenEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Game_Screen-0002", "Screen Type", PropertyValue::kOneD, 1},
        {"JX_Game_Screen-0003", "Pixel Size", PropertyValue::kOneD, 5},
    });
}

GameScreenEffect::GameScreenEffect(const GameScreenEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
