#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class DisplacementMap : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit DisplacementMap(RenderLayer* host);
    DisplacementMap(const DisplacementMap& other);
};

} // namespace Core
} // namespace NQVideoEngine
