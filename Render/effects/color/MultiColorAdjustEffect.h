#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class MultiColorAdjustEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit MultiColorAdjustEffect(RenderLayer* host);
    MultiColorAdjustEffect(const MultiColorAdjustEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
