#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class Reflect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit Reflect(RenderLayer* host);
    Reflect(const Reflect& other);
};

} // namespace Core
} // namespace NQVideoEngine
