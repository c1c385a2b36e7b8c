#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class StyleEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit StyleEffect(RenderLayer* host);
    StyleEffect(const StyleEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
