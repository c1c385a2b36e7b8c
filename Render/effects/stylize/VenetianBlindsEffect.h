#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class VenetianBlindsEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit VenetianBlindsEffect(RenderLayer* host);
    VenetianBlindsEffect(const VenetianBlindsEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
