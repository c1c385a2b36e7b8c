#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class ChromaKeyEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit ChromaKeyEffect(RenderLayer* host);
    ChromaKeyEffect(const ChromaKeyEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
