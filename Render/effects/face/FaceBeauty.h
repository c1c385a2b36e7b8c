#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class FaceBeauty : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit FaceBeauty(RenderLayer* host);
    FaceBeauty(const FaceBeauty& other);
};

} // namespace Core
} // namespace NQVideoEngine
