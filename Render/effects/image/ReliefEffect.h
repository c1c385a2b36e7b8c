#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class ReliefEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit ReliefEffect(RenderLayer* host);
    ReliefEffect(const ReliefEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
