#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class SuperFrame : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit SuperFrame(RenderLayer* host);
    SuperFrame(const SuperFrame& other);
};

} // namespace Core
} // namespace NQVideoEngine
