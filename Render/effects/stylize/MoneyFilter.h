#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class MoneyFilter : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit MoneyFilter(RenderLayer* host);
    MoneyFilter(const MoneyFilter& other);
};

} // namespace Core
} // namespace NQVideoEngine
