#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/AffineT.h"
#include "core/Mat4T.h"
#include "core/TimeUnit.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "core/Vec3T.h"
#include "gl/RenderPass.h"
#include "tree/AdjustmentHostContext.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/LayerTypes.h"

namespace NQVideoEngine {
namespace Core {

class BaseStream;
class GLFrameBufferManager;
class GLGlobalSettings;
class GLShaderManager;
class GLTexture;
class GLTextureManager;
class IndexedGroupStream;
class KeyframeStream;
class RenderComp;
class RenderEffect;
class RenderManager;
// Named only by renderSettings(), whose signature the design fixes; the tree reads the settings through GL state.
class RenderSettings;
class Shape;
class TransformManager;
struct LayerTimeExtendData;

// Base of everything in a composition's layer list (and of the composition itself): identity, layer flags,
// owning composition, timing, transform, parenting and the effects the layer owns. Its own drawing step runs the
// effect chain; subclasses decide what the layer shows. Render thread only.
class RenderLayer : public RenderPass {
public:
    enum Kind { kKindAV = 0, kKindLight = 1, kKindCamera = 2, kKindText = 3, kKindShape = 4, kKindComp = -1 };
    enum Flag {
        kFlagVisible = 0x1,
        kFlagAudio = 0x2,
        kFlagEffects = 0x4,
        kFlagCollapse = 0x80,
        kFlagAutoOrient = 0x100,
        kFlagAdjustment = 0x200,
        kFlagTimeRemap = 0x400,
        kFlag3D = 0x800,
        kFlagOrientToPointOfInterest = 0x2000,
        kFlagNull = 0x10000,
    };
    static constexpr int kDefaultFlags = kFlagVisible | kFlagAudio;

    // A layer of comp (may be null) of the kind given; its parameter group is named by the kind.
    RenderLayer(RenderComp* comp, int kind);
    // A layer outside any composition with a fixed size and a parameter group of that match name (a host for
    // passes that are driven on their own).
    RenderLayer(const std::string& matchName, int width, int height, int kind = kKindAV);
    // Same id, flags, timing and settings; deep copies of streams, records and effects.
    RenderLayer(const RenderLayer& other);
    RenderLayer& operator=(const RenderLayer&) = delete;
    ~RenderLayer() override;

    // Runs the effect chain into the current render destination; false when no effect drew.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& t) override;
    void unprepare() override;
    // Starts the frame from the layer's own size.
    void prepareForFrame(const TimeUnit& t) override;
    int width(bool scaled) const override;
    int height(bool scaled) const override;
    bool hasAnimation() override;

    // Whether the layer shows something of its own (none for null, camera and light layers).
    virtual bool hasContent() const;
    virtual void preparePropertyForFrame(const TimeUnit& t);
    virtual TimeUnit layerStartTime() const;
    virtual TimeUnit layerInPoint() const;
    virtual TimeUnit layerOutPoint() const;
    virtual TimeUnit layerDuration() const;
    virtual void setLayerStartTime(const TimeUnit& t);
    virtual void setLayerInPoint(const TimeUnit& t);
    virtual void setLayerDuration(const TimeUnit& t);
    // Moves start time and in point by dt.
    virtual void offsetLayerTime(const TimeUnit& dt);
    virtual TimeUnit localTimeToSourceTime(const TimeUnit& local);
    virtual TimeUnit currentLocalTime() const;
    // The current world transform with anchor, the local AE transform and the effects' content shift.
    virtual Mat4T<float> getCurrentWorldAETransformWithLocal();
    // The current world transform in the centred GL space of the composition.
    virtual Mat4T<float> getWorldTransform3d(const TimeUnit& t);
    virtual Mat4T<float> mvpMatrix();
    virtual bool visibleAt(const TimeUnit& t) const;
    virtual bool visibleAtCurrentTime() const;
    virtual void setParentComp(RenderComp* comp);
    // The render manager of the template, null while the layer belongs to none.
    virtual RenderManager* manager() const;
    // The GL state of the template: the settings handed to this layer, else its composition's.
    virtual std::shared_ptr<GLGlobalSettings> glGlobalSettings() const;
    virtual float resolutionRatio(bool scaled) const;
    // A stream of the layer by its match name, or empty.
    virtual std::shared_ptr<BaseStream> layerStream(const std::string& matchName);
    // The composition this layer shows through its source, if any.
    virtual RenderComp* nestedComp() const;
    // Whether what the layer shows depends on time (video, composition or provider sources).
    virtual bool hasTimeDependentSource() const;

    // Used where the layer has no composition to reach the GL state through.
    void setGLGlobalSettings(const std::shared_ptr<GLGlobalSettings>& settings);

