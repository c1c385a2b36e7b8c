#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class HueAndSaturationEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit HueAndSaturationEffect(RenderLayer* host);
    HueAndSaturationEffect(const HueAndSaturationEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
