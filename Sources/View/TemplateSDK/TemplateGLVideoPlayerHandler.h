// The preview player's frame source for an exported template: an engine render context over its Config.
#pragma once

#include <memory>

#include "View/TemplateSDK/GLVideoPlayerHandler.h"

namespace NQVideoEngine {
namespace Core {
class Config;
class RenderContext;
} // namespace Core
namespace Fennick {

class TemplateGLVideoPlayerHandler : public GLVideoPlayerHandler {
public:
    // The config is not owned and must outlive the handler.
    explicit TemplateGLVideoPlayerHandler(Core::Config* config);
    ~TemplateGLVideoPlayerHandler() override;

    void createRenderContext(bool flipVertical, unsigned int outputTexture) override;
    void releaseRenderContext() override;
    Core::RenderManager* renderManager() override;
    void render() override;
    void step() override;
    void seek(unsigned long long frame) override;
    void lock() override;
    void unlock() override;
    int width() override;
    int height() override;
    double frameRate() override;
    long long frame() override;
    long long frameCount() override;
    // Whether the last render context was a dynamic template without a segment for the media; read once the
    // player has reported it.
    bool lackedSegments() const { return mLackedSegments; }

private:
    Core::Config* mConfig;
    std::unique_ptr<Core::RenderContext> mContext;
    bool mLackedSegments = false;
};

} // namespace Fennick
} // namespace NQVideoEngine
