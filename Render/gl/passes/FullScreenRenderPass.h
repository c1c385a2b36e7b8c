#pragma once

#include <memory>

#include "core/ColorT.h"
#include "gl/RenderPass.h"

namespace NQVideoEngine {
namespace Core {

class GLRenderDestination;
class GLShader;

// Copies a finished picture over a whole render target with one textured quad, optionally onto a background
// colour with premultiplied blending and optionally flipped vertically: into an external framebuffer (0 is
// the context's default one), into a caller's texture, or into the current destination.
class FullScreenRenderPass : public RenderPass {
public:
    static const char* const kMatchName;
    static const char* const kVertexShader;
    static const char* const kFragmentShader;

    // outputTexture 0: no custom output; outputFramebuffer negative: none.
    FullScreenRenderPass(RenderLayer* layer, bool flip, unsigned int outputTexture, int outputFramebuffer);
    ~FullScreenRenderPass() override;

    // Registers the pass's program with the layer's shader manager (shared by all passes of the template).
    void buildShader();
    void setBackgroundColor(const ColorT<float>& color) { mBackgroundColor = color; }
    const ColorT<float>& backgroundColor() const { return mBackgroundColor; }
    void setJustCopy(bool justCopy) { mJustCopy = justCopy; }
    // Vertical flip of the output (the constructor's flag until changed).
    bool flip() const { return mFlip; }
    void setFlip(bool flip) { mFlip = flip; }
    // Takes the caller's texture as the output; an existing destination re-attaches it at its next bind.
    void setCustomOutput(const std::shared_ptr<GLTexture>& texture);
    bool useCustomOutputDestination() const;
    std::shared_ptr<GLRenderDestination> getDestination() const;
    std::shared_ptr<GLTexture> getOutputTexture() const;

    void prepareForFrame(const TimeUnit& time) override;
    // False, without touching any target, when the texture is empty or the program is missing or failed.
    bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time) override;
    void unprepare() override;

    // Set by the owning composition around one draw: draw into the destination current at the time.
    bool drawToCurrentDestination = false;

private:
    ColorT<float> mBackgroundColor;
    std::shared_ptr<GLShader> mShader;
    std::shared_ptr<GLRenderDestination> mDestination;
    std::shared_ptr<GLTexture> mCustomOutput;
    int mOutputFramebuffer;
    bool mFlip;
    bool mJustCopy;
};

} // namespace Core
} // namespace NQVideoEngine
