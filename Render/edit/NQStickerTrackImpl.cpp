/*
 * Builds a sticker package into compositions and sources of the session's render manager and shows
 * the result as one track layer. setResource leaves a finished build in the pending slot;
 * preparePropertyForFrame makes it current, applies waiting replacement JSON and renders the
 * template at its sticker time. A template that follows the host is instead rendered in drawSelf,
 * on a capture of the picture beneath its box. The two slots change only under mRenderLock, which
 * is not recursive, so builds are deleted and sources switched after it is released. The
 * replacement texts have their own lock, mReplaceLock.
 */
#include "edit/NQStickerTrackImpl.h"

#include <algorithm>
#include <cmath>

#include "core/AffineT.h"
#include "core/JxSeconds.h"
#include "core/QuaternionT.h"
#include "core/Unique.h"
#include "core/Vec3T.h"
#include "core/corelog.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQErrorReport.h"
#include "edit/NQJXPackage.h"
#include "edit/NQOnScreenArea.h"
#include "edit/NQPackageEffectRender.h"
#include "edit/NQStickerTrackTime.h"
#include "gl/ColorFormat.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/passes/AEBlendPass.h"
#include "media/AVSource.h"
#include "runtime/CatchEditable.h"
#include "runtime/CatchLayerMatrix.h"
#include "runtime/CatchLayerProperty.h"
#include "runtime/CatchTextBox.h"
#include "runtime/RenderManager.h"
#include "runtime/ReplaceJsonMerge.h"
#include "runtime/ReplaceSourceManager2.h"
#include "runtime/TemplateKindLoader.h"
#include "template/Config.h"
#include "template/ConfigType.h"
#include "template/ConfigUtils.h"
#include "template/StickerData.h"
#include "tree/RenderComp.h"
#include "tree/RenderTextLayer.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// Durations in seconds at or below this, negative ones included, count as not given in
// setResource.
constexpr double kDurationEpsilon = 1e-6;

// Keeps the order of first appearance and holds each added key once, so deleteRender does not ask
// for the same removal twice.
void appendUnique(std::vector<std::string>& list, const std::vector<std::string>& more)
{
    for (const std::string& key : more) {
        if (std::find(list.begin(), list.end(), key) == list.end()) {
            list.push_back(key);
        }
    }
}

// Rotation about the z axis by degrees.
Mat4T<float> rotationZ(float degrees)
{
    // For 90 degrees this is about 1.5708 radians, so c is about 0, s is 1, and the values begin
    // 0, 1, 0, 0, -1, 0.
    const float radians = degrees * static_cast<float>(M_PI) / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float values[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return Mat4T<float>(values);
}

} // namespace

// ---- construction ----

NQStickerTrackImpl::NQStickerTrackImpl(NQCompositeImpl* composite, const NQJXResource& resource, double duration)
    : NQStickerTrackImpl(composite, resource, duration, nullptr)
{
}

NQStickerTrackImpl::NQStickerTrackImpl(
    NQCompositeImpl* composite, const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error)
    : NQRenderTrackImpl(composite, NQJXTrackTypeSticker)
{
    // Set before the resource because setResource reads the flag back through loop(). No build
    // exists yet, so nothing is written to a source here.
    setLoop(true);
    // When this fails the track still exists but has no package, so isValid() returns false; the
    // error code tells the caller why.
    setResource(resource, duration, error);
}

NQStickerTrackImpl::NQStickerTrackImpl(NQCompositeImpl* composite, NQStickerTrackImpl* other)
    : NQRenderTrackImpl(composite, other)
{
    // The copy stays where the original was rather than at the template's own place.
    const NQJXVec2 position = trackPosition();
    // Runs createRender again for the copy, so each track holds its own RenderData and deletes
    // only that. It may also move the track to the template's position, which is why the position
    // was read beforehand and is put back next.
    setResource(other->resource(), other->trackDuration(), nullptr);
    setTrackPosition(position.x, position.y);
    setLoop(true);
}

NQStickerTrackImpl::~NQStickerTrackImpl()
{
    // The layer lets go of its source first, before deleteRender takes that source out of the
    // render manager.
    if (attachedSource() != nullptr) {
        RenderAVLayer::removeSource();
    }
    RenderData* pending = nullptr;
    RenderData* current = nullptr;
    {
        // The slots are emptied under the lock and the builds deleted after it, since deleting may
        // call back into the layer, whose matrix query takes the same lock.
        std::lock_guard<std::mutex> lock(mRenderLock);
        pending = mPendingRender;
        current = mCurrentRender;
        mPendingRender = nullptr;
        mCurrentRender = nullptr;
    }
    deleteRender(pending);
    deleteRender(current);
    mPackage.reset();
    delete mCapturePass;
    mCapturePass = nullptr;
}

