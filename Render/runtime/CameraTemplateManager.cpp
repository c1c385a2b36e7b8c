/*
 * Shows a live camera in a render context, either plain or inside a template, and keeps face and
 * chroma key effects on it. Setters store a request or mark settings as dirty; checkTemplateChange
 * then removes the old template, adds the new one and updates the effects. One default layer shows
 * either the camera or the template's main source, while mCameraLayers lists the layers that show
 * the camera and receive the effects. A CameraMainComp hands its time to the manager, which maps
 * it to a looping frame and sets that on the composition.
 */
#include "runtime/CameraTemplateManager.h"

#include <algorithm>
#include <cmath>

#include "core/Unique.h"
#include "core/corelog.h"
#include "effects/blur/GaussianBlurEffect.h"
#include "effects/face/FaceBeauty.h"
#include "effects/face/FaceReshape.h"
#include "effects/face/FaceTouch.h"
#include "media/AVSource.h"
#include "media/BaseVideoSourceProvider.h"
#include "runtime/RenderContext.h"
#include "runtime/TemplateKindLoader.h"
#include "template/CameraTemplateData.h"
#include "template/Config.h"
#include "template/TemplateType.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderEffect.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

namespace {

const char* const kChromaKey = "JX_Chroma_Key";
const char* const kFaceTouch = "JX_Face_Touch";
const char* const kFaceBeauty = "JX_Face_Beauty";
const char* const kFaceReshape = "JX_Face_ReShape_Mediapipe";
const char* const kCameraSourceKey = "camera_source___0";

// Modulo whose result is not negative for a positive b: wrap(-1, 10) is 9. A zero or negative
// period gives 0 instead of dividing by zero.
long long wrap(long long a, long long b)
{
    return b > 0 ? ((a % b) + b) % b : 0;
}

// One negative component is enough to mark the colour as not set.
bool colorUnset(const ColorT<float>& c)
{
    return c.r < 0 || c.g < 0 || c.b < 0 || c.a < 0;
}

bool sameComponent(float a, float b)
{
    return std::fabs(a - b) <= 1e-6f;
}

} // namespace

bool ChromaKeySettings::operator!=(const ChromaKeySettings& other) const
{
    if (enabled != other.enabled) {
        return true;
    }
    // Two unset colours are equal whatever their numbers, so they do not mark the settings as
    // dirty. Otherwise components may differ by up to 1e-6, while the other settings are compared
    // exactly.
    const bool sameColor = (colorUnset(keyColor) && colorUnset(other.keyColor))
        || (sameComponent(keyColor.r, other.keyColor.r) && sameComponent(keyColor.g, other.keyColor.g)
            && sameComponent(keyColor.b, other.keyColor.b) && sameComponent(keyColor.a, other.keyColor.a));
    return !sameColor || similarity != other.similarity || smoothness != other.smoothness
        || spillReduce != other.spillReduce;
}

namespace {

bool operator!=(const FaceBeautySettings& a, const FaceBeautySettings& b)
{
    return a.enabled != b.enabled || a.blurAmount != b.blurAmount || a.skinColorRange != b.skinColorRange
        || a.whiten != b.whiten || a.redden != b.redden || a.pinking != b.pinking || a.skinHue != b.skinHue;
}

bool operator!=(const FaceBeautySettings2& a, const FaceBeautySettings2& b)
{
    return a.enabled != b.enabled || a.complexion != b.complexion || a.adjust != b.adjust || a.coldWarm != b.coldWarm;
}

bool operator!=(const FaceReshapeSettings& a, const FaceReshapeSettings& b)
{
    return a.enabled != b.enabled || a.faceShave != b.faceShave || a.eyeEnlarge != b.eyeEnlarge
        || a.chinChange != b.chinChange || a.faceSlim != b.faceSlim || a.mouthAdjust != b.mouthAdjust
        || a.noseAdjust != b.noseAdjust || a.noseWidth != b.noseWidth || a.forehead != b.forehead;
}

} // namespace

CameraMainComp::CameraMainComp(CameraTemplateManager* manager, RenderComp* parent, const std::string& name)
    : RenderComp(parent, name)
    , mManager(manager)
{
}

// The time is not applied here: the manager maps it to a frame and calls setTimeUnclamped on this
// composition. The manager must therefore outlive it.
bool CameraMainComp::setCurrentCompTime(const TimeUnit& t)
{
    mManager->setCurrentTime(this, t);
    return true;
}

