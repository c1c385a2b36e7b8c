#pragma once

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class PageCurl : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit PageCurl(RenderLayer* host);
    PageCurl(const PageCurl& other);
};

} // namespace Core
} // namespace NQVideoEngine
