#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class SuperGrid : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit SuperGrid(RenderLayer* host);
    SuperGrid(const SuperGrid& other);
};

} // namespace Core
} // namespace NQVideoEngine