CameraTemplateManager::CameraTemplateManager(RenderContext* context)
    : mContext(context)
{
    // The manager owns this layer and deletes it in the destructor. It stays disabled until
    // addTemplate gives it a source.
    mDefaultCameraLayer = new RenderAVLayer(context);
    mDefaultCameraLayer->setLayerId("jx_camera_default_" + Unique::getUniqueCounter());
    mDefaultCameraLayer->setEnabled(false);
    context->addLayer(mDefaultCameraLayer, true, LayerGroupLiveCamera);
}

CameraTemplateManager::~CameraTemplateManager()
{
    // Gets removeTemplate past its early return even when no template is pending. Template
    // compositions go first, then the default layer, and the camera source they may show goes
    // last.
    mRemovalRequested = true;
    removeTemplate();
    mContext->removeLayer(mDefaultCameraLayer);
    delete mDefaultCameraLayer;
    mDefaultCameraLayer = nullptr;
    if (!mCameraSourceKey.empty()) {
        mContext->removeSource(mCameraSourceKey, true);
    }
    delete mPendingTemplate;
    delete mCurrentTemplate;
}

void CameraTemplateManager::setProvider(std::shared_ptr<BaseVideoSourceProvider> provider)
{
    std::lock_guard<std::recursive_mutex> lock(mSettingsLock);
    // The old source goes first, because the new one is requested with the same key. An empty
    // mCameraSourceKey means that there is no camera, and setTemplate then refuses templates.
    if (!mCameraSourceKey.empty()) {
        mContext->removeSource(mCameraSourceKey, true);
        mCameraSourceKey.clear();
    }
    if (provider) {
        mCameraSourceKey = mContext->createCustomVideoProviderSource(provider, kCameraSourceKey, 0);
    }
    mProvider = std::move(provider);
}

// Only stores the request; the switch happens in checkTemplateChange. A null, invalid or
// non-camera config asks for the current template to be removed and returns false, so false does
// not mean that nothing will change.
bool CameraTemplateManager::setTemplate(Config* config, std::function<void()> loaded)
{
    mTemplateLoaded = std::move(loaded);
    if (mCameraSourceKey.empty()) {
        JXLogError("no camera provider");
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mSettingsLock);
    // A template that was set but not yet added is replaced here. The manager works on its own
    // copy of the config, so the caller keeps ownership of the one passed in.
    delete mPendingTemplate;
    mPendingTemplate = nullptr;
    if (config != nullptr && config->isValid() && (config->templateType() & TemplateTypeCamera) != 0) {
        mPendingTemplate = new Config(*config);
        return true;
    }
    mRemovalRequested = true;
    return false;
}

void CameraTemplateManager::setChromaKeySettings(const ChromaKeySettings& settings)
{
    std::lock_guard<std::recursive_mutex> lock(mSettingsLock);
    // Equal settings set no dirty bit, so repeating a call costs no effect update.
    if (settings != mChromaKey) {
        mChromaKey = settings;
        mDirtyFlags |= DirtyChromaKey;
    }
}

bool CameraTemplateManager::setFaceBeautySettings(const FaceBeautySettings& settings)
{
    std::lock_guard<std::recursive_mutex> lock(mSettingsLock);
    if (settings != mFaceBeauty) {
        mFaceBeauty = settings;
        mDirtyFlags |= DirtyFaceTouch;
    }
    return true;
}

bool CameraTemplateManager::setFaceBeautySettings2(const FaceBeautySettings2& settings)
{
    std::lock_guard<std::recursive_mutex> lock(mSettingsLock);
    if (settings != mFaceBeauty2) {
        mFaceBeauty2 = settings;
        mDirtyFlags |= DirtyFaceBeauty;
    }
    return true;
}

bool CameraTemplateManager::setFaceReshapeSettings(const FaceReshapeSettings& settings)
{
    std::lock_guard<std::recursive_mutex> lock(mSettingsLock);
    if (settings != mFaceReshape) {
        mFaceReshape = settings;
        mDirtyFlags |= DirtyFaceReshape;
    }
    return true;
}

void CameraTemplateManager::checkTemplateChange()
{
    // The order matters: removeTemplate checks for a pending template, addTemplate takes it over,
    // and updateEffectParams needs the resulting camera layers. The lock is recursive, so the
    // loaded callback, which runs inside addTemplate, can call the setters on the same thread.
    std::lock_guard<std::recursive_mutex> lock(mSettingsLock);
    removeTemplate();
    addTemplate();
    updateEffectParams();
}

