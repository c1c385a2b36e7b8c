#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class PixelScreenEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit PixelScreenEffect(RenderLayer* host);
    PixelScreenEffect(const PixelScreenEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
