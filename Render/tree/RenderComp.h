#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ColorT.h"
#include "core/Mat4T.h"
#include "core/TimeUnit.h"
#include "core/Vec2T.h"
#include "tree/LayerManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

class FullScreenRenderPass;
class GLTexture;
class RenderCameraLayer;
class RenderLightLayer;

// A composition: a timed, sized canvas that owns an ordered list of layers. It is a layer itself (shown in a
// parent composition through a layer whose source is the composition) and a layer list. Render thread only.
class RenderComp : public RenderLayer, public LayerManager {
public:
    // The render-window override: a window of composition space that fills the whole frame.
    struct DrawParams {
        bool enabled = false;
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;
        Mat4T<float> projection;
        std::shared_ptr<GLTexture> initialContentTexture;
    };

    // Output compositions (drawn to a texture or framebuffer of the caller) with an output pass.
    RenderComp(
        RenderComp* parent, const std::string& name, bool flipVertical, unsigned outputTexture, int outputFramebuffer);
    RenderComp(RenderComp* parent, bool flipVertical, int width, int height, unsigned long frames,
        const std::string& name, unsigned outputTexture, int outputFramebuffer);
    // Compositions of a template, registered with the render manager under their name.
    RenderComp(RenderComp* parent, const std::string& name);
    RenderComp(RenderComp* parent, int width, int height, unsigned long frames, const std::string& name);
    // A copy under a new name with copies of the other's layers (light and camera layers, and every kind whose
    // class knows how to copy itself; others are skipped).
    RenderComp(const RenderComp& other);
    RenderComp& operator=(const RenderComp&) = delete;
    ~RenderComp() override;

    void contentLoaded() override;
    void unprepare() override;
    // With a collapsing owner, the size of the composition the owner draws into.
    int width(bool scaled) const override;
    int height(bool scaled) const override;
    // Draws at the composition's current time whatever time it is given.
    bool draw(const std::shared_ptr<GLTexture>& texture, const TimeUnit& t) override;
    bool hasAnimation() override;
    bool hasContent() const override;
    TimeUnit currentLocalTime() const override;
    float resolutionRatio(bool scaled) const override;
    void layerAdded(RenderLayer* layer) override;
    void layerRemoved(RenderLayer* layer) override;
    virtual bool isDynamic() const;
    virtual int compWidth(bool scaled) const;
    virtual int compHeight(bool scaled) const;
    virtual void setFrameRate(double fps);
    // Clamps t into [0, duration) (the last frame when past it); false when t was outside.
    virtual bool setCurrentCompTime(const TimeUnit& t);
    virtual long long durationFrame() const;

    const std::string& name() const { return mName; }
    bool isMainComp() const { return mMainComp == 1; }
    bool contentDirty() const { return mContentDirty; }
    void markContentDirty(bool dirty) { mContentDirty = dirty; }
    bool drawToTextureFirst() const { return mDrawToTextureFirst; }
    void setDrawToTextureFirst(bool on) { mDrawToTextureFirst = on; }

    // Size and projection.
    void setCompSize(int width, int height);
    // Resizes the composition and scales the layers' positions and scales with it.
    void resetCompSize(int width, int height);
    const Mat4T<float>& orthoProjection() const { return mOrthoProjection; }
    // The projection of the composition that really draws (the override projection where one is on).
    Mat4T<float> compOrthoProjectionMatrix() const;
    void setRenderWindowOverride(const Vec2T<float>& origin, const Vec2T<float>& size);
    void clearRenderWindowOverride();
    const DrawParams& renderWindowOverride() const { return mRenderWindowOverride; }
    // The next draw starts from this texture.
    void setInitialContentTexture(const std::shared_ptr<GLTexture>& texture);
    // Following collapsing owners outwards: the composition into which this one is really drawn.
    RenderComp* realRenderComp() const;

