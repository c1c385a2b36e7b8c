#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class ContrastEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit ContrastEffect(RenderLayer* host);
    ContrastEffect(const ContrastEffect& other);
};

} // namespace Core
} // namespace NQVideoEngine
