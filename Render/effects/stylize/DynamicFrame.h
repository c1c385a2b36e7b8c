#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class DynamicFrame : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit DynamicFrame(RenderLayer* host);
    DynamicFrame(const DynamicFrame& other);
};

} // namespace Core
} // namespace NQVideoEngine
