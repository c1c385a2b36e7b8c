#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class GodRayEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit GodRayEffect(RenderLayer* host);
    GodRayEffect(const GodRayEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