RenderManager* NQStickerTrackImpl::renderManager() const
{
    // Null when there is no session; callers check for it before touching compositions or sources.
    NQEditManagerInternal* session = editManager();
    return session != nullptr ? session->render() : nullptr;
}

// ---- package and render data ----

bool NQStickerTrackImpl::setResource(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error)
{
    if (!resource.isValid()) {
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return false;
    }
    const NQJXResourceType type = resource.resourceType();
    if (type != NQJXResourceTypeSticker && type != NQJXResourceTypeTemplate) {
        NQReportError(error, NQJX_INVALID_RESOURCE_TYPE);
        return false;
    }
    // The cast gives null for a package of another class, so a resource of an accepted type can
    // still end as an invalid resource here.
    auto package = std::dynamic_pointer_cast<NQStickerPackage>(NQPackage::createPackageFromResource(resource, nullptr));
    if (!package || !package->isValid()) {
        JXLogError("sticker: the resource is not a sticker package");
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return false;
    }
    // Built before mPackage or either slot is touched, so a template that cannot be built leaves
    // the present one in place.
    RenderData* data = createRender(package.get());
    if (data == nullptr) {
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return false;
    }
    RenderData* retired = nullptr;
    bool showNow = false;
    {
        std::lock_guard<std::mutex> lock(mRenderLock);
        mPackage = package;
        // A build still pending here was never taken by a frame: with two calls between frames,
        // the first build is retired and deleted below. The current build stays until
        // prepareRender replaces it.
        retired = mPendingRender;
        mPendingRender = data;
        mSwapPending = true;
        // With a current build the layer keeps its source until the swap. Only a track that shows
        // nothing yet is given the new source at once.
        showNow = mCurrentRender == nullptr;
    }
    deleteRender(retired);
    // Outside the lock: the layer may ask for its matrix, which takes it.
    if (showNow) {
        setSourceID(data->sourceKey, true);
    }
    // A duration of 0 with a template of 3 seconds gives a track of 3 seconds.
    if (duration <= kDurationEpsilon) {
        duration = data->mainComp->duration();
    }
    setDuration(duration);
    setLoop(loop());
    if (data->hasSticker) {
        Config* config = package->configObject();
        float x = 0.0f;
        float y = 0.0f;
        NQStickerPosition(data->sticker, composite()->width(), composite()->height(), x, y);
        float ax = 0.0f;
        float ay = 0.0f;
        NQStickerAnchorOffset(data->sticker.anchor, config->mainCompWidth(), config->mainCompHeight(), ax, ay);
        // The sticker position less the offset of the sticker's anchor gives the box origin, and
        // adding the track's anchor point turns that into a track position. With x 540, ax 100 and
        // anchor.x 150 the track is placed at 590.
        const Vec2T<float> anchor = trackAnchorPoint();
        setTrackPosition(x - ax + anchor.x, y - ay + anchor.y);
    }
    markTrackContentChanged();
    NQReportSuccess(error);
    return true;
}