void CameraTemplateManager::removeTemplate()
{
    if (!mRemovalRequested && mPendingTemplate == nullptr) {
        return;
    }
    mRemovalRequested = false;
    // Without a template, the default layer may be showing the plain camera; it is left running.
    if (mCurrentTemplate == nullptr) {
        return;
    }
    // Compositions and the default layer let go of the template's sources before those are
    // removed.
    for (const auto& entry : mTemplateComps) {
        mContext->removeComp(entry.first, true);
    }
    mTemplateComps.clear();
    mDefaultCameraLayer->removeSource();
    for (const std::string& key : mTemplateSourceKeys) {
        mContext->removeSource(key, true);
    }
    mContext->removeSource(mTemplateSourceKey, true);
    mTemplateSourceKeys.clear();
    // These pointers lead to layers of the compositions removed above and must not be used again.
    mCameraLayers.clear();
    // Disabling the layer is also what lets addTemplate go on to the plain camera when no template
    // is pending.
    mDefaultCameraLayer->setEnabled(false);
    mTemplateSourceKey.clear();
    delete mCurrentTemplate;
    mCurrentTemplate = nullptr;
}

void CameraTemplateManager::addTemplate()
{
    if (!mProvider) {
        return;
    }
    // Nothing is pending and the layer already shows a template or the camera, so the frequent
    // case ends here.
    if (mPendingTemplate == nullptr && mDefaultCameraLayer->enabled()) {
        return;
    }
    // The default layer may carry effects from showing the plain camera; they must not act on the
    // template's picture.
    for (RenderAVLayer* layer : mCameraLayers) {
        layer->clearEffects();
    }
    const double fps = mContext->frameRate();
    // Starts the layer at the current time and lets it last for the context's full frame count.
    const auto startNow = [&](RenderAVLayer* layer) {
        const TimeUnit now = mContext->currentLocalTime();
        layer->setLayerInPoint(now);
        layer->setLayerStartTime(now);
        layer->setLayerDuration(TimeUnit(mContext->durationFrame(), fps));
    };
    if (mPendingTemplate != nullptr) {
        // Ownership moves before loading, because setCameraLayerFitType reads the fill mode from
        // mCurrentTemplate. removeTemplate has already deleted the former template, so no config
        // is lost here.
        mCurrentTemplate = mPendingTemplate;
        mPendingTemplate = nullptr;
        loadCameraTemplate(mCurrentTemplate);
        // A main source key is the sign of a successful load; removeTemplate left it empty.
        if (!mTemplateSourceKey.empty()) {
            mDefaultCameraLayer->setSourceID(mTemplateSourceKey, true);
            startNow(mDefaultCameraLayer);
            mDefaultCameraLayer->setTransform(
                Vec3T<float>(0, 0, 0), Vec3T<float>(0, 0, 0), Vec3T<float>(0, 0, 0), Vec3T<float>(1, 1, 1));
            mDefaultCameraLayer->setEnabled(true);
            if (mTemplateLoaded) {
                // The callback is moved out and the member cleared before the call, so it runs
                // once and may itself store a new callback through setTemplate.
                std::function<void()> loaded = std::move(mTemplateLoaded);
                mTemplateLoaded = nullptr;
                loaded();
            }
            // Sets all bits, because the effects have to be created on the new camera layers even
            // if no setting changed.
            mDirtyFlags = -1;
            return;
        }
        // The template did not load, so the config is dropped and the plain camera is shown
        // instead.
        delete mCurrentTemplate;
        mCurrentTemplate = nullptr;
    }
    mCameraLayers.push_back(mDefaultCameraLayer);
    mDefaultCameraLayer->setSourceID(mCameraSourceKey, true);
    startNow(mDefaultCameraLayer);
    mDefaultCameraLayer->setTransform(
        Vec3T<float>(0, 0, 0), Vec3T<float>(0, 0, 0), Vec3T<float>(0, 0, 0), Vec3T<float>(1, 1, 1));
    mDefaultCameraLayer->setEnabled(true);
    const float W = static_cast<float>(mContext->width(false));
    const float H = static_cast<float>(mContext->height(false));
    const VideoSourceMetadata& metadata = mProvider->getMetadata();
    const float pw = static_cast<float>(metadata.width);
    const float ph = static_cast<float>(metadata.height);
    // A camera that reports no size is shown at its own size.
    const float s = pw > 0 && ph > 0 ? std::max(W / pw, H / ph) : 1.0f;
    // Centres the camera and scales it to cover the output, cropping what sticks out. A 1280x720
    // camera on a 1080x1920 output has ratios 0.84 and 2.67; the larger is used, giving about
    // 3413x1920.
    mDefaultCameraLayer->setTransform(Vec3T<float>(pw / 2, ph / 2, 0), Vec3T<float>(W / 2, H / 2, 0),
        Vec3T<float>(0, 0, 0), Vec3T<float>(s, s, 1));
    mDirtyFlags = -1;
}

