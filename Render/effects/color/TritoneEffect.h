#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class TritoneEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit TritoneEffect(RenderLayer* host);
    TritoneEffect(const TritoneEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