NQStickerTrackImpl::RenderData* NQStickerTrackImpl::createRender(NQStickerPackage* package)
{
    Config* config = package != nullptr ? package->configObject() : nullptr;
    RenderManager* render = renderManager();
    // The template is loaded from the package folder into the render manager, so neither may be
    // missing.
    if (config == nullptr || !config->isValid() || config->folder().empty() || render == nullptr) {
        JXLogError("sticker template error");
        return nullptr;
    }
    LoadedTemplateKind loaded;
    // Counted before loading, so that the entries asked for afterwards are those this load added
    // and not those of earlier templates.
    const size_t unmadeBefore = render->unmadePictureCount();
    if (!NQLoadPackageTemplate(render, config, package->resourceUserData(), "sticker template error", loaded)) {
        return nullptr;
    }
    auto* data = new RenderData;
    data->unmadePictures = render->unmadePictures(unmadeBefore);
    data->mainComp = loaded.mainComp;
    // Every composition and source key is recorded, the main one too, because deleteRender removes
    // just what these lists name.
    for (const auto& entry : loaded.comps) {
        data->compKeys.push_back(entry.first);
    }
    data->sourceKeys = loaded.sourceKeys;
    data->sourceKeys.push_back(loaded.mainSourceKey);
    config->loadStickerData();
    if (StickerData* sticker = config->stickerData()) {
        data->hasSticker = true;
        data->sticker = *sticker;
        // With sticker settings the template plays on its own clock, so renderSticker draws the
        // main composition and hands the picture to this extra texture source. Without them the
        // layer shows the template's main source directly.
        const std::string key = render->createTextureSource(nullptr, ColorFormatRGBA, loaded.mainComp->compWidth(false),
            loaded.mainComp->compHeight(false), Unique::GenerateID());
        if (key.empty()) {
            JXLogError("sticker template error");
            // The compositions and sources are already registered at this point, so a plain delete
            // would leave them in the render manager.
            deleteRender(data);
            return nullptr;
        }
        data->sourceKeys.push_back(key);
        data->sourceKey = key;
    } else {
        data->sourceKey = loaded.mainSourceKey;
    }
    data->source = render->source(data->sourceKey);
    NQFinishLoadedTemplate(config, loaded);

    rapidjson::Document main;
    // The build is usable from here on. The remaining steps only decide followsHost, and a missing
    // or mistyped member leaves it false.
    if (!NQParseTemplateMain(config, main)) {
        return data;
    }
    const auto sticker = main.FindMember("sticker");
    if (sticker == main.MemberEnd() || !sticker->value.IsObject()) {
        return data;
    }
    const auto follow = sticker->value.FindMember("follow_host");
    if (follow == sticker->value.MemberEnd() || !follow->value.IsBool() || !follow->value.GetBool()) {
        return data;
    }
    const std::vector<RenderLayer*> layers = data->mainComp->layers();
    const auto source = sticker->value.FindMember("follow_source");
    if (source != sticker->value.MemberEnd() && source->value.IsString() && source->value.GetStringLength() > 0) {
        // Source keys of the template carry the config's prefix: with prefix "p_" and a
        // follow_source of "bg" the layer must show "p_bg". When no adjustment layer matches, the
        // general search below still runs.
        const std::string target = config->prefix() + source->value.GetString();
        for (RenderLayer* layer : layers) {
            auto* av = dynamic_cast<RenderAVLayer*>(layer);
            if (av != nullptr && layer->isAdjustmentLayer() && av->sourceID() == target) {
                data->followsHost = true;
                return data;
            }
        }
    }
    // Takes the first adjustment layer that has valid effects; ones without effects are passed
    // over.
    for (RenderLayer* layer : layers) {
        if (!layer->isAdjustmentLayer()) {
            continue;
        }
        if (layer->numValidEffects() == 0) {
            continue;
        }
        if (dynamic_cast<RenderAVLayer*>(layer) != nullptr) {
            data->followsHost = true;
            return data;
        }
        // Only that first layer with effects counts. If it is not an AV layer the search ends and
        // the template does not follow the host.
        break;
    }
    JXLogWarn("sticker follow_host: no adjustment layer with effects found in package");
    return data;
}

// Accepts null. Call it without mRenderLock held, since detaching the source may lead back to code
// that takes it. Without a render manager only the record itself is freed.
void NQStickerTrackImpl::deleteRender(RenderData* data)
{
    if (data == nullptr) {
        return;
    }
    if (RenderManager* render = renderManager()) {
        for (const std::string& name : data->compKeys) {
            render->removeComp(name, true);
        }
        for (const std::string& key : data->sourceKeys) {
            // The layer may still show a source of this build, so it is detached before the source
            // is removed.
            if (attachedSource() != nullptr && sourceID() == key) {
                RenderAVLayer::removeSource();
            }
            render->removeSource(key, true);
        }
    }
    delete data;
}

void NQStickerTrackImpl::prepareRender()
{
    RenderData* retired = nullptr;
    {
        std::lock_guard<std::mutex> lock(mRenderLock);
        // Worked out before the call below, which is handed the flag and both slots to change.
        const bool swapped = mSwapPending && mPendingRender != nullptr;
        retired = NQTakePendingRender(static_cast<bool>(mPackage), mSwapPending, mCurrentRender, mPendingRender);
        if (swapped) {
            // setLoop writes to the current build alone, so a flag changed while this build was
            // pending reaches its source here.
            writeLoopToSource(mCurrentRender);
        }
    }
    deleteRender(retired);
}

