#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class TransitionKit : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit TransitionKit(RenderLayer* host);
    TransitionKit(const TransitionKit& other);
};

} // namespace Core
} // namespace NQVideoEngine
