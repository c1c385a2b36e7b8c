#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class FaceLandmarkDisplay : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit FaceLandmarkDisplay(RenderLayer* host);
    FaceLandmarkDisplay(const FaceLandmarkDisplay& other);
};

} // namespace Core
} // namespace NQVideoEngine
