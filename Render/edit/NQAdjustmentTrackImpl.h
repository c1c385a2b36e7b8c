#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include <rapidjson/document.h>

#include "edit/NQEditGeneration.h"
#include "edit/NQVisualTrack.h"
#include "edit/include/NQJXAdjustmentTrack.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {
class AVSource;
class GLTexture;
class TimeUnit;
struct AdjustmentHostContext;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQAdjustmentTrackImpl;

// The engine effect of an adjustment track's layer: hands the picture beneath the layer to the track's effect
// chain and gives the chain's result back as its output.
class NQAdjustTrackEffect : public NQVideoEngine::Core::RenderEffect {
public:
    explicit NQAdjustTrackEffect(NQAdjustmentTrackImpl* track);
    NQAdjustTrackEffect(const NQAdjustTrackEffect& other);
    ~NQAdjustTrackEffect() override;

    bool drawSelf(const std::shared_ptr<NQVideoEngine::Core::GLTexture>& texture,
        const NQVideoEngine::Core::TimeUnit& time) override;

private:
    NQAdjustmentTrackImpl* mTrack;
};

// A track whose layer is an adjustment layer over a white solid: its generic effects, filters, video effects
// and video animations apply to what lies beneath it, within its area and optional mask.
class NQAdjustmentTrackImpl : public virtual NQJXAdjustmentTrack, public NQRenderTrackImpl {
public:
    // Change marks consumed by the frame preparation.
    enum : unsigned { kShapeChanged = 1, kTransformChanged = 2, kFeatherChanged = 4 };

    // The composite's size, following it.
    NQAdjustmentTrackImpl(NQCompositeImpl* composite, double duration);
    // A fixed size.
    NQAdjustmentTrackImpl(NQCompositeImpl* composite, unsigned width, unsigned height, double duration);
    NQAdjustmentTrackImpl(NQCompositeImpl* composite, NQAdjustmentTrackImpl* other);
    NQAdjustmentTrackImpl(NQCompositeImpl* composite, const rapidjson::Value& object);
    ~NQAdjustmentTrackImpl() override;

    // Mask.
    void setMaskShape(const NQJXShape& shape) override;
    const NQJXShape* maskShape() override;
    void setMaskEnabled(bool enabled) override
    {
        NQEditChanged();
        mMaskEnabled.store(enabled);
    }
    bool maskEnabled() override { return mMaskEnabled.load(); }
    void setMaskShapeInverse(bool inverse) override;
    void setMaskFeather(float feather) override;
    float maskFeather() override { return mFeather.load(); }
    bool hasMask() override;
    bool isMaskShapeInverse() override { return mInverse.load(); }
    void removeMaskShape() override;
    void setMaskTransform(const NQJXAffine& transform) override;
    NQJXAffine maskTransform() override;

    // Track protocol.
    bool isValid() override { return true; }
    double trackSourceDuration() override { return trackDuration(); }
    void toJson(JsonWriter& writer) override;
    void loadTrackFromJson(const rapidjson::Value& track) override;
    void markTrackContentChanged() override;
    void adaptToCompSize(int oldWidth, int oldHeight) override;
    int trackWidthInner() override;
    int trackHeightInner() override;
    NQVideoEngine::Core::AVSource* layerOriginSource() override { return mSolid; }
    NQRenderTrackImpl* clone() override;
    void unprepare() override;
    void preparePropertyForFrame(const NQVideoEngine::Core::TimeUnit& t) override;

    bool follow() const { return mFollow; }
    unsigned changeMarks() const { return mChanges.load(); }
    // The effect chain over the picture beneath, at the layer-local time.
    std::shared_ptr<NQVideoEngine::Core::GLTexture> drawAdjustEffect(
        const std::shared_ptr<NQVideoEngine::Core::GLTexture>& texture, const NQVideoEngine::Core::TimeUnit& time,
        const NQVideoEngine::Core::AdjustmentHostContext* host);

protected:
    // Guards the mask shape; the frame preparation only tries it.
    std::mutex mMaskLock;

private:
    void setUp(int width, int height);
    void mark(unsigned bits) { mChanges.fetch_or(bits); }

    std::unique_ptr<NQJXShape> mMaskShape;
    NQJXAffine mMaskTransform{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    std::mutex mTransformLock;
    std::atomic<unsigned> mChanges{0};
    std::atomic<bool> mInverse{false};
    std::atomic<bool> mMaskEnabled{true};
    std::atomic<float> mFeather{0.0f};
    bool mFollow = true;
    NQVideoEngine::Core::AVSource* mSolid = nullptr;
    std::string mSolidKey;
    NQAdjustTrackEffect* mEffect = nullptr;
};

} // namespace NQEdit
