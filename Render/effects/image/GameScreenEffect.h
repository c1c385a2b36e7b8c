#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class GameScreenEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit GameScreenEffect(RenderLayer* host);
    GameScreenEffect(const GameScreenEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
