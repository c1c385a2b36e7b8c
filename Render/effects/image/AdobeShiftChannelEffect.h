#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class AdobeShiftChannelEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit AdobeShiftChannelEffect(RenderLayer* host);
    AdobeShiftChannelEffect(const AdobeShiftChannelEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
