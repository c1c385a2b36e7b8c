#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class AdobeLinearWipe : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit AdobeLinearWipe(RenderLayer* host);
    AdobeLinearWipe(const AdobeLinearWipe& other);
};

} // namespace Core
} // namespace NQVideoEngine