void NQStickerTrackImpl::writeLoopToSource(RenderData* data)
{
    if (data == nullptr || data->source == nullptr) {
        return;
    }
    // Read, changed and written back whole, so the other attributes of the source keep their
    // values.
    JxReplaceableAssetInfo info = data->source->sourceExtraAttribute();
    info.loop = loop() ? 1 : 0;
    data->source->setSourceExtraAttribute(info);
}

NQJXResource NQStickerTrackImpl::resource()
{
    return mPackage ? mPackage->outerResource() : NQJXResource();
}

void NQStickerTrackImpl::replaceWithJson(const std::string& json)
{
    NQEditChanged();
    std::lock_guard<std::mutex> lock(mReplaceLock);
    // Overwrites a text that no frame has applied yet: of two calls between frames, only the
    // second takes effect.
    mPendingReplaceJson = json;
}

std::string NQStickerTrackImpl::mergedReplaceJson()
{
    std::lock_guard<std::mutex> lock(mReplaceLock);
    return mMergedReplaceJson;
}

Config* NQStickerTrackImpl::getConfig()
{
    return mPackage ? mPackage->configObject() : nullptr;
}

RenderComp* NQStickerTrackImpl::getCurrentRender()
{
    std::lock_guard<std::mutex> lock(mRenderLock);
    // The pending build wins, so a caller that has just set a resource gets the new composition.
    // followsHost and computeStickerTime look at the current build first.
    if (mPendingRender != nullptr) {
        return mPendingRender->mainComp;
    }
    return mCurrentRender != nullptr ? mCurrentRender->mainComp : nullptr;
}

bool NQStickerTrackImpl::followsHost()
{
    std::lock_guard<std::mutex> lock(mRenderLock);
    RenderData* data = mCurrentRender != nullptr ? mCurrentRender : mPendingRender;
    return data != nullptr && data->followsHost;
}

NQJXConfigUtils* NQStickerTrackImpl::getConfigUtils()
{
    Config* config = getConfig();
    if (config == nullptr || config->configUtils() == nullptr) {
        return nullptr;
    }
    // The track owns the returned object. A pointer kept by a caller dies once a later call finds
    // that the config has another reader.
    if (!mConfigUtils || mConfigUtils->reader() != config->configUtils()) {
        mConfigUtils = std::make_unique<NQConfigUtilsImpl>(config->configUtils());
    }
    return mConfigUtils.get();
}

void NQStickerTrackImpl::getReplaceableSources(std::vector<AVSource*>& out)
{
    NQJXConfigUtils* utils = getConfigUtils();
    RenderManager* render = renderManager();
    if (utils == nullptr || render == nullptr) {
        return;
    }
    for (const NQJXTemplateAsset& asset : utils->getReplaceableAsset()) {
        // Assets without a source in the render manager are skipped, and out is appended to, not
        // cleared.
        if (AVSource* source = render->source(asset.key)) {
            out.push_back(source);
        }
    }
}

bool NQStickerTrackImpl::isValid()
{
    return mPackage && mPackage->isValid();
}

double NQStickerTrackImpl::trackSourceDuration()
{
    return mPackage ? mPackage->resourceDuration() : 0.0;
}

NQRenderTrackImpl* NQStickerTrackImpl::clone()
{
    return new NQStickerTrackImpl(composite(), this);
}

// ---- time ----

TimeUnit NQStickerTrackImpl::stickerTimeOf(RenderData* data, const TimeUnit& local)
{
    // Takes no lock itself, because computeStickerTime and generateSourceTime call it with
    // mRenderLock held. Templates without sticker settings play at the plain local time.
    if (data == nullptr || !data->hasSticker) {
        return local;
    }
    return NQComputeStickerTime(
        local, data->mainComp->frameRate(), data->mainComp->duration(), data->sticker, mEntranceEnabled);
}

TimeUnit NQStickerTrackImpl::computeStickerTime(const TimeUnit& local)
{
    std::lock_guard<std::mutex> lock(mRenderLock);
    return stickerTimeOf(mCurrentRender != nullptr ? mCurrentRender : mPendingRender, local);
}

void NQStickerTrackImpl::setLoop(bool loop)
{
    NQEditChanged();
    NQRenderTrackImpl::setLoop(loop);
    writeLoopToSource(mCurrentRender);
}

// ---- frames ----

