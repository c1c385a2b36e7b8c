#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class LookUpImageEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit LookUpImageEffect(RenderLayer* host);
    LookUpImageEffect(const LookUpImageEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
