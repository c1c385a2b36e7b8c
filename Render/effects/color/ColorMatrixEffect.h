#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class ColorMatrixEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit ColorMatrixEffect(RenderLayer* host);
    ColorMatrixEffect(const ColorMatrixEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
