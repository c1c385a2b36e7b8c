#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class Convolution3x3 : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit Convolution3x3(RenderLayer* host);
    Convolution3x3(const Convolution3x3& other);
};

} // namespace Core
} // namespace NQVideoEngine
