#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class NeonEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit NeonEffect(RenderLayer* host);
    NeonEffect(const NeonEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
