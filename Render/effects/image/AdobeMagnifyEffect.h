#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class AdobeMagnifyEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit AdobeMagnifyEffect(RenderLayer* host);
    AdobeMagnifyEffect(const AdobeMagnifyEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
