#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class GlowEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit GlowEffect(RenderLayer* host);
    GlowEffect(const GlowEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
