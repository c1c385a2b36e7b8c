#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class LutEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit LutEffect(RenderLayer* host);
    LutEffect(const LutEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
