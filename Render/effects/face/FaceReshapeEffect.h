#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class FaceReshapeEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit FaceReshapeEffect(RenderLayer* host);
    FaceReshapeEffect(const FaceReshapeEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
