#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class BezierWarpEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit BezierWarpEffect(RenderLayer* host);
    BezierWarpEffect(const BezierWarpEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
