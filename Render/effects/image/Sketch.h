#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class Sketch : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit Sketch(RenderLayer* host);
    Sketch(const Sketch& other);
};

} // namespace Core
} // namespace NQVideoEngine
