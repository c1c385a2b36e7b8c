#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class RemoveColorMatteEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit RemoveColorMatteEffect(RenderLayer* host);
    RemoveColorMatteEffect(const RemoveColorMatteEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