// Loads the compositions, then swaps the template's camera placeholder for the live source in each
// of them. If loading fails, mTemplateSourceKey stays empty, which addTemplate tests.
void CameraTemplateManager::loadCameraTemplate(Config* config)
{
    RenderContext* context = mContext;
    LoadedTemplateKind loaded;
    if (config != nullptr
        && LoadTemplateKind(
            context, config,
            [this, context](const std::string& name) { return new CameraMainComp(this, context, name); },
            config->mainCompName(), loaded)) {
        mTemplateSourceKey = loaded.mainSourceKey;
        mTemplateSourceKeys.insert(mTemplateSourceKeys.end(), loaded.sourceKeys.begin(), loaded.sourceKeys.end());
        mTemplateComps.insert(loaded.comps.begin(), loaded.comps.end());
    }
    mCameraLayers.clear();
    if (config != nullptr) {
        // Must run before cameraTemplateData is read below.
        config->loadCameraTemplateData();
    }
    const CameraTemplateData* camera = config != nullptr ? config->cameraTemplateData() : nullptr;
    for (const auto& entry : mTemplateComps) {
        RenderComp* comp = entry.second;
        if (camera != nullptr) {
            for (RenderLayer* candidate : comp->layers()) {
                auto* layer = candidate->kind() == RenderLayer::kKindAV ? dynamic_cast<RenderAVLayer*>(candidate)
                                                                        : nullptr;
                // Only AV layers with content that use the template's camera key are swapped;
                // other media in the template stay.
                if (layer == nullptr || !layer->hasContent() || layer->sourceID() != camera->cameraKey) {
                    continue;
                }
                // The live source is set before fitting, because the fit reads the width and
                // height of the layer's source.
                layer->setSourceID(mCameraSourceKey, true);
                setCameraLayerFitType(comp, layer);
                mCameraLayers.push_back(layer);
            }
        }
        comp->setOITBlend(false);
        // Called after the swap, so the composition finishes loading with the live source in
        // place.
        comp->contentLoaded();
    }
}

void CameraTemplateManager::setCameraLayerFitType(RenderComp* comp, RenderAVLayer* layer)
{
    const CameraTemplateData* camera = mCurrentTemplate != nullptr ? mCurrentTemplate->cameraTemplateData() : nullptr;
    // The cast turns a negative mode into a large number, so the check against 6 below catches it
    // too. Without template data, mode 2 fits the whole picture.
    const uint32_t type = static_cast<uint32_t>(camera != nullptr ? camera->fillMode : 2);
    const float cw = static_cast<float>(comp->compWidth(false));
    const float ch = static_cast<float>(comp->compHeight(false));
    AVSource* source = layer->layerSource();
    const float sw = source != nullptr ? static_cast<float>(source->width(layer)) : 0.0f;
    const float sh = source != nullptr ? static_cast<float>(source->height(layer)) : 0.0f;
    layer->setAnchor(Vec3T<float>(sw / 2, sh / 2, 0));
    layer->setPosition(Vec3T<float>(cw / 2, ch / 2, 0));
    // An unknown mode or a source without a size leaves the layer centred with its scale
    // untouched, and avoids a division by zero.
    if (type > 6 || sw <= 0 || sh <= 0) {
        return;
    }
    const float fx = cw / sw;
    const float fy = ch / sh;
    // Mode 0 covers the composition, 1 and 2 fit inside it, 3 and 4 match the width, 5 and 6 the
    // height. Modes 1, 4 and 6 also get a blurred backdrop. For a 1280x720 source in 1080x1920,
    // mode 1 scales by 0.84 to 1080x607.5 and the backdrop by 2.67.
    static const bool kBackground[7] = {false, true, false, false, true, false, true};
    float k = 0;
    switch (type) {
    case 0:
        k = std::max(fx, fy);
        break;
    case 1:
    case 2:
        k = std::min(fx, fy);
        break;
    case 3:
    case 4:
        k = fx;
        break;
    default:
        k = fy;
        break;
    }
    layer->setScale(Vec3T<float>(k, k, 1));
    if (!kBackground[type]) {
        return;
    }
    // The backdrop shows the same camera with the same timing, scaled to cover. It is not added to
    // mCameraLayers, so keepEffect does not put face or chroma key effects on it.
    auto* background = new RenderAVLayer(comp);
    background->setLayerStartTime(layer->layerStartTime());
    background->setLayerInPoint(layer->layerInPoint());
    background->setLayerDuration(layer->layerDuration());
    background->setSourceID(mCameraSourceKey, true);
    const float cover = std::max(fx, fy);
    background->setTransform(Vec3T<float>(sw / 2, sh / 2, 0), Vec3T<float>(cw / 2, ch / 2, 0), Vec3T<float>(0, 0, 0),
        Vec3T<float>(cover, cover, 1));
    comp->insertLayerAt(background, 0, LayerGroupContent);
    if (RenderEffect* blur = RenderEffectManager::createEffect(GaussianBlurEffect::kMatchName, background)) {
        if (auto* gaussian = dynamic_cast<GaussianBlurEffect*>(blur)) {
            gaussian->setBlurScale(20);
        }
        background->addEffect(blur);
    }
    background->contentLoaded();
}

