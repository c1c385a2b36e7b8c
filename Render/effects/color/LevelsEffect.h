#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class LevelsEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit LevelsEffect(RenderLayer* host);
    LevelsEffect(const LevelsEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
