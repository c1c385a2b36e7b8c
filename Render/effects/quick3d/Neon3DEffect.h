#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class Neon3DEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit Neon3DEffect(RenderLayer* host);
    Neon3DEffect(const Neon3DEffect& other);

    bool deviceDetect() override;
};

} // namespace Core
} // namespace NQVideoEngine