// Maps a running frame f to frame n of a composition with D frames. Without template data the
// whole composition repeats.
void CameraTemplateManager::setCurrentTime(RenderComp* comp, const TimeUnit& time)
{
    const long long f = time.frame(false);
    const long long D = comp->durationFrame();
    const CameraTemplateData* camera = mCurrentTemplate != nullptr ? mCurrentTemplate->cameraTemplateData() : nullptr;
    long long n = 0;
    if (camera == nullptr) {
        n = wrap(f, D);
    } else if (camera->loopType == 1) {
        // The composition plays through, then holds its last frame for the interval. With D = 100
        // and an interval of 20, frame 110 shows 99 and frame 120 starts again at 0.
        const long long P = D + camera->interval;
        n = wrap(f, P);
        if (n >= D) {
            n = std::max<long long>(D - 1, 0);
        }
    } else {
        const long long s = camera->startTime;
        const long long e = camera->endTime;
        // L is the length of one round: the section from s to e plus a pause that holds e. With s
        // = 10, e = 30 and an interval of 5, L is 25.
        const long long L = e - s + camera->interval;
        if (camera->loop) {
            if (f <= s) {
                n = f;
            } else {
                // With those numbers, frame 30 shows 30, frame 33 falls into the pause and shows
                // 30, and frame 35 is back at 10.
                const long long r = wrap(f - s, L);
                n = r <= e - s ? r + s : e;
            }
        } else {
            // The total is the composition plus loopNum extra rounds, and then starts over. With D
            // = 50, loopNum = 2 and L = 25, T is 100.
            const long long T = D + static_cast<long long>(camera->loopNum) * L;
            const long long p = wrap(f, T);
            if (p <= s) {
                n = p;
            } else if (p <= T - D + e) {
                const long long r = wrap(p - s, L);
                n = r <= e - s ? r + s : e;
            } else {
                n = p - T + D;
            }
        }
    }
    if (auto* cameraComp = dynamic_cast<CameraMainComp*>(comp)) {
        // Sets the mapped frame directly; going through setCurrentCompTime would lead back into
        // this method.
        cameraComp->setTimeUnclamped(TimeUnit(n, comp->frameRate()));
    }
}

// Brings the named effect on each camera layer in line with the switch: it is removed when off,
// reused or created when on. The returned list holds old and new effects alike, so the caller can
// write its settings to them; when off it is empty.
std::vector<RenderEffect*> CameraTemplateManager::keepEffect(const char* matchName, bool on, bool detectFaces)
{
    std::vector<RenderEffect*> kept;
    AVSource* camera = mContext->source(mCameraSourceKey);
    for (RenderAVLayer* layer : mCameraLayers) {
        RenderEffect* effect = layer->getEffectByName(matchName);
        if (!on) {
            if (effect != nullptr) {
                layer->removeEffect(effect, true);
            }
            continue;
        }
        if (effect == nullptr) {
            // Face detection is requested on the camera source when an effect is about to be
            // created, not for layers that already have it.
            if (detectFaces && camera != nullptr) {
                camera->addFaceLandmarkDetection(false, 1);
            }
            effect = RenderEffectManager::createEffect(matchName, layer);
            if (effect == nullptr) {
                continue;
            }
            layer->addEffect(effect);
        }
        kept.push_back(effect);
    }
    return kept;
}

