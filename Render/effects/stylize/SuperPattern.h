#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class SuperPattern : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit SuperPattern(RenderLayer* host);
    SuperPattern(const SuperPattern& other);
};

} // namespace Core
} // namespace NQVideoEngine
