#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class SuperGlitch : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit SuperGlitch(RenderLayer* host);
    SuperGlitch(const SuperGlitch& other);
};

} // namespace Core
} // namespace NQVideoEngine