void NQStickerTrackImpl::applyPendingReplace()
{
    std::string pending;
    {
        std::lock_guard<std::mutex> lock(mReplaceLock);
        // Copied so that the replacement itself runs without the lock and does not hold up a
        // thread calling replaceWithJson.
        pending = mPendingReplaceJson;
    }
    // Without a current build the text stays pending and is tried again at the next frame.
    if (pending.empty() || mCurrentRender == nullptr) {
        return;
    }
    ReplaceSourceManager2 replacer(mCurrentRender->mainComp, mCurrentRender->sourceKeys, getConfig(), nullptr);
    replacer.replace(pending);
    // New sources and compositions join the build's lists, so they are removed together with it.
    appendUnique(mCurrentRender->sourceKeys, replacer.getNewSources());
    appendUnique(mCurrentRender->compKeys, replacer.getNewComps());
    std::lock_guard<std::mutex> lock(mReplaceLock);
    mMergedReplaceJson = ReplaceJsonMerge::Merge(mMergedReplaceJson, pending);
    // Another text may have been set during the replacement. If A was applied and B is now
    // waiting, B stays for the next frame.
    if (mPendingReplaceJson == pending) {
        mPendingReplaceJson.clear();
    }
}

void NQStickerTrackImpl::renderSticker(const TimeUnit& t)
{
    RenderData* data = mCurrentRender;
    if (data == nullptr || !data->hasSticker || data->source == nullptr) {
        return;
    }
    // The frame time is the parent's, so it goes through the track's local time before the sticker
    // settings are applied.
    const TimeUnit time = stickerTimeOf(data, parentTimeToLocalTime(t));
    data->mainComp->setCurrentCompTime(time);
    data->mainComp->draw(nullptr, time);
    // Taken after the draw, which produces the picture for this time.
    data->source->setMainTexture(data->mainComp->getOutputTexture());
}

void NQStickerTrackImpl::preparePropertyForFrame(const TimeUnit& t)
{
    // The swap comes first so that the steps below work on the new build, and replacements come
    // before rendering so that they show in this same frame.
    prepareRender();
    if (mCurrentRender != nullptr) {
        mCurrentRender->mainComp->setCurrentOwner(this);
    }
    applyPendingReplace();
    // A follow-host sticker is rendered in its draw, over what lies beneath it.
    if (mCurrentRender != nullptr && !mCurrentRender->followsHost) {
        renderSticker(t);
    }
    if (mCurrentRender != nullptr) {
        // A swap or replacement leaves the layer on an old key, so the source is set again before
        // the base classes prepare it.
        setSourceID(mCurrentRender->sourceKey, true);
    }
    RenderAVLayer::prepareForFrame(t);
    NQRenderTrackImpl::preparePropertyForFrame(t);
}

bool NQStickerTrackImpl::updatesSourceOnPrepare() const
{
    const RenderData* data = mCurrentRender != nullptr ? mCurrentRender : mPendingRender;
    // The picture of a follow-host template is not ready until drawFollowingHost has run, so its
    // source is not updated during preparation.
    return data == nullptr || !data->followsHost;
}

AVSource* NQStickerTrackImpl::layerOriginSource()
{
    return mCurrentRender != nullptr ? mCurrentRender->source : nullptr;
}

void NQStickerTrackImpl::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visited)
{
    {
        // Held for the whole walk: a build leaves its slot under this lock before it is deleted,
        // so data stays alive until the times are collected. The pending build is preferred, as it
        // is what the next frame will show.
        std::lock_guard<std::mutex> lock(mRenderLock);
        RenderData* data = mPendingRender != nullptr ? mPendingRender : mCurrentRender;
        if (data != nullptr && data->hasSticker) {
            data->mainComp->generateSourceTime(stickerTimeOf(data, parentTimeToLocalTime(time)), sourceTimes);
        } else if (data != nullptr && data->source != nullptr) {
            data->source->generateSourceTime(this, parentTimeToSourceTime(time), sourceTimes);
        }
    }
    NQRenderTrackImpl::generateSourceTime(time, sourceTimes, visited);
}

void NQStickerTrackImpl::unprepare()
{
    // Both builds release what they loaded but stay in their slots, so a later frame can prepare
    // them again.
    for (RenderData* data : {mCurrentRender, mPendingRender}) {
        if (data == nullptr) {
            continue;
        }
        if (data->source != nullptr) {
            data->source->unload(this);
            // These sources got their texture from a draw in this class, so it is dropped here as
            // well.
            if (data->hasSticker) {
                data->source->setMainTexture(nullptr);
            }
        }
        data->mainComp->unprepare();
    }
    // Made again on demand by the next follow-host draw.
    delete mCapturePass;
    mCapturePass = nullptr;
    mCaptureDestination.reset();
    NQRenderTrackImpl::unprepare();
}

