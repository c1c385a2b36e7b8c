#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class ColorChannelAdjustment : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit ColorChannelAdjustment(RenderLayer* host);
    ColorChannelAdjustment(const ColorChannelAdjustment& other);
};

} // namespace Core
} // namespace NQVideoEngine
