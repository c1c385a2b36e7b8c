#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class BilateralBlurEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit BilateralBlurEffect(RenderLayer* host);
    BilateralBlurEffect(const BilateralBlurEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
