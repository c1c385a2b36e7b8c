#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class HalfTone : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit HalfTone(RenderLayer* host);
    HalfTone(const HalfTone& other);
};

} // namespace Core
} // namespace NQVideoEngine
