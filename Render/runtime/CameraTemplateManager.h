#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/ColorT.h"
#include "media/FaceLandmarkKeyFrame.h"
#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

class BaseVideoSourceProvider;
class CameraTemplateManager;
class Config;
class RenderAVLayer;
class RenderContext;
class RenderEffect;

struct ChromaKeySettings {
    bool enabled = false;
    ColorT<float> keyColor{0, 1, 0, 1};
    uint32_t similarity = 70;
    uint32_t smoothness = 50;
    uint32_t spillReduce = 50;

    bool operator!=(const ChromaKeySettings& other) const;
};

struct FaceBeautySettings {
    bool enabled = false;
    int32_t blurAmount = 5;
    int32_t skinColorRange = 10;
    int32_t whiten = 30;
    int32_t redden = 40;
    int32_t pinking = 40;
    int32_t skinHue = 5;
};

struct FaceBeautySettings2 {
    bool enabled = false;
    int32_t complexion = 0;
    int32_t adjust = 0;
    int32_t coldWarm = 0;
};

struct FaceReshapeSettings {
    bool enabled = false;
    int32_t faceShave = 0;
    int32_t eyeEnlarge = 0;
    int32_t chinChange = 0;
    int32_t faceSlim = 0;
    int32_t mouthAdjust = 0;
    int32_t noseAdjust = 0;
    int32_t noseWidth = 0;
    int32_t forehead = 0;
};

// The main composition of a camera template: its clock is the camera template manager's.
class CameraMainComp : public RenderComp {
public:
    CameraMainComp(CameraTemplateManager* manager, RenderComp* parent, const std::string& name);
    bool setCurrentCompTime(const TimeUnit& t) override;
    // Sets the current time as it is, without clamping into the duration.
    void setTimeUnclamped(const TimeUnit& t) { setCurrentTimeUnclamped(t); }

private:
    CameraTemplateManager* mManager;
};

// The caller's live camera in the live-camera group of a player's main composition, plain (filling the
// frame) or inside a camera template whose placeholder layers show it, with up to four effects on the camera
// layers. Template and setting changes may be requested from any thread and are applied at the start of the
// next frame on the render thread.
class CameraTemplateManager {
public:
    enum DirtyBits {
        DirtyChromaKey = 1,
        DirtyFaceTouch = 2,
        DirtyFaceBeauty = 4,
        DirtyFaceReshape = 8,
    };

    explicit CameraTemplateManager(RenderContext* context);
    virtual ~CameraTemplateManager();
    CameraTemplateManager(const CameraTemplateManager&) = delete;
    CameraTemplateManager& operator=(const CameraTemplateManager&) = delete;

    // The camera; null removes it. Render thread between frames, or under the player's draw lock.
    void setProvider(std::shared_ptr<BaseVideoSourceProvider> provider);
    // Queues a copy of a camera template for the next frame (true); anything else queues the return to the
    // plain camera (false). False, queueing nothing, without a provider.
    bool setTemplate(Config* config, std::function<void()> loaded);

    void setChromaKeySettings(const ChromaKeySettings& settings);
    bool setFaceBeautySettings(const FaceBeautySettings& settings);
    bool setFaceBeautySettings2(const FaceBeautySettings2& settings);
    bool setFaceReshapeSettings(const FaceReshapeSettings& settings);
    const ChromaKeySettings& chromaKeySettings() const { return mChromaKey; }
    const FaceBeautySettings& faceBeautySettings() const { return mFaceBeauty; }
    const FaceBeautySettings2& faceBeautySettings2() const { return mFaceBeauty2; }
    const FaceReshapeSettings& faceReshapeSettings() const { return mFaceReshape; }

    // The per-frame update; the player runs it at the start of every draw.
    void checkTemplateChange();
    void removeTemplate();
    void addTemplate();
    void loadCameraTemplate(Config* config);
    void setCameraLayerFitType(RenderComp* comp, RenderAVLayer* layer);
    void setCurrentTime(RenderComp* comp, const TimeUnit& time);
    void updateEffectParams();

    const std::vector<RenderAVLayer*>& cameraLayers() const { return mCameraLayers; }
    RenderAVLayer* defaultCameraLayer() const { return mDefaultCameraLayer; }
    const std::string& cameraSourceKey() const { return mCameraSourceKey; }
    const std::string& templateSourceKey() const { return mTemplateSourceKey; }
    Config* currentTemplate() const { return mCurrentTemplate; }
    int32_t dirtyFlags() const { return mDirtyFlags; }
    // The landmarks of the camera handed to the face-reshape effects at the last update, with the camera size.
    const std::vector<FaceLandmarkKeyFrame>& reshapeFaceData() const { return mReshapeFaces; }

private:
    // Adds the effect to every camera layer that lacks it, or (off) removes and deletes it; returns the
    // effects of the layers.
    std::vector<RenderEffect*> keepEffect(const char* matchName, bool on, bool detectFaces);

    RenderContext* mContext;
    Config* mCurrentTemplate = nullptr;
    Config* mPendingTemplate = nullptr;
    std::string mCameraSourceKey;
    std::shared_ptr<BaseVideoSourceProvider> mProvider;
    std::string mTemplateSourceKey;
    std::map<std::string, RenderComp*> mTemplateComps;
    std::vector<std::string> mTemplateSourceKeys;
    std::vector<RenderAVLayer*> mCameraLayers;
    RenderAVLayer* mDefaultCameraLayer = nullptr;
    std::recursive_mutex mSettingsLock;
    bool mRemovalRequested = false;
    std::function<void()> mTemplateLoaded;
    int32_t mDirtyFlags = 0;
    ChromaKeySettings mChromaKey;
    FaceBeautySettings mFaceBeauty;
    FaceBeautySettings2 mFaceBeauty2;
    FaceReshapeSettings mFaceReshape;
    std::vector<FaceLandmarkKeyFrame> mReshapeFaces;
};

} // namespace Core
} // namespace NQVideoEngine
