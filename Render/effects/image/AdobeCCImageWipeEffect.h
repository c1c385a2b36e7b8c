#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class AdobeCCImageWipeEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit AdobeCCImageWipeEffect(RenderLayer* host);
    AdobeCCImageWipeEffect(const AdobeCCImageWipeEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
