#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class ColorizeEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit ColorizeEffect(RenderLayer* host);
    ColorizeEffect(const ColorizeEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
