#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class FaceLandmarkTessellation : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit FaceLandmarkTessellation(RenderLayer* host);
    FaceLandmarkTessellation(const FaceLandmarkTessellation& other);
};

} // namespace Core
} // namespace NQVideoEngine
