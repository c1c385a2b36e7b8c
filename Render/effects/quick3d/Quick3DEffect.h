#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class Quick3DEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit Quick3DEffect(RenderLayer* host);
    Quick3DEffect(const Quick3DEffect& other);

    bool deviceDetect() override;
};

} // namespace Core
} // namespace NQVideoEngine
