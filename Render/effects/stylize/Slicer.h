#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class Slicer : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit Slicer(RenderLayer* host);
    Slicer(const Slicer& other);
};

} // namespace Core
} // namespace NQVideoEngine
