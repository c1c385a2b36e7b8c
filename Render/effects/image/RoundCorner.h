#pragma once

#include <memory>
#include <vector>

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class RoundCorner : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit RoundCorner(RenderLayer* host);
    RoundCorner(const RoundCorner& other);

private:
    static const StreamTable<RoundCorner>& streamTable();

    std::shared_ptr<KeyframeStream> mTopLeft;
    std::shared_ptr<KeyframeStream> mTopRight;
    std::shared_ptr<KeyframeStream> mBottomLeft;
    std::shared_ptr<KeyframeStream> mBottomRight;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
