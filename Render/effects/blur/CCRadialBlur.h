#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class CCRadialBlur : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit CCRadialBlur(RenderLayer* host);
    CCRadialBlur(const CCRadialBlur& other);
};

} // namespace Core
} // namespace NQVideoEngine
