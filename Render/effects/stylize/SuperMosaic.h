#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class SuperMosaic : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit SuperMosaic(RenderLayer* host);
    SuperMosaic(const SuperMosaic& other);
};

} // namespace Core
} // namespace NQVideoEngine
