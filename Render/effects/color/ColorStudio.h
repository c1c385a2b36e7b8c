#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class ColorStudio : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit ColorStudio(RenderLayer* host);
    ColorStudio(const ColorStudio& other);
};

} // namespace Core
} // namespace NQVideoEngine
