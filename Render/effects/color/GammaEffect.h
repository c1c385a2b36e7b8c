#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class GammaEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit GammaEffect(RenderLayer* host);
    GammaEffect(const GammaEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
