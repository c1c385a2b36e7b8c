#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class SimpleBox : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit SimpleBox(RenderLayer* host);
    SimpleBox(const SimpleBox& other);
};

} // namespace Core
} // namespace NQVideoEngine
