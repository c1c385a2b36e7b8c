#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class CornerPinEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit CornerPinEffect(RenderLayer* host);
    CornerPinEffect(const CornerPinEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
