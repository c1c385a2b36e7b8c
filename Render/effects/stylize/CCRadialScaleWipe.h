#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class CCRadialScaleWipe : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit CCRadialScaleWipe(RenderLayer* host);
    CCRadialScaleWipe(const CCRadialScaleWipe& other);
};

} // namespace Core
} // namespace NQVideoEngine