// Each group of settings is pushed when its dirty bit is set, and the bit is cleared first. The
// landmark part at the end runs on every call, because faces move while the settings stay the
// same.
void CameraTemplateManager::updateEffectParams()
{
    if ((mDirtyFlags & DirtyChromaKey) != 0) {
        mDirtyFlags &= ~DirtyChromaKey;
        keepEffect(kChromaKey, mChromaKey.enabled, false);
    }
    if ((mDirtyFlags & DirtyFaceTouch) != 0) {
        mDirtyFlags &= ~DirtyFaceTouch;
        for (RenderEffect* effect : keepEffect(kFaceTouch, mFaceBeauty.enabled, false)) {
            if (auto* touch = dynamic_cast<FaceTouch*>(effect)) {
                touch->setBlurAmount(static_cast<float>(mFaceBeauty.blurAmount));
                touch->setWhiten(static_cast<float>(mFaceBeauty.whiten));
                touch->setRedden(static_cast<float>(mFaceBeauty.redden));
                touch->setPinking(static_cast<float>(mFaceBeauty.pinking));
                touch->setSkinColorRange(static_cast<float>(mFaceBeauty.skinColorRange));
                touch->setSkinHue(static_cast<float>(mFaceBeauty.skinHue) / 100.0f);
            }
        }
    }
    if ((mDirtyFlags & DirtyFaceBeauty) != 0) {
        mDirtyFlags &= ~DirtyFaceBeauty;
        for (RenderEffect* effect : keepEffect(kFaceBeauty, mFaceBeauty2.enabled, true)) {
            if (auto* beauty = dynamic_cast<FaceBeauty*>(effect)) {
                beauty->setAdjustIntensity(mFaceBeauty2.adjust);
                beauty->setComplexionIntensity(mFaceBeauty2.complexion);
                beauty->setColdWarmIntensity(mFaceBeauty2.coldWarm);
            }
        }
    }
    if ((mDirtyFlags & DirtyFaceReshape) != 0) {
        mDirtyFlags &= ~DirtyFaceReshape;
        if (!mFaceReshape.enabled) {
            AVSource* camera = mContext->source(mCameraSourceKey);
            if (camera != nullptr && camera->hasFaceLandmarkGraph()) {
                camera->removeFaceLandmarkDetection();
            }
        }
        for (RenderEffect* effect : keepEffect(kFaceReshape, mFaceReshape.enabled, true)) {
            if (auto* reshape = dynamic_cast<FaceReshape*>(effect)) {
                const FaceReshapeSettings& r = mFaceReshape;
                // Settings are scaled down here: 25 becomes 0.5 for those divided by 50 and 0.25
                // for the mouth. The nose width is divided by -50, so its sign flips and 25
                // becomes -0.5.
                reshape->updateFaceShaveStrength(static_cast<float>(r.faceShave) / 50.0f);
                reshape->updateEyeEnlargeStrength(static_cast<float>(r.eyeEnlarge) / 50.0f);
                reshape->updateChinChangeStrength(static_cast<float>(r.chinChange) / 50.0f);
                reshape->updateFaceSlimStrength(static_cast<float>(r.faceSlim) / 50.0f);
                reshape->updateMouthAdjustStrength(static_cast<float>(r.mouthAdjust) / 100.0f);
                reshape->updateNoseAdjustStrength(static_cast<float>(r.noseAdjust) / 50.0f);
                reshape->updateNoseWidthStrength(static_cast<float>(r.noseWidth) / -50.0f);
                reshape->updateForeHeadStrength(static_cast<float>(r.forehead) / 50.0f);
            }
        }
    }
    // Cleared first, so no old faces remain when reshaping is off or the camera source is gone.
    mReshapeFaces.clear();
    if (!mFaceReshape.enabled) {
        return;
    }
    AVSource* camera = mContext->source(mCameraSourceKey);
    if (camera == nullptr) {
        return;
    }
    bool read = false;
    const Vec2i size(camera->width(nullptr), camera->height(nullptr));
    for (RenderAVLayer* layer : mCameraLayers) {
        auto* reshape = dynamic_cast<FaceReshape*>(layer->getEffectByName(kFaceReshape));
        if (reshape == nullptr) {
            continue;
        }
        // Landmarks are fetched once, and only if a layer has the effect, so that the layers work
        // with the same faces in this pass.
        if (!read) {
            mReshapeFaces = camera->getCurrentFaceLandmark();
            read = true;
        }
        reshape->updateFaceData(mReshapeFaces, size, AffineT<float>());
    }
}

} // namespace Core
} // namespace NQVideoEngine
