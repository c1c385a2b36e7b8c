#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class EdgeChokerEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit EdgeChokerEffect(RenderLayer* host);
    EdgeChokerEffect(const EdgeChokerEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
