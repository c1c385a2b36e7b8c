#pragma once

#include <qopengl.h>

#include <functional>
#include <memory>

#include "runtime/RenderManager.h"
#include "template/ConfigType.h"

namespace NQVideoEngine {
namespace Core {

class CameraTemplateManager;
class FilterManager;
class StickerManager;

// The caller's player of one template: loads the template of a Config into its own render tree when it is
// constructed, then draws it frame by frame into a texture, a framebuffer or memory. Every call runs on the
// caller's thread with the GL context current; other threads that touch the player between frames hold
// drawLock().
class RenderContext : public RenderManager {
public:
    // Builds the render tree of a template folder into the context; false when the template cannot be built.
    using TemplateLoader = std::function<bool(RenderContext& context, Config& config)>;

    // The loader of a template format; an empty function removes it. Process-wide.
    static void registerTemplateLoader(ConfigType format, TemplateLoader loader);
    static bool hasTemplateLoader(ConfigType format);

    // A context that fails to load stays invalid, with a duration of 0 frames.
    RenderContext(Config* config, void* glContext, bool flipVertical, unsigned outputTexture, int outputFramebuffer);
    RenderContext(Config* config, bool flipVertical, unsigned outputTexture, int outputFramebuffer);
    ~RenderContext() override;

    DynamicConstructResult* dynamicConstructResult(unsigned long index) override;
    using RenderManager::draw;
    void draw() override;
    void draw(bool contentChanged) override;
    void handleConfigReplaceJson(TextPainter textPainter) override;

    // Draws the current frame with the output flipped and reads it back: width x height x 4 bytes (RGBA or
    // BGRA, premultiplied) from malloc that the caller frees. The sizes are the config's output size. Null on
    // an invalid context or when the frame cannot be read.
    unsigned char* drawToMemory(int& width, int& height, bool rgba);
    // Binds the main composition's final destination for reading, without clearing; endReadContent restores
    // the previous one.
    void beginReadContent();
    void endReadContent();

    // The template kinds laid over the player's own content; owned by the context.
    FilterManager* filterManager() const { return mFilterManager; }
    StickerManager* stickerManager() const { return mStickerManager; }
    CameraTemplateManager* cameraTemplateManager() const { return mCameraTemplateManager; }

private:
    void createKindManagers();

    void load(bool withSourceManager);
    bool loadTemplate();

    bool mFlipVertical;
    GLuint mPixelPackBuffer = 0;
    size_t mPixelPackSize = 0;
    bool mReadPushed = false;
    FilterManager* mFilterManager = nullptr;
    StickerManager* mStickerManager = nullptr;
    CameraTemplateManager* mCameraTemplateManager = nullptr;
};

} // namespace Core
} // namespace NQVideoEngine