    // Time.
    // The own rate, or (when it is 0) the rate of the composition above that has one.
    double frameRate() const;
    double compFrameRate() const { return mCompFrameRate; }
    double duration() const { return mCompDuration.seconds(); }
    const TimeUnit& compDuration() const { return mCompDuration; }
    void setCompDuration(unsigned long frames, bool extend);
    // With extend, layers with time-extension data grow or shrink with the composition, and so do the
    // compositions they show when their extension is custom or separated.
    void setCompDuration(const TimeUnit& duration, bool extend);

    // The layer currently showing this composition through its source (not owned).
    RenderLayer* currentOwner() const { return mCurrentOwner; }
    void setCurrentOwner(RenderLayer* owner) { mCurrentOwner = owner; }

    // Cameras and lights.
    const std::vector<RenderCameraLayer*>& cameraList() const { return mCameraList; }
    // The last enabled camera of the list that is visible at t.
    RenderCameraLayer* cameraLayerInternal(const TimeUnit& t) const;
    // The camera of the composition that really draws: its active camera, else its default camera.
    RenderCameraLayer* cameraLayer() const;
    RenderCameraLayer* activeCamera() const { return mActiveCamera; }
    void setActiveCamera(RenderCameraLayer* camera) { mActiveCamera = camera; }
    // A camera outside the layer list, made on first use.
    RenderCameraLayer* getDefaultCamera();
    std::vector<RenderLightLayer*> lightLayers() const;

    // Resolution ratio of this composition; a change of more than 0.001 unprepares it.
    void setResolutionRation(float ratio);

    void setBackgroundColor(const ColorT<float>& color);
    const ColorT<float>& backgroundColor() const { return mBackgroundColor; }
    bool oitBlend() const { return mOitBlend; }
    void setOITBlend(bool on) { mOitBlend = on; }
    FullScreenRenderPass* flipVerticalPass() const { return mOutputPass; }
    bool outputPassEnabled() const { return mOutputPassEnabled; }

    // Adds a camera looking at point of the composition from the zoom distance.
    RenderCameraLayer* addCamera(const Vec2T<float>& point);
    // A copy of a layer of this composition, placed directly below it; null for a layer of another composition
    // or of a kind that is not duplicated.
    RenderLayer* duplicateLayer(RenderLayer* layer);
    // A copy of layer by its kind, or null for a kind without a copy.
    static RenderLayer* copyLayer(const RenderLayer& layer);

protected:
    // The output pass when enabled, created on first need.
    FullScreenRenderPass* outputPass();

private:
    void init(const std::string& name, bool output, bool flipVertical, unsigned outputTexture, int outputFramebuffer);
    void buildOrthoProjection();
    // The collapsing owner's composition, or null.
    RenderComp* collapseParent() const;
    void extendDuration(const TimeUnit& duration, bool extend, std::set<const RenderComp*>& visiting);
    static void rescaleStream(const std::shared_ptr<KeyframeStream>& stream, float sx, float sy);

    bool mDrawToTextureFirst = false;
    bool mContentDirty = true;
    int mMainComp = 0;
    double mCompFrameRate = 30.0;
    TimeUnit mCompDuration;
    std::string mName;
    ColorT<float> mBackgroundColor = ColorT<float>(1, 1, 1, 1);
    TimeUnit mCurrentTime;
    Mat4T<float> mOrthoProjection;
    DrawParams mRenderWindowOverride;
    float mResolutionRatio = 1.0f;
    bool mOitBlend = false;
    RenderLayer* mCurrentOwner = nullptr;
    FullScreenRenderPass* mOutputPass = nullptr;
    bool mOutputPassEnabled = false;
    bool mFlipVertical = false;
    unsigned mOutputTexture = 0;
    int mOutputFramebuffer = -1;
    std::vector<RenderCameraLayer*> mCameraList;
    RenderCameraLayer* mActiveCamera = nullptr;
    RenderCameraLayer* mDefaultCamera = nullptr;
};

} // namespace Core
} // namespace NQVideoEngine
