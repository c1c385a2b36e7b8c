#pragma once

#include <memory>

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class KeyframeStream;

class RoundCorner : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit RoundCorner(RenderLayer* host);
    RoundCorner(const RoundCorner& other);

private:
    std::shared_ptr<KeyframeStream> mTopLeft;
    std::shared_ptr<KeyframeStream> mTopRight;
    std::shared_ptr<KeyframeStream> mBottomLeft;
    std::shared_ptr<KeyframeStream> mBottomRight;
};

} // namespace Core
} // namespace NQVideoEngine