    // Flags and identity.
    int kind() const { return mKind; }
    int layerFlags() const { return mLayerFlags; }
    void setLayerFlags(int flags) { mLayerFlags = flags; }
    void addLayerFlags(int flags) { mLayerFlags |= flags; }
    void removeLayerFlags(int flags) { mLayerFlags &= ~flags; }
    bool enabled() const { return (mLayerFlags & kFlagVisible) != 0; }
    void setEnabled(bool on);
    bool audioEnabled() const { return (mLayerFlags & kFlagAudio) != 0; }
    void setAudioEnabled(bool on);
    bool is3D() const { return (mLayerFlags & kFlag3D) != 0 || mKind == kKindCamera; }
    bool isAdjustmentLayer() const { return (mLayerFlags & kFlagAdjustment) != 0; }
    bool isCollapse() const { return (mLayerFlags & kFlagCollapse) != 0 && !mNoCollapse; }
    bool shouldCollapse() const { return isCollapse() && !mEffects.empty(); }
    bool hasTimeRemapping() const;
    bool noCollapse() const { return mNoCollapse; }
    void setNoCollapse(bool on) { mNoCollapse = on; }
    std::string uiKey() const { return mUIKey; }
    void setUIKey(const std::string& key) { mUIKey = key; }
    std::string layerID() const { return mLayerID; }
    void setLayerId(const std::string& id);
    std::string linkedLayerID() const { return mLinkedLayerID; }
    RenderComp* parentComp() const { return mParentComp; }
    // The scaled size of the parent composition, or of this layer when it has none.
    Vec2i compositionSize() const;
    // Whether the layer draws into a depth texture of its own (shape layers may).
    virtual bool hasOwnDepthTexture() const { return false; }
    const std::shared_ptr<TransformManager>& transformManager() const { return mTransformManager; }
    AdjustmentHostContext& adjustmentHostContext() { return mAdjustmentHost; }
    void setAdjustmentHostContext(const AdjustmentHostContext& context) { mAdjustmentHost = context; }
    LayerResampleMode resampleMode() const { return mResampleMode; }
    void setResampleMode(LayerResampleMode mode) { mResampleMode = mode; }

    // Effects, owned by the layer.
    void addEffect(RenderEffect* effect);
    void insertEffectAt(RenderEffect* effect, size_t index);
    void removeEffect(RenderEffect* effect, bool destroy);
    void clearEffects();
    RenderEffect* getEffectByIndex(size_t index) const;
    RenderEffect* getEffectByName(const std::string& matchName) const;
    const std::vector<RenderEffect*>& effects() const { return mEffects; }
    const std::shared_ptr<IndexedGroupStream>& effectParade() const { return mEffectParade; }
    unsigned numValidEffects() const;
    RenderEffect* lastValidEffect() const;

    // Size extension and matrices.
    LayerSizeExtendData& layerSizeExtendData() { return mSizeExtend; }
    const LayerSizeExtendData& layerSizeExtendData() const { return mSizeExtend; }
    // The layer's extent at t as the effects would grow it, without drawing; m is shifted by the offset of
    // the last drawing.
    LayerSizeExtendData calculateFinalSize(const TimeUnit& t, Mat4T<float>& m);
    Mat4T<float>& getLayerLocalAETransform() { return mLocalAETransform; }
    void setLayerLocalAETransform(const Mat4T<float>& m);
    const Vec2T<float>& accumulatedEffectOffset() const { return mAccumulatedEffectOffset; }

    // Values scaled by the resolution ratio.
    int convertByResolutionRatio(int value) const;
    float convertByResolutionRatio(float value) const;
    Vec2i convertByResolutionRatio(const Vec2i& value) const;
    Vec2T<float> convertByResolutionRatio(const Vec2T<float>& value) const;
    AffineT<float> convertByResolutionRatio(const AffineT<float>& value) const;
    Mat4T<float> convertByResolutionRatio(const Mat4T<float>& m, float width, float height, bool flat) const;
    Shape* convertByResolutionRatio(Shape* shape) const;

    // The template's GL managers (empty without GL settings).
    std::shared_ptr<GLFrameBufferManager> frameBufferManager() const;
    std::shared_ptr<GLTextureManager> textureManager() const;
    std::shared_ptr<GLShaderManager> shaderManager() const;
    std::shared_ptr<RenderSettings> renderSettings() const;
    // A pooled RGBA texture of that size; empty without GL settings.
    std::shared_ptr<GLTexture> generateTexture(int width, int height);

    // Timing: parent time (the composition's), local time (the keyframes') and source time.
    double stretch() const { return mStretch; }
    void setStretch(double stretch) { mStretch = stretch; }
    TimeUnit parentTimeToLocalTime(const TimeUnit& t) const;
    TimeUnit localTimeToParentTime(const TimeUnit& t) const;
    TimeUnit parentTimeToSourceTime(const TimeUnit& t);
    // Installs a parent-to-local time curve (and its inverse); null removes both.
    void setStretchStream(const std::shared_ptr<KeyframeStream>& map);
    const std::shared_ptr<KeyframeStream>& timeMap() const { return mTimeMap; }
    const std::shared_ptr<KeyframeStream>& inverseTimeMap() const { return mInverseTimeMap; }
    // Attaches a copy of data (null clears it); false when head and tail do not fit into the layer.
    bool setTimeExtendData(const std::shared_ptr<LayerTimeExtendData>& data);
    const std::shared_ptr<LayerTimeExtendData>& timeExtendData() const { return mTimeExtendData; }
    double localInPoint() const { return mLocalInPoint; }
    double localDuration() const { return mLocalDuration; }
    const std::shared_ptr<KeyframeStream>& timeRemapStream() const { return mTimeRemap; }
    bool usableAt(const TimeUnit& t) const;