// ---- follow-host drawing ----

Mat4T<float> NQStickerTrackImpl::getCurrentWorldAETransformWithLocal()
{
    bool follows = false;
    {
        std::lock_guard<std::mutex> lock(mRenderLock);
        RenderData* data = mCurrentRender != nullptr ? mCurrentRender : mPendingRender;
        follows = data != nullptr && data->followsHost;
    }
    if (!follows) {
        return RenderLayer::getCurrentWorldAETransformWithLocal();
    }
    // Set only while drawFollowingHost draws the finished picture, which already covers just the
    // visible part of the box.
    if (mWorldOverrideActive) {
        return mWorldOverride;
    }
    const Mat4T<float> m = RenderLayer::getCurrentWorldAETransformWithLocal();
    const float rotation = trackRotation();
    if (std::fabs(rotation) <= 0.001f) {
        return m;
    }
    // Turns the box back about the anchor's place in the world, so it stays upright while the
    // anchor does not move. With a track rotation of 30 degrees, m turns the box by 30 and this
    // adds -30 about p.
    const Vec2T<float> anchor = trackAnchorPoint();
    const Vec3T<float> p = m.transformPoint(Vec3T<float>(anchor.x, anchor.y, 0.0f));
    return Mat4T<float>::translation(p.x, p.y, p.z) * rotationZ(-rotation) * Mat4T<float>::translation(-p.x, -p.y, -p.z)
        * m;
}

bool NQStickerTrackImpl::drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& t)
{
    RenderData* data = nullptr;
    {
        std::lock_guard<std::mutex> lock(mRenderLock);
        data = mCurrentRender != nullptr ? mCurrentRender : mPendingRender;
    }
    // The ordinary draw also serves as the fallback when drawFollowingHost returns false.
    if (data == nullptr || !data->followsHost || !texture || !drawFollowingHost(data, texture, t)) {
        return RenderAVLayer::drawSelf(texture, t);
    }
    return true;
}

