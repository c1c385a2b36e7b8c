#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class LevelAdjustment : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit LevelAdjustment(RenderLayer* host);
    LevelAdjustment(const LevelAdjustment& other);
};

} // namespace Core
} // namespace NQVideoEngine
