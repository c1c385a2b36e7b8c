#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class ChannelShift : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit ChannelShift(RenderLayer* host);
    ChannelShift(const ChannelShift& other);
};

} // namespace Core
} // namespace NQVideoEngine
