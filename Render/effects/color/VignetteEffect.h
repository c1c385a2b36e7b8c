#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class VignetteEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit VignetteEffect(RenderLayer* host);
    VignetteEffect(const VignetteEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
