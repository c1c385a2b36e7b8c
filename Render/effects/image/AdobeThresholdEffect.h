#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class AdobeThresholdEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit AdobeThresholdEffect(RenderLayer* host);
    AdobeThresholdEffect(const AdobeThresholdEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
