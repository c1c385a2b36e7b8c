#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class FaceReshape : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit FaceReshape(RenderLayer* host);
    FaceReshape(const FaceReshape& other);
};

} // namespace Core
} // namespace NQVideoEngine
