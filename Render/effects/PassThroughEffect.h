#pragma once

#include <memory>
#include <string>

#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class FullScreenRenderPass;

// An effect that draws its input unchanged into the current render destination, for the effect classes whose
// own drawing is not there yet.
class PassThroughEffect : public RenderEffect {
public:
    PassThroughEffect(RenderLayer* host, const std::string& matchName);
    // The copy makes its own copy pass when it first draws.
    PassThroughEffect(const PassThroughEffect& other);
    ~PassThroughEffect() override;

    // False, drawing nothing, for an empty input or a host layer without GL settings.
    bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time) override;
    void setParent(RenderLayer* parent) override;
    void unprepare() override;

private:
    std::unique_ptr<FullScreenRenderPass> mCopyPass;
};

} // namespace Core
} // namespace NQVideoEngine