bool NQStickerTrackImpl::drawFollowingHost(
    RenderData* data, const std::shared_ptr<GLTexture>& texture, const TimeUnit& t)
{
    RenderComp* parent = parentComp();
    RenderComp* real = parent != nullptr ? parent->realRenderComp() : nullptr;
    RenderComp* comp = data->mainComp;
    const float w = static_cast<float>(RenderLayer::width(false));
    const float h = static_cast<float>(RenderLayer::height(false));
    if (real == nullptr || comp == nullptr || w <= 0.0f || h <= 0.0f) {
        return false;
    }
    const float compW = static_cast<float>(real->compWidth(false));
    const float compH = static_cast<float>(real->compHeight(false));
    // origin and size describe the whole box in composite units, lo and extent the part of it to
    // be drawn. The override is off here, so the matrix is the track's real one.
    const NQOnScreenArea area = NQOnScreenAreaOf(getCurrentWorldAETransformWithLocal(), w, h, compW, compH);
    const Vec2T<float>& size = area.size;
    const Vec2T<float>& origin = area.origin;
    const Vec2T<float>& lo = area.lo;
    const Vec2T<float>& extent = area.extent;
    if (!area.onScreen()) {
        // Entirely off-screen: nothing to draw.
        return true;
    }

    TimeUnit time;
    const double fps = comp->frameRate();
    if (data->hasSticker) {
        time = stickerTimeOf(data, parentTimeToLocalTime(t));
    } else {
        double seconds = parentTimeToSourceTime(t).seconds();
        AVSource* source = data->source;
        if (source != nullptr && source->frameRate() > 0.0 && fps > 0.0) {
            // Keeps the frame number when the rates differ: 2 seconds at a source rate of 30 is
            // frame 60, which a 25 fps composition reaches at 2.4 seconds.
            seconds *= source->frameRate() / fps;
        }
        const double duration = comp->duration();
        if (source != nullptr && source->sourceExtraAttribute().loop != 0 && duration > 0.0) {
            // With a duration of 2 seconds, second 5 plays as second 1.
            seconds = JxSecondsMod(seconds, duration, true);
        }
        time = TimeUnit(seconds, fps);
    }

    // Set before the capture size is read from compWidth(true) and compHeight(true) below.
    comp->setResolutionRation(area.ratio);
    comp->setCurrentOwner(this);

    const int cw = comp->compWidth(true);
    const int ch = comp->compHeight(true);
    std::shared_ptr<GLFrameBufferManager> framebuffers = frameBufferManager();
    if (size.x > 1e-4f && size.y > 1e-4f && cw > 0 && ch > 0 && framebuffers) {
        if (mCapturePass == nullptr) {
            mCapturePass = new AEBlendPass(this);
        }
        const float tw = static_cast<float>(std::max(1, texture->width));
        const float th = static_cast<float>(std::max(1, texture->height));
        mCapturePass->setSourceTextureSize(texture->width, texture->height);
        mCapturePass->setViewSize(cw, ch);
        // Maps texture pixels to composite units, then the box to the capture. With compW 1080, tw
        // 540, origin.x 200, and size.x and cw both 400, texture pixel 150 is at 300 in the
        // composite and lands on 100 in the capture.
        mCapturePass->setTransForm(AffineT<float>(compW / tw * cw / size.x, 0.0f, -origin.x * cw / size.x, 0.0f,
            compH / th * ch / size.y, -origin.y * ch / size.y));
        std::shared_ptr<GLTexture> captured = generateTexture(cw, ch);
        if (captured) {
            // The destination is kept while the size stays the same and just given the new
            // texture; another size needs a new one.
            if (!mCaptureDestination || mCaptureDestination->width() != captured->width
                || mCaptureDestination->height() != captured->height) {
                mCaptureDestination = std::make_shared<GLRenderDestination>(captured);
            } else {
                mCaptureDestination->setTexture(captured);
            }
            // Each push needs its pop, or later draws would land in the capture.
            framebuffers->pushDestination(mCaptureDestination);
            mCapturePass->draw(texture, t);
            framebuffers->popDestination();
            // The composition starts from the captured picture, which gives its adjustment layer
            // the host's content to work on.
            comp->setInitialContentTexture(captured);
        }
    }

    // Scales from composite units to the template's own. A composition 500 wide in a box 250 wide
    // gives kx 2, so with origin.x -50 and lo.x 0 the window starts at 100. The lower bound
    // prevents a division by zero.
    const float kx = static_cast<float>(comp->compWidth(false)) / std::max(size.x, 1e-4f);
    const float ky = static_cast<float>(comp->compHeight(false)) / std::max(size.y, 1e-4f);
    comp->setRenderWindowOverride(
        Vec2T<float>((lo.x - origin.x) * kx, (lo.y - origin.y) * ky), Vec2T<float>(extent.x * kx, extent.y * ky));
    comp->setCurrentCompTime(time);
    comp->draw(nullptr, time);
    // The window belongs to this draw alone; left in place it would crop later draws of the
    // composition.
    comp->clearRenderWindowOverride();
    AVSource* target = getTextureSource();
    if (target == nullptr) {
        return false;
    }
    target->setMainTexture(comp->getOutputTexture());
    // The layer must show the texture source just filled, or the ordinary draw below would use the
    // template's source.
    if (attachedSource() != target) {
        setSourceID(target->key(), true);
    }

    // Puts the centre of the layer on the centre of the visible part and scales it to fit. With w
    // 400, lo.x 0 and extent.x 200, the layer's edges 0 and 400 land on 0 and 200.
    mWorldOverride.compose(Vec3T<float>(w / 2, h / 2, 0), Vec3T<float>(lo.x + extent.x / 2, lo.y + extent.y / 2, 0),
        QuaternionT<float>(), Vec3T<float>(extent.x / w, extent.y / h, 1));
    // On for this one call, so that other matrix queries, the next area computation among them,
    // see the track's own transform.
    mWorldOverrideActive = true;
    RenderAVLayer::drawSelf(texture, t);
    mWorldOverrideActive = false;
    return true;
}

// ---- editable-layer queries ----

void NQStickerTrackImpl::getCurrentAVLayerPropertyFromTrack(std::vector<CatchLayerProperty>& out)
{
    RenderManager* render = renderManager();
    if (mCurrentRender == nullptr || render == nullptr) {
        return;
    }
    render->catchEditable()->getCurrentAVLayerProperty(mCurrentRender->mainComp, out);
}

