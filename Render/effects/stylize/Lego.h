#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class Lego : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit Lego(RenderLayer* host);
    Lego(const Lego& other);
};

} // namespace Core
} // namespace NQVideoEngine
