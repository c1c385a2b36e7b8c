#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class MotionTileEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit MotionTileEffect(RenderLayer* host);
    MotionTileEffect(const MotionTileEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
