#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class BevelEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit BevelEffect(RenderLayer* host);
    BevelEffect(const BevelEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
