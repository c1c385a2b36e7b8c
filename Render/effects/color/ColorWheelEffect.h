#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class ColorWheelEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit ColorWheelEffect(RenderLayer* host);
    ColorWheelEffect(const ColorWheelEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
