#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class DirectionalBlurEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit DirectionalBlurEffect(RenderLayer* host);
    DirectionalBlurEffect(const DirectionalBlurEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
