#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class SimpleCylinder : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit SimpleCylinder(RenderLayer* host);
    SimpleCylinder(const SimpleCylinder& other);
};

} // namespace Core
} // namespace NQVideoEngine
