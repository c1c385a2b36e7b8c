#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class ShapeEcho : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit ShapeEcho(RenderLayer* host);
    ShapeEcho(const ShapeEcho& other);
};

} // namespace Core
} // namespace NQVideoEngine
