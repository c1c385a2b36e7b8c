#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class LinearWipe : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit LinearWipe(RenderLayer* host);
    LinearWipe(const LinearWipe& other);
};

} // namespace Core
} // namespace NQVideoEngine
