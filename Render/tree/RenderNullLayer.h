#pragma once

#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

// A layer that shows nothing: other layers link to it and follow its transform.
class RenderNullLayer : public RenderLayer {
public:
    explicit RenderNullLayer(RenderComp* comp);
    RenderNullLayer(const RenderNullLayer& other);
    RenderNullLayer& operator=(const RenderNullLayer&) = delete;
    ~RenderNullLayer() override;

    // Nothing is drawn or prepared; both return false.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& t) override;
    bool draw(const std::shared_ptr<GLTexture>& input, const TimeUnit& t) override;
    bool hasContent() const override;
};

} // namespace Core
} // namespace NQVideoEngine
