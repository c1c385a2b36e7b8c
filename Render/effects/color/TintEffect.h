#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class TintEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit TintEffect(RenderLayer* host);
    TintEffect(const TintEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
