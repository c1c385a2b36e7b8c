#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class CameraBlur : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit CameraBlur(RenderLayer* host);
    CameraBlur(const CameraBlur& other);
};

} // namespace Core
} // namespace NQVideoEngine
