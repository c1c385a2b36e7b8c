#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class JXFill : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit JXFill(RenderLayer* host);
    JXFill(const JXFill& other);
};

} // namespace Core
} // namespace NQVideoEngine
