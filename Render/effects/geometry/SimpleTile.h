#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class SimpleTile : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit SimpleTile(RenderLayer* host);
    SimpleTile(const SimpleTile& other);
};

} // namespace Core
} // namespace NQVideoEngine