    // Parenting: the linked layer of the same composition, and the layer that shows the composition collapsed.
    RenderLayer* linkedLayer() const;
    RenderLayer* collapseCompLayer() const;
    // Links the layer to the layer with that id; keepInPlace rewrites the transform so that the layer stays
    // where it is. False, with nothing changed, when the link would make the layer its own ancestor.
    bool setLinkedLayerID(const std::string& id, bool keepInPlace = false);

    // Transforms.
    Mat4T<float> getAETransform(bool withAnchor) const;
    Mat4T<float> getAETransform2d(bool withAnchor) const;
    Mat4T<float> getAETransform(const TimeUnit& t, bool withAnchor);
    Mat4T<float> getAETransform2d(const TimeUnit& t, bool withAnchor);
    Mat4T<float> getCurrentWorldAETransform(bool withAnchor);
    Mat4T<float> getCurrentWorldAETransform2d(bool withAnchor);
    Mat4T<float> getWorldAETransformNoCollapse(const TimeUnit& t, bool withAnchor);
    Mat4T<float> getWorldAETransformNoCollapse2d(const TimeUnit& t, bool withAnchor);

    // Points between layer space and composition space.
    Vec3T<float> localPointToCompPoint(const Vec3T<float>& p, CoordinateSystemMode mode, const TimeUnit& t);
    Vec3T<float> compPointToLocalPoint(const Vec3T<float>& p, CoordinateSystemMode mode, const TimeUnit& t);
    // Through the composition's projection (and camera for 3-D layers), in composition pixels.
    Vec3T<float> localPointToCompPoint(const Vec3T<float>& p, const TimeUnit& t);
    Vec3T<float> compPointToLocalPoint(const Vec3T<float>& p, const TimeUnit& t);

    // Opacity and the transform in factor units (on the transform manager's current values).
    float alpha() const;
    // The opacity times that of the layers showing the composition collapsed.
    float getCurrentAlpha() const;
    void setAlpha(float alpha);
    Vec3T<float> anchor() const;
    void setAnchor(const Vec3T<float>& anchor);
    Vec3T<float> position() const;
    void setPosition(const Vec3T<float>& position);
    Vec3T<float> scale() const;
    void setScale(const Vec3T<float>& scale);
    Vec3T<float> rotation() const;
    void setRotation(const Vec3T<float>& degrees);
    Vec3T<float> orientation() const;
    void setOrientation(const Vec3T<float>& degrees);
    void setTransform(const Vec3T<float>& anchor, const Vec3T<float>& position, const Vec3T<float>& rotation,
        const Vec3T<float>& scale);

protected:
    // The linked layer (or, with collapse, the collapse owner) unless that chain leads back to this layer.
    RenderLayer* chainParent(bool withCollapse) const;
    void markCompDirty();

private:
    void init(RenderComp* comp);
    void addRootStreams();
    // This layer, then each chain parent up to the top, ending at the first layer of a loop (logged once).
    std::vector<RenderLayer*> parentChain(bool withCollapse) const;
    bool runEffect(RenderEffect* effect, const TimeUnit& local, const std::shared_ptr<GLTexture>& input,
        std::shared_ptr<GLTexture>& current, const Vec2i& size);
    void resetSizeExtend(const Vec2i& size);
    Mat4T<float> projectedMatrix(const TimeUnit& t);
    void keepInPlace(RenderLayer* parent);
    double frameRateForTimes(const TimeUnit& t) const;

    RenderComp* mParentComp = nullptr;
    AdjustmentHostContext mAdjustmentHost;
    std::string mUIKey;
    bool mNoCollapse = false;
    std::string mLayerID;
    std::string mLinkedLayerID;
    int mKind;
    int mLayerFlags = kDefaultFlags;
    double mStretch = 1.0;
    std::shared_ptr<KeyframeStream> mInverseTimeMap;
    std::shared_ptr<KeyframeStream> mTimeMap;
    TimeUnit mStartTime;
    TimeUnit mInPoint;
    TimeUnit mDuration;
    std::shared_ptr<LayerTimeExtendData> mTimeExtendData;
    double mLocalInPoint = 0;
    double mLocalDuration = 0;
    std::shared_ptr<KeyframeStream> mTimeRemap;
    std::shared_ptr<TransformManager> mTransformManager;
    std::shared_ptr<IndexedGroupStream> mEffectParade;
    std::vector<RenderEffect*> mEffects;
    LayerResampleMode mResampleMode = 0;
    Mat4T<float> mLocalAETransform;
    Vec2T<float> mAccumulatedEffectOffset;
    LayerSizeExtendData mSizeExtend;
    std::shared_ptr<GLGlobalSettings> mGLGlobalSettings;
    mutable bool mCycleReported = false;
};

} // namespace Core
} // namespace NQVideoEngine
