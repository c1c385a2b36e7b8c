#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class FaceTouch : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit FaceTouch(RenderLayer* host);
    FaceTouch(const FaceTouch& other);
};

} // namespace Core
} // namespace NQVideoEngine