void NQStickerTrackImpl::hitPointAVLayerFromTrack(float x, float y, std::vector<CatchLayerProperty>& out)
{
    RenderManager* render = renderManager();
    if (mCurrentRender == nullptr || render == nullptr) {
        return;
    }
    CatchEditable* editable = render->catchEditable();
    std::vector<std::vector<RenderAVLayer*>> chains;
    editable->findLayerTree(this, chains, true);
    const Vec2T<float> point(x, y);
    for (std::vector<RenderAVLayer*>& chain : chains) {
        std::vector<Vec2T<float>> corners;
        float depth = 0.0f;
        // A cheap test of the track's own box first; its layers are searched only when the point
        // lies inside.
        if (!isPointInLayerTightBoundingBox(chain, corners, render->currentLocalTime(), point, depth, false)) {
            continue;
        }
        std::vector<RenderAVLayer*> extended = chain;
        extended.push_back(this);
        std::vector<RenderAVLayer*> hits;
        std::vector<std::vector<Vec2T<float>>> polygons;
        std::vector<float> depths;
        std::vector<std::vector<RenderAVLayer*>> hitChains;
        mCurrentRender->mainComp->hitPoint(extended, x, y, hits, polygons, depths, hitChains);
        for (size_t i = 0; i < hits.size(); ++i) {
            // Adjustment layers are not reported as hits.
            if (hits[i] == nullptr || hits[i]->isAdjustmentLayer()) {
                continue;
            }
            // The result lists are read by the index of the hit. Where one is shorter, the hit is
            // still reported, with no corners, depth 0 or an empty path.
            const std::vector<Vec2T<float>> hitCorners
                = i < polygons.size() ? polygons[i] : std::vector<Vec2T<float>>();
            const float hitDepth = i < depths.size() ? depths[i] : 0.0f;
            const std::string parentPath
                = i < hitChains.size() ? CatchLayerProperty::CatchLayerParentPath(hitChains[i]) : std::string();
            out.emplace_back(hits[i], hitCorners, hitDepth, parentPath);
        }
    }
}

RenderAVLayer* NQStickerTrackImpl::parseLayerPath(
    const std::string& key, const std::string& path, std::vector<RenderAVLayer*>& chain)
{
    RenderManager* render = renderManager();
    if (render == nullptr) {
        return nullptr;
    }
    CatchEditable* editable = render->catchEditable();
    NQJXConfigUtils* utils = getConfigUtils();
    std::string prefix;
    size_t from = 0;
    // The path "a||b" gives "a" from 0, then "b" from 3, and from becomes 6, past the length of 4,
    // which ends the loop. Empty parts and keys that name no layer are skipped.
    while (from <= path.size()) {
        size_t to = path.find("||", from);
        if (to == std::string::npos) {
            to = path.size();
        }
        const std::string part = path.substr(from, to - from);
        if (!part.empty()) {
            if (RenderAVLayer* layer = editable->getLayerWithKey(prefix, part)) {
                // Keys after this track name layers inside its template, whose keys carry the
                // package prefix, so the lookups from here on use it. The order of the path
                // therefore matters.
                if (layer == this && utils != nullptr) {
                    prefix = utils->getPrefix();
                }
                chain.push_back(layer);
            }
        }
        from = to + 2;
    }
    // Looked up with the prefix the path ended on, so a layer of the template is found only when
    // the path passes through this track.
    return editable->getLayerWithKey(prefix, key);
}

bool NQStickerTrackImpl::getLayerMatrices(
    const std::string& key, const std::string& path, std::vector<CatchLayerMatrix>& out, RectT<float>& rect)
{
    std::vector<RenderAVLayer*> chain;
    RenderAVLayer* layer = parseLayerPath(key, path, chain);
    RenderManager* render = renderManager();
    if (layer == nullptr || render == nullptr) {
        return false;
    }
    return render->catchEditable()->getLayerMatrices(layer, chain, out, rect);
}

bool NQStickerTrackImpl::getTextLayerFinalBox(const std::string& key, const std::string& path,
    std::vector<CatchTextBox>& out, bool& isHorizontal, bool& trimEnd, float& fontSize)
{
    std::vector<RenderAVLayer*> chain;
    // The cast gives null both for a key that names no layer and for a layer that holds no text.
    auto* text = dynamic_cast<RenderTextLayer*>(parseLayerPath(key, path, chain));
    RenderManager* render = renderManager();
    if (text == nullptr || render == nullptr) {
        return false;
    }
    render->catchEditable()->getTextLayerFinalBox(text->provider(), chain, out, isHorizontal, trimEnd, fontSize);
    return true;
}

} // namespace NQEdit
