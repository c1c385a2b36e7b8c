#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class GlassEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit GlassEffect(RenderLayer* host);
    GlassEffect(const GlassEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
