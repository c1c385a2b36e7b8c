#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class ColorCurveEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit ColorCurveEffect(RenderLayer* host);
    ColorCurveEffect(const ColorCurveEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
