/*
 * Shows a video, image, texture or nested composite as a layer, with crop, mask, speed, freeze
 * and, for video files, sound. setResource builds the package, engine source and audio track;
 * constructors and replaceMediaResource go through it. Setters mostly store values or raise flags,
 * and preparePropertyForFrame applies them for each frame in a fixed order: speed curve, media
 * source, crop, mask, final source. Changes of span or speed are checked with admitPlace before
 * they are carried out, and updateAudio then brings the sound into line. Mask shape and transform
 * are guarded by mMaskLock, with atomic flags telling the render side what changed.
 */
#include "edit/NQMediaTrackImpl.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "core/JxSeconds.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "core/geometry/Path.h"
#include "edit/NQAudioManager.h"
#include "edit/NQAudioTrack.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQErrorReport.h"
#include "edit/NQGenericEffectManager.h"
#include "edit/NQJXPackage.h"
#include "edit/NQJXResourceImpl.h"
#include "edit/NQUtilTools.h"
#include "effects/face/FaceBeauty.h"
#include "effects/face/FaceReshape.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/passes/AEBlendPass.h"
#include "media/AVSource.h"
#include "media/AudioResource.h"
#include "media/FaceLandmarkKeyFrame.h"
#include "media/FileResource.h"
#include "media/TimeRemapper.h"
#include "media/VideoResource.h"
#include "properties/KeyframeData.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "runtime/RenderManager.h"
#include "shapes/PLShape.h"
#include "tree/MaskGroup.h"
#include "tree/MaskPath.h"
#include "tree/RenderComp.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

const int kCurveSamples = 200;
const double kStillImageSeconds = 3.0;

bool nearlyEqual(float a, float b)
{
    // The tolerance is absolute: 0.9999995 still counts as 1, but from 16 upwards neighbouring
    // floats lie further apart than this, so there it amounts to exact equality.
    return std::fabs(a - b) <= 1e-6f;
}

// Whether `shown` is `target` or shows it through media tracks of the composites it shows; a chain deeper than
// any real edit counts as a cycle.
bool showsComposite(NQCompositeImpl* shown, NQCompositeImpl* target, int depth)
{
    if (shown == nullptr || target == nullptr) {
        return false;
    }
    if (shown == target) {
        return true;
    }
    // Answering true makes setResource refuse the media. It also ends the recursion when the
    // composites already form a loop that does not contain the target.
    if (depth > 64) {
        return true;
    }
    for (const auto& entry : shown->tracks()) {
        auto* media = dynamic_cast<NQMediaTrackImpl*>(entry.second);
        if (media != nullptr && showsComposite(media->nestedComposite(), target, depth + 1)) {
            return true;
        }
    }
    return false;
}

int fileTypeOf(Resource* resource)
{
    // Textures and composites have no file type and give -1, which isStaticImage tests for.
    if (resource == nullptr || resource->type != AVSourceTypeFile) {
        return -1;
    }
    return static_cast<int>(static_cast<FileResource*>(resource)->fileType);
}

} // namespace

NQMediaTrackImpl::NQMediaTrackImpl(NQCompositeImpl* composite, const NQJXResource& resource, double duration)
    : NQRenderTrackImpl(composite, NQJXTrackTypeMedia)
{
    // A refusal goes unreported here: the track then exists without a package, and isValid()
    // returns false.
    setResource(resource, duration, nullptr);
}

NQMediaTrackImpl::NQMediaTrackImpl(
    NQCompositeImpl* composite, const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error)
    : NQRenderTrackImpl(composite, NQJXTrackTypeMedia)
{
    // The object is constructed even when the media is refused, so the caller has to look at the
    // error code.
    setResource(resource, duration, error);
}

NQMediaTrackImpl::NQMediaTrackImpl(NQCompositeImpl* composite, NQMediaTrackImpl* other)
    : NQRenderTrackImpl(composite, other)
{
    // At speed 1 the track spans the other's source span; the speed then gives it the other's length.
    setResource(other->resource(), other->trackDurationBeforeSpeed(), nullptr);
    if (other->mMediaAudio && mMediaAudio) {
        other->mMediaAudio->copyToAnother(mMediaAudio.get());
    }
    // The offset is written twice. Here it is the one for speed 1, because the speed step divides
    // it: 4 s at speed 2 becomes 2 s. A speed curve also adds this offset to its source times.
    setOffsetTime(other->trackOffsetTimeBeforeSpeed());
    if (other->hasSpeedCurve()) {
        setSpeedByCurve(*other->mSpeedCurve, other->mSpeedCurveRatio);
    } else {
        setSpeed(other->speed());
    }
    // The other's own values replace the results of the speed step, which come from divisions and
    // may differ in the last digits.
    setOffsetTime(other->trackOffsetTime());
    setDuration(other->trackDuration());
    moveToTime(other->trackDisplayTime());
    setBackgroundEnable(other->mBackgroundEnabled);
    setBackgroundBlurAmount(other->mBackgroundBlurAmount);
    if (other->mReverse) {
        setPlayback(true);
    }
    // Freezing comes after speed, offset and start time, since holdFreezeFrame maps the freeze
    // point through them.
    if (other->freezeTime() >= 0) {
        setFreezeTime(other->freezeTime());
    }
    setLoop(other->loop());
    if (other->hasCrop()) {
        mCropWidth = other->mCropWidth;
        mCropHeight = other->mCropHeight;
        // With the previous size equal to the current one, the first crop() sees no change of
        // size.
        mPrevCropWidth = mCropWidth;
        mPrevCropHeight = mCropHeight;
        std::copy(std::begin(other->mCropTransform), std::end(other->mCropTransform), std::begin(mCropTransform));
    }
    {
        // The other's lock covers reading its shape, the copy's own lock covers storing the
        // duplicate. The shape is copied, so the two tracks can be edited independently.
        std::lock_guard<std::mutex> lock(other->mMaskLock);
        if (other->mMaskShape) {
            std::lock_guard<std::mutex> own(mMaskLock);
            mMaskShape.reset(new NQJXShape(*other->mMaskShape));
            mHasMaskShape.store(true);
            mMaskChanges.fetch_or(kMaskShapeChanged);
        }
    }
    // Inverse and transform are passed on only together with a shape; the enabled state and the
    // feather are copied in either case.
    if (hasMask()) {
        setMaskShapeInverse(other->mMaskInverse);
        setMaskTransform(other->mMaskTransform);
    }
    mMaskEnabled = other->mMaskEnabled;
    setMaskFeather(other->mMaskFeather);
}

NQMediaTrackImpl::~NQMediaTrackImpl()
{
    removeMediaSource();
    // The returned pointer is dropped at once, which deletes the wrapper and its audio track after
    // the manager has let go of the track.
    releaseMediaAudio();
    {
        std::lock_guard<std::mutex> lock(mMaskLock);
        mMaskShape.reset();
        mHasMaskShape.store(false);
    }
    mCropWidth = 0;
    mCropHeight = 0;
    std::fill(std::begin(mCropTransform), std::end(mCropTransform), 0.0f);
    mCropTransform[0] = 1.0f;
    mCropTransform[4] = 1.0f;
    // With the pass already gone, dropCrop skips markTrackContentChanged, which would otherwise
    // run on an object that is being torn down.
    delete mCropPass;
    mCropPass = nullptr;
    dropCrop();
    // The package holds the resource the media source was made from, so it goes after that source.
    mPackage.reset();
}

bool NQMediaTrackImpl::readsBelowOnlyInComposite() const
{
    // The type must match exactly: an object of a derived class gets false here whatever its
    // collapse state.
    return typeid(*this) == typeid(NQMediaTrackImpl) && !isCollapse();
}

void NQMediaTrackImpl::removeMediaSource()
{
    if (mMediaSource == nullptr) {
        return;
    }
    // While a crop is shown the layer is attached to the crop source instead, and there is nothing
    // to detach here.
    if (attachedSource() == mMediaSource) {
        RenderAVLayer::removeSource();
    }
    NQEditManagerInternal* session = editManager();
    RenderManager* render = session != nullptr ? session->render() : nullptr;
    if (render != nullptr) {
        render->removeSource(mMediaSourceKey, true);
    }
    // Pointer and key are cleared together, even without a render manager, so that later calls see
    // a track without a source.
    mMediaSource = nullptr;
    mMediaSourceKey.clear();
}

NQCompositeImpl* NQMediaTrackImpl::nestedComposite() const
{
    // Looked up by uuid: the package's pointer outlives a composite the session has deleted.
    if (mNestedUuid.empty() || dynamic_cast<NQCompositePackage*>(mPackage.get()) == nullptr) {
        return nullptr;
    }
    NQEditManagerInternal* session = editManager();
    if (session == nullptr) {
        return nullptr;
    }
    // The session can itself be the nested composite, provided it has a render comp; otherwise the
    // uuid is looked up among its composites. Null means that no such composite exists any more.
    if (session->renderComp() != nullptr && session->uuid() == mNestedUuid) {
        return session;
    }
    return dynamic_cast<NQCompositeImpl*>(session->composite(mNestedUuid));
}

NQCompositeImpl::ShownPlace NQMediaTrackImpl::shownPlace()
{
    // The base supplies the span on the timeline. Added are the composite shown, the point in it
    // where showing starts, and the rate at which its time runs. Setters change this copy to
    // describe what they are about to do and pass it to admitPlace.
    NQCompositeImpl::ShownPlace place = NQRenderTrackImpl::shownPlace();
    place.shows = nestedComposite();
    place.shownStart = trackOffsetTimeBeforeSpeed();
    place.rate = shownRate(mSpeed, mSpeedCurve != nullptr);
    return place;
}

double NQMediaTrackImpl::shownRate(double speed, bool curve)
{
    // Zero stands for a clip whose time does not run forward at one constant rate: a curve, a
    // loop, reverse play or a freeze. A plain clip at speed 2 gives 2. Speed and curve are
    // parameters so that a planned change can be judged before it is made.
    return curve || loop() || mReverse || hasFreeze() ? 0.0 : speed;
}

// ---- resource ----

NQJX_ERROR_CODE NQMediaTrackImpl::invalidResourceCode(const NQJXResource& resource)
{
    // A path that is valid as audio but was passed as media gets the type error, which tells that
    // case apart from a missing or unreadable file.
    if (resource.resourceType() == NQJXResourceTypeMedia && !resource.resourcePath().empty()
        && NQJXResource(NQJXResourceTypeAudio, resource.resourcePath()).isValid()) {
        return NQJX_INVALID_RESOURCE_TYPE;
    }
    return NQJX_INVALID_RESOURCE;
}

// Replaces the media in two phases. Until admitPlace has agreed, nothing of the track is changed,
// so a refusal leaves the old media in place. After that the old source and sound are gone, and if
// no engine source can be made the track is left without media.
bool NQMediaTrackImpl::setResource(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error)
{
    if (!resource.isValid()) {
        NQReportError(error, invalidResourceCode(resource));
        return false;
    }
    NQEditManagerInternal* session = editManager();
    RenderManager* render = session != nullptr ? session->render() : nullptr;
    std::shared_ptr<NQPackage> package = NQPackage::createPackageFromResource(resource, session);
    if (!package || package->resource() == nullptr || !package->resource()->isValid() || render == nullptr) {
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return false;
    }
    Resource* engine = package->resource();
    const int fileType = fileTypeOf(engine);
    // The accepted file types are a range of the enum, so a type added between its two ends would
    // be accepted here as well.
    const bool file
        = engine->type == AVSourceTypeFile && fileType >= AVFileTypeVideo && fileType <= AVFileTypeVideoSequence;
    const bool composite = engine->type == AVSourceTypeEditComposite;
    if (!file && !composite && engine->type != AVSourceTypeTexture) {
        NQReportError(error, NQJX_INVALID_RESOURCE_TYPE);
        return false;
    }
    NQCompositeImpl* nested = nullptr;
    if (composite) {
        auto* compositePackage = dynamic_cast<NQCompositePackage*>(package.get());
        nested = compositePackage != nullptr ? compositePackage->composite() : nullptr;
        // A composite shown inside itself, directly or through others, would be drawn without end.
        if (nested == nullptr || nested->renderComp() == nullptr || showsComposite(nested, this->composite(), 0)) {
            JXLogError("a composite cannot be shown inside itself");
            NQReportError(error, NQJX_INVALID_RESOURCE_TYPE);
            return false;
        }
    }
    // A zero duration asks for the media's full length: a 10 s video at average speed 2 gets 5 s
    // on the timeline. Media without a length, such as a still image, gets 3 s.
    if (JxSecondsIsZero(duration, true)) {
        const double own = NQPackage::resourceDuration(engine);
        duration = own > 0 ? own / averageSpeed() : kStillImageSeconds;
    }
    // The new pictures for the new span, with those of the tracks shown beside it.
    const int64_t bytes = NQCompositeImpl::PictureBytes(package->outerResource());
    NQCompositeImpl::ShownPlace place = shownPlace();
    place.end = place.start + duration;
    place.bytes = bytes;
    place.shows = nested;
    // The offset is reset to zero further down, so a nested composite is judged from its
    // beginning.
    place.shownStart = 0.0;
    if (!admitPlace(place, "media resource")) {
        NQReportError(error, NQJX_ERROR);
        return false;
    }

    // Read before the old source goes, because the crop is refitted at the end only if the size
    // has changed.
    int oldWidth = 0;
    int oldHeight = 0;
    if (mMediaSource != nullptr) {
        oldWidth = mMediaSource->width(nullptr);
        oldHeight = mMediaSource->height(nullptr);
        // A copy for the task, since mMediaSourceKey is cleared before the task runs.
        const std::string key = mMediaSourceKey;
        if (attachedSource() == mMediaSource) {
            RenderAVLayer::removeSource();
        }
        // The render thread may still draw the old source this frame: it goes at the start of the next draw.
        session->addContextSafeTask([session, key] {
            // Asked for again when the task runs, as the render manager may be gone by then.
            if (RenderManager* manager = session->render()) {
                manager->removeSource(key, true);
            }
        });
        mMediaSource = nullptr;
        mMediaSourceKey.clear();
    }
    // Kept aside so that its settings pass to the sound of the new media.
    std::unique_ptr<NQMediaAudio> previousAudio = releaseMediaAudio();

    // Must be set before createMediaAudio, which reads resource(), and before nestedComposite()
    // can find the new composite.
    mPackage = package;
    mNestedUuid = nested != nullptr ? nested->uuid() : std::string();
    // A nested composite is shown through its render comp, other media through the engine
    // resource. The old source can stay registered until its queued task runs; the newly generated
    // id keeps the two apart.
    const std::string key = composite ? render->createCompSource(nested->renderComp(), Unique::GenerateID(), "")
                                      : render->createSourceWithResource(engine, Unique::GenerateID());
    AVSource* source = key.empty() ? nullptr : render->source(key);
    if (source == nullptr) {
        JXLogError("no engine source could be made for the media");
        mPackage.reset();
        mNestedUuid.clear();
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return false;
    }
    if (package->useCustomSize()) {
        source->setSize(Vec2i(package->width(), package->height()));
    }
    mMediaSource = source;
    mMediaSourceKey = key;
    // Loop and direction are kept on the engine source, so a new source has to be given both
    // again.
    writeLoopToSource();
    if (mReverse) {
        source->setPlayback(true);
    }
    // The plain source is attached for now. If there is a crop, the next preparePropertyForFrame
    // puts the cropped picture in its place.
    setAVSource(source);
    // The audio track starts with the duration this track still has; updateAudio below gives it
    // the new one.
    mMediaAudio = createMediaAudio(engine);

    mShownBytes = bytes;
    // Read before offset and duration are rewritten, so that moveToTime can put the clip back at
    // the same place on the timeline.
    const double displayTime = trackDisplayTime();
    {
        // The finished span was checked by admitPlace above. The guard covers the single steps,
        // whose in-between spans were not checked.
        const SpanSteps admitted(this);
        setOffsetTime(0.0);
        setDuration(duration);
        moveToTime(displayTime);
    }
    if (mMediaAudio) {
        mMediaAudio->audioTrack()->addToGroup(groupId());
        if (previousAudio) {
            previousAudio->copyToAnother(mMediaAudio.get());
        }
        updateAudio();
    }
    // The old audio track had to live until its settings were copied; here it is deleted.
    previousAudio.reset();

    const int newWidth = source->width(nullptr);
    const int newHeight = source->height(nullptr);
    // Only a crop of a set size is refitted: without one the crop output follows the source (a flip alone).
    const bool sized = mCropWidth > 0 || mCropHeight > 0;
    if (sized && hasCrop() && (newWidth != oldWidth || newHeight != oldHeight) && newWidth > 0 && newHeight > 0) {
        const float cw = static_cast<float>(mCropWidth > 0 ? mCropWidth : newWidth);
        const float ch = static_cast<float>(mCropHeight > 0 ? mCropHeight : newHeight);
        // The larger ratio makes the new picture fill the crop area, and the shifts centre it. A
        // 1920x1080 source in a 1080x1080 crop gives s = max(1, 0.5625) = 1, a shift of (1080 -
        // 1920) / 2 = -420 in x and 0 in y. The earlier crop transform is replaced.
        const float s = std::max(ch / static_cast<float>(newHeight), cw / static_cast<float>(newWidth));
        const float fitted[6] = {s, 0.0f, (cw - static_cast<float>(newWidth) * s) * 0.5f, 0.0f, s,
            (ch - static_cast<float>(newHeight) * s) * 0.5f};
        std::copy(std::begin(fitted), std::end(fitted), std::begin(mCropTransform));
    }
    // Comes after source and crop are settled, because mask and anchor point depend on the content
    // size.
    markTrackContentChanged();
    NQReportSuccess(error);
    return true;
}

bool NQMediaTrackImpl::replaceMediaResource(const NQJXResource& resource, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    // Media without a length of its own (a still image, a texture) keeps the track's length.
    const double own = resource.duration();
    // A replacement may shorten the track but does not lengthen it: on an 8 s track a 12 s video
    // at average speed 2 gives min(8, 6) = 6 s.
    const double duration = own > 0 ? std::min(trackDuration(), own / averageSpeed()) : trackDuration();
    return setResource(resource, duration, error);
}

bool NQMediaTrackImpl::replaceMediaResource(const NQJXResource& resource)
{
    NQEditChanged();
    return replaceMediaResource(resource, nullptr);
}

NQJXResource NQMediaTrackImpl::resource()
{
    return mPackage ? mPackage->outerResource() : NQJXResource();
}

bool NQMediaTrackImpl::isValid()
{
    if (!mPackage || !mPackage->isValid()) {
        return false;
    }
    // A valid package is not enough for a nested composite: the session may have deleted the
    // composite, and then the lookup gives null.
    return dynamic_cast<NQCompositePackage*>(mPackage.get()) == nullptr || nestedComposite() != nullptr;
}

double NQMediaTrackImpl::trackSourceDuration()
{
    return mPackage ? NQPackage::resourceDuration(mPackage->resource()) : 0.0;
}

bool NQMediaTrackImpl::isStaticImage()
{
    // Textures and nested composites have no file type and are therefore not reported as static
    // images, even if their picture never moves.
    const int type = mPackage ? fileTypeOf(mPackage->resource()) : -1;
    if (type < 0) {
        return false;
    }
    return type != AVFileTypeVideo && type != AVFileTypeImageSequence && type != AVFileTypeGIF
        && type != AVFileTypeVideoSequence;
}

void NQMediaTrackImpl::updateFaceData(const std::string& path)
{
    NQEditChanged();
    if (!mPackage || mPackage->resource() == nullptr) {
        return;
    }
    mPackage->resource()->faceData = path;
    // The work is left to the next preparePropertyForFrame, which drops the running face detection
    // and sets it up again if an effect still needs it.
    mFaceDataChanged = true;
}

NQRenderTrackImpl* NQMediaTrackImpl::clone()
{
    return new NQMediaTrackImpl(composite(), this);
}

// ---- background and blend mode ----

void NQMediaTrackImpl::setBackgroundEnable(bool enable)
{
    NQEditChanged();
    // The member is what a copied track reads; the layer gets the value through the separate call.
    mBackgroundEnabled = enable;
    setBackgroundEnabled(enable);
}

void NQMediaTrackImpl::setBackgroundBlurAmount(unsigned amount)
{
    NQEditChanged();
    // A refused amount leaves both the stored value and the layer as they were.
    if (!acceptBackgroundBlur(amount)) {
        return;
    }
    mBackgroundBlurAmount = amount;
    RenderAVLayer::setBackgroundBlurAmount(static_cast<int>(amount));
}

bool NQMediaTrackImpl::acceptBackgroundBlur(double amount)
{
    return NQUtilTools::acceptWithin("background blur amount", amount, 0.0, kMaxBackgroundBlur);
}

void NQMediaTrackImpl::setBlendMode(NQJXBlendMode mode)
{
    NQEditChanged();
    if (mode < NQJXBlendModeNormal || mode > NQJXBlendModeLuminosity) {
        JXLogError("blend mode %d is not one of 0 to 28", static_cast<int>(mode));
        return;
    }
    // The cast needs NQJXBlendMode and the engine's BlendMode to number their modes alike;
    // blendMode() casts back on the same condition.
    RenderAVLayer::setBlendMode(static_cast<BlendMode>(mode));
}

NQJXBlendMode NQMediaTrackImpl::blendMode()
{
    return static_cast<NQJXBlendMode>(RenderAVLayer::blendMode());
}

// ---- crop ----

void NQMediaTrackImpl::setCropData(int width, int height, const NQJXAffine& m)
{
    NQEditChanged();
    // Zero passes the check and means that this side of the crop takes the size of the source.
    if (!NQUtilTools::acceptWithin("crop width", width, 0.0, NQUtilTools::kMaxCoordinate)
        || !NQUtilTools::acceptWithin("crop height", height, 0.0, NQUtilTools::kMaxCoordinate)
        || !NQUtilTools::acceptAffine("crop transform", m)) {
        return;
    }
    // The affine lists a, b, c, d, tx, ty, while the crop is stored row by row as a, c, tx, b, d,
    // ty. A shift by (30, 40) becomes {1, 0, 30, 0, 1, 40}. cropTransform() reverses the order, so
    // both must change together.
    const float row[6] = {m.a, m.c, m.tx, m.b, m.d, m.ty};
    bool same = width == mCropWidth && height == mCropHeight;
    for (int i = 0; same && i < 6; ++i) {
        same = nearlyEqual(row[i], mCropTransform[i]);
    }
    if (same) {
        return;
    }
    // crop() compares these with the current size and marks the content as changed when they
    // differ.
    mPrevCropWidth = mCropWidth;
    mPrevCropHeight = mCropHeight;
    mCropWidth = width;
    mCropHeight = height;
    std::copy(std::begin(row), std::end(row), std::begin(mCropTransform));
}

NQJXAffine NQMediaTrackImpl::cropTransform()
{
    const float* r = mCropTransform;
    return NQJXAffine{r[0], r[3], r[1], r[4], r[2], r[5]};
}

bool NQMediaTrackImpl::hasCrop()
{
    // Flips are drawn by the crop pass, so a flip alone counts as a crop.
    if (verticalFlippedTrack() || horizontalFlippedTrack()) {
        return true;
    }
    if (mCropWidth > 0 || mCropHeight > 0) {
        const int sw = mMediaSource != nullptr ? mMediaSource->width(nullptr) : 0;
        const int sh = mMediaSource != nullptr ? mMediaSource->height(nullptr) : 0;
        // A crop of exactly the source's size needs no pass by itself. If just one side is set the
        // other is 0 and differs from the source, so the clip counts as cropped.
        if (mCropWidth != sw || mCropHeight != sh) {
            return true;
        }
    }
    static const float kIdentity[6] = {1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 6; ++i) {
        if (!nearlyEqual(mCropTransform[i], kIdentity[i])) {
            return true;
        }
    }
    return false;
}

int NQMediaTrackImpl::trackWidth()
{
    // A set crop size becomes the content size of the track, which mask and anchor point follow;
    // an unset side falls back on the base.
    return mCropWidth > 0 ? mCropWidth : NQRenderTrackImpl::trackWidth();
}

int NQMediaTrackImpl::trackHeight()
{
    return mCropHeight > 0 ? mCropHeight : NQRenderTrackImpl::trackHeight();
}

void NQMediaTrackImpl::setTrackVerticalFlip(bool flip)
{
    NQEditChanged();
    NQRenderTrackImpl::setTrackVerticalFlip(flip);
}

void NQMediaTrackImpl::setTrackHorizontalFlip(bool flip)
{
    NQEditChanged();
    NQRenderTrackImpl::setTrackHorizontalFlip(flip);
}

void NQMediaTrackImpl::dropCrop()
{
    // The pass exists once crop() has set one up, so dropping a crop that was never drawn marks
    // nothing as changed.
    if (mCropPass != nullptr) {
        markTrackContentChanged();
        delete mCropPass;
        mCropPass = nullptr;
    }
    mCropDestination.reset();
    // Zeroed so that a sized crop set up later counts as a change of size.
    mPrevCropWidth = 0;
    mPrevCropHeight = 0;
    if (mCropSource == nullptr) {
        return;
    }
    // The layer has to let go of the source before the render manager removes it.
    if (attachedSource() == mCropSource) {
        RenderAVLayer::removeSource();
    }
    NQEditManagerInternal* session = editManager();
    RenderManager* render = session != nullptr ? session->render() : nullptr;
    if (render != nullptr) {
        render->removeSource(mCropSourceKey, true);
    }
    mCropSource = nullptr;
    mCropSourceKey.clear();
}

void NQMediaTrackImpl::crop()
{
    if (!mPackage || mMediaSource == nullptr) {
        return;
    }
    // Without a crop the layer goes back to the plain media source, and the pass and the cropped
    // picture are released.
    if (!hasCrop()) {
        dropCrop();
        if (layerSource() != mMediaSource) {
            setSourceID(mMediaSourceKey, true);
        }
        return;
    }
    const int sw = mMediaSource->width(nullptr);
    const int sh = mMediaSource->height(nullptr);
    const int w = mCropWidth > 0 ? mCropWidth : sw;
    const int h = mCropHeight > 0 ? mCropHeight : sh;
    std::shared_ptr<GLTexture> input = mMediaSource->glTexture();
    std::shared_ptr<GLFrameBufferManager> framebuffers = frameBufferManager();
    // Until the source has a texture there is nothing to draw. The last cropped picture, if one
    // exists, stays in use and the next frame tries again.
    if (w <= 0 || h <= 0 || !input || !framebuffers) {
        return;
    }
    if (mCropPass == nullptr) {
        mCropPass = new AEBlendPass(this);
    }
    // Runs once per change of size, because the previous size is brought up to date here.
    if (mCropWidth != mPrevCropWidth || mCropHeight != mPrevCropHeight) {
        markTrackContentChanged();
        mPrevCropWidth = mCropWidth;
        mPrevCropHeight = mCropHeight;
    }
    // The pass is set up in full content size. Only the texture it draws into has the size that
    // convertByResolutionRatio returns.
    mCropPass->setViewSize(w, h);
    mCropPass->setSourceTextureSize(sw, sh);
    const float* r = mCropTransform;
    mCropPass->setTransForm(AffineT<float>(r[0], r[1], r[2], r[3], r[4], r[5]));
    mCropPass->setFlip(horizontalFlippedTrack(), verticalFlippedTrack());
    std::shared_ptr<GLTexture> texture = generateTexture(convertByResolutionRatio(w), convertByResolutionRatio(h));
    if (!texture) {
        return;
    }
    // The destination object is reused as long as the texture size stays the same; a different
    // size needs a new one.
    if (!mCropDestination || mCropDestination->width() != texture->width
        || mCropDestination->height() != texture->height) {
        mCropDestination = std::make_shared<GLRenderDestination>(texture);
    } else {
        mCropDestination->setTexture(texture);
    }
    // Push and pop must stay paired around the draw: the crop is drawn into its own texture, and
    // the destination used before is current again afterwards.
    framebuffers->pushDestination(mCropDestination);
    mCropPass->draw(input, TimeUnit(0LL, parentFrameRate()));
    framebuffers->popDestination();
    // At an unchanged size the same source just gets the new texture, so the layer can stay
    // attached to it. The comparison uses the content size, not the scaled texture size.
    if (mCropSource != nullptr && mCropSource->width(nullptr) == w && mCropSource->height(nullptr) == h) {
        mCropSource->setMainTexture(texture);
        return;
    }
    if (mCropSource != nullptr) {
        // The size has changed, so the old crop source is replaced. It is detached from the layer
        // before it is removed.
        if (attachedSource() == mCropSource) {
            RenderAVLayer::removeSource();
        }
        mCropSource->manager()->removeSource(mCropSourceKey, true);
        mCropSource = nullptr;
        mCropSourceKey.clear();
    }
    NQEditManagerInternal* session = editManager();
    RenderManager* render = session != nullptr ? session->render() : nullptr;
    if (render == nullptr) {
        return;
    }
    const std::string key
        = render->createTextureSource(texture, static_cast<ColorFormat>(2), w, h, Unique::GenerateID());
    // If no source can be made this stays null, and layerOriginSource() falls back on the
    // uncropped media.
    mCropSource = key.empty() ? nullptr : render->source(key);
    mCropSourceKey = mCropSource != nullptr ? key : std::string();
}

AVSource* NQMediaTrackImpl::layerOriginSource()
{
    return mCropSource != nullptr ? mCropSource : mMediaSource;
}

// ---- mask ----

void NQMediaTrackImpl::setMaskShape(const NQJXShape& shape)
{
    NQEditChanged();
    if (!NQUtilTools::acceptShape("setMaskShape", shape)) {
        return;
    }
    std::lock_guard<std::mutex> lock(mMaskLock);
    mMaskShape.reset();
    // A shape without segments takes the mask away but keeps the mask transform, unlike
    // removeMaskShape(), which resets it.
    if (!shape.segments().empty()) {
        mMaskShape.reset(new NQJXShape(shape));
    }
    // This atomic flag lets hasMask() answer without taking mMaskLock, so it has to be updated
    // wherever mMaskShape changes.
    mHasMaskShape.store(mMaskShape != nullptr);
    // Flags are added to those already raised, so several edits between two frames are all seen by
    // updateMask.
    mMaskChanges.fetch_or(kMaskShapeChanged);
}

NQJXShape NQMediaTrackImpl::maskShape()
{
    std::lock_guard<std::mutex> lock(mMaskLock);
    // Returns a copy made under the lock, because the stored shape can be replaced as soon as the
    // lock is released.
    return mMaskShape ? *mMaskShape : NQJXShape();
}

void NQMediaTrackImpl::removeMaskShape()
{
    NQEditChanged();
    std::lock_guard<std::mutex> lock(mMaskLock);
    // Without a shape nothing is touched, so a transform set in advance is kept.
    if (!mMaskShape) {
        return;
    }
    mMaskTransform = NQJXAffine{1, 0, 0, 1, 0, 0};
    mMaskShape.reset();
    mHasMaskShape.store(false);
    mMaskChanges.fetch_or(kMaskShapeChanged);
}

bool NQMediaTrackImpl::hasMask()
{
    return mHasMaskShape.load();
}

void NQMediaTrackImpl::setMaskTransform(const NQJXAffine& transform)
{
    NQEditChanged();
    if (!NQUtilTools::acceptAffine("setMaskTransform", transform)) {
        return;
    }
    {
        // The six numbers cannot be written in one step; the lock keeps updateMask from reading a
        // half-written transform.
        std::lock_guard<std::mutex> lock(mMaskLock);
        mMaskTransform = transform;
    }
    // Raised after the transform is stored, so that an updateMask which sees the flag finds the
    // new value.
    mMaskChanges.fetch_or(kMaskTransformChanged);
}

NQJXAffine NQMediaTrackImpl::maskTransform()
{
    std::lock_guard<std::mutex> lock(mMaskLock);
    return mMaskTransform;
}

void NQMediaTrackImpl::setMaskFeather(float feather)
{
    NQEditChanged();
    if (!NQUtilTools::acceptWithin("setMaskFeather", static_cast<double>(feather), 0.0, NQUtilTools::kMaxCoordinate)
        || feather == mMaskFeather) {
        return;
    }
    mMaskFeather = feather;
    mMaskChanges.fetch_or(kMaskFeatherChanged);
}

void NQMediaTrackImpl::setMaskShapeInverse(bool inverse)
{
    NQEditChanged();
    mMaskInverse = inverse;
    if (maskGroup()) {
        maskGroup()->setInverse(inverse);
    }
}

void NQMediaTrackImpl::updateMask()
{
    const std::shared_ptr<MaskGroup>& group = maskGroup();
    if (!group) {
        return;
    }
    // Reads and clears the flags in one atomic step. A change flagged while this method runs is
    // therefore kept for the next frame instead of being wiped.
    uint8_t changes = mMaskChanges.exchange(0);
    if (changes == 0) {
        return;
    }
    // The lock is only tried, so drawing does not wait for a setter that is copying a shape.
    std::unique_lock<std::mutex> lock(mMaskLock, std::try_to_lock);
    if (!lock.owns_lock()) {
        // A setter holds the shape: everything waits for the next frame.
        mMaskChanges.fetch_or(changes);
        return;
    }
    if ((changes & kMaskShapeChanged) != 0) {
        // The paths are rebuilt from scratch. If the shape was removed or cannot be converted, the
        // group is left empty.
        group->clearMask();
        if (mMaskShape) {
            std::shared_ptr<PLShape> shape = NQUtilTools::ConvertNQShapeToJxShape(*mMaskShape, this);
            if (shape) {
                for (const std::shared_ptr<PLPath>& path : shape->paths()) {
                    auto mask = std::make_shared<MaskPath>();
                    mask->setPathData(path);
                    group->addMask(mask);
                }
            }
        }
        group->setContentSize(trackWidth(), trackHeight());
        // The mask paths are new and carry no feather yet, so the feather step below has to run
        // even if the feather itself did not change.
        changes |= kMaskFeatherChanged;
    }
    if ((changes & kMaskTransformChanged) != 0) {
        const NQJXAffine& m = mMaskTransform;
        // Written column by column: x axis, y axis, z axis, shift. For a shift by (30, 40) the
        // values 30 and 40 land at indexes 12 and 13.
        const float columns[16] = {m.a, m.b, 0, 0, m.c, m.d, 0, 0, 0, 0, 1, 0, m.tx, m.ty, 0, 1};
        group->setLocalTransform(Mat4T<float>(columns));
    }
    if ((changes & kMaskFeatherChanged) != 0 && mMaskShape) {
        for (const std::shared_ptr<MaskPath>& mask : group->masks()) {
            mask->setFeather(Vec2T<float>(mMaskFeather, mMaskFeather));
        }
    }
}

void NQMediaTrackImpl::markTrackContentChanged()
{
    // The anchor point follows the content size.
    markTransformDirty();
    if (mHasMaskShape.load()) {
        // Mask paths, transform and feather are all applied again, because they are laid out
        // against the content size.
        mMaskChanges.fetch_or(kMaskShapeChanged | kMaskTransformChanged | kMaskFeatherChanged);
        if (maskGroup()) {
            maskGroup()->setContentSize(trackWidth(), trackHeight());
        }
    }
    // The source is handed the nested composite's present render comp; adaptToCompSize comes
    // through here after it has resized that composite.
    NQCompositeImpl* nested = nestedComposite();
    if (mMediaSource != nullptr && nested != nullptr && nested->renderComp() != nullptr) {
        mMediaSource->setSourceComp(nested->renderComp());
    }
}

// ---- frames ----

void NQMediaTrackImpl::preparePropertyForFrame(const TimeUnit& t)
{
    // Taking the detection off here lets the block below add it again, now that the resource names
    // other face data.
    if (mFaceDataChanged) {
        mFaceDataChanged = false;
        if (mMediaSource != nullptr) {
            mMediaSource->removeFaceLandmarkDetection();
        }
    }
    NQGenericEffectManager* effects = genericEffectManager();
    FaceReshape* reshape = effects != nullptr ? effects->getFaceReshapeEffect() : nullptr;
    FaceBeauty* beauty = effects != nullptr ? effects->getFaceBeautyEffect() : nullptr;
    if (mMediaSource != nullptr) {
        // Face detection is kept only while a reshape or beauty effect exists. Testing for the
        // graph first means it is added or removed once, not on every frame.
        if (reshape != nullptr || beauty != nullptr) {
            if (!mMediaSource->hasFaceLandmarkGraph()) {
                const std::shared_ptr<GLTexture> shown = mMediaSource->glTexture();
                mMediaSource->addFaceLandmarkDetection(shown && shown->flipped, 1);
            }
        } else if (mMediaSource->hasFaceLandmarkGraph()) {
            mMediaSource->removeFaceLandmarkDetection();
        }
        mMediaSource->setSkinSegEnable(beauty != nullptr && beauty->skinSegEnable);
    }
    // Has to come before the frame's time is mapped to source time, since it may swap the stretch
    // stream.
    updateSpeedCurveData();
    NQCompositeImpl* nested = nestedComposite();
    if (nested != nullptr && nested->renderComp() != nullptr) {
        // Done on each prepared frame, without asking whether the nested composite has changed.
        nested->renderComp()->markContentDirty(true);
    }
    if (mMediaSource != nullptr) {
        // The crop reads the media source's texture, so the layer is first pointed back at that
        // source and prepared with it. Once crop() has drawn, the block below attaches the cropped
        // picture instead.
        setSourceID(mMediaSourceKey, true);
        RenderAVLayer::prepareForFrame(t);
        crop();
    }
    // Follows crop(), which may raise mask flags when the size changes; in this order they take
    // effect in the same frame.
    updateMask();
    if (AVSource* origin = layerOriginSource()) {
        if (attachedSource() != origin) {
            setAVSource(origin);
        }
    }
    const std::shared_ptr<MaskGroup>& group = maskGroup();
    if (group) {
        group->setEnable(mMaskEnabled && hasMask());
    }
    if (mMediaSource != nullptr) {
        // The layer is prepared a second time because the attached source may have become the
        // cropped one since the first pass.
        prepareForFrameWith(t, true, true, false);
        if (reshape != nullptr || beauty != nullptr) {
            // The landmarks belong to the uncropped media, so the effects are also given its size
            // and the crop transform to place them in the cropped picture.
            const std::vector<FaceLandmarkKeyFrame> faces = mMediaSource->getCurrentFaceLandmark();
            const Vec2i size(mMediaSource->width(nullptr), mMediaSource->height(nullptr));
            const float* r = mCropTransform;
            const AffineT<float> crop(r[0], r[1], r[2], r[3], r[4], r[5]);
            if (reshape != nullptr) {
                reshape->updateFaceData(faces, size, crop);
            }
            if (beauty != nullptr) {
                beauty->updateFaceData(faces, size, crop);
                beauty->setGanTexture(mMediaSource->getSkinSegMask(this, mMediaSource->glTexture()));
            }
        }
    }
    // The group stays switched as set: the engine layer consults its enable flag when it draws the masked image.
    NQRenderTrackImpl::preparePropertyForFrame(t);
}

void NQMediaTrackImpl::unprepare()
{
    if (mMediaSource != nullptr) {
        mMediaSource->unload(this);
    }
    if (mCropPass != nullptr) {
        mCropPass->unprepare();
    }
    mCropDestination.reset();
    if (mCropSource != nullptr) {
        mCropSource->unload(this);
        // The crop source stays registered but lets go of its texture; the next crop() of the same
        // size gives it a new one.
        mCropSource->setMainTexture(std::shared_ptr<GLTexture>());
    }
    NQRenderTrackImpl::unprepare();
}

void NQMediaTrackImpl::adaptToCompSize(int oldWidth, int oldHeight)
{
    NQRenderTrackImpl::adaptToCompSize(oldWidth, oldHeight);
    NQCompositeImpl* nested = nestedComposite();
    RenderComp* parent = parentComp();
    // Only nested composites that follow the session's size are resized; the others keep their
    // own.
    if (nested == nullptr || parent == nullptr || !nested->followsSession()) {
        return;
    }
    const int w = parent->compWidth(false);
    const int h = parent->compHeight(false);
    nested->resetSize(w, h, false);
    if ((w != oldWidth || h != oldHeight) && nested->width() > 0) {
        // Keeps the shown width the same: a composite 1920 wide at scale 0.5 covers 960, and after
        // shrinking to 960 wide, k = 2 makes the scale 1, which still covers 960. The width alone
        // sets k for both axes. The check above keeps the divisor from being zero.
        const float k = static_cast<float>(oldWidth) / static_cast<float>(nested->width());
        const NQJXVec2 scale = trackScale();
        setTrackScale(scale.x * k, scale.y * k);
        StreamPtr stream = obtainKeyframeStream(NQJXKeyframeTypeScale);
        // Keyframes hold scales of their own, so each gets the same factor; otherwise an animated
        // scale would jump back to the old size.
        std::lock_guard<std::mutex> lock(mKeyframeLock);
        for (const auto& key : stream->keyframes()) {
            const Vec2T<float> v = key.second->value()->vec2();
            stream->setKeyframeValue(key.first, PropertyValue(Vec2T<float>(v.x * k, v.y * k), false));
        }
    }
    setSize(w, h);
    markTrackContentChanged();
}

void NQMediaTrackImpl::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers)
{
    if (mMediaSource == nullptr) {
        return;
    }
    // Tested here as well because the media is listed before the base's walk: a second visit would
    // list its times twice.
    if (visitedLayers.count(layerID()) != 0) {
        return;
    }
    // parentTimeToSourceTime needs the current curve, and this method can be called without a
    // frame having been prepared.
    updateSpeedCurveData();
    // The layer's own walk lists the source it shows: the media source is listed here only behind a crop.
    if (attachedSource() != mMediaSource) {
        mMediaSource->generateSourceTime(this, parentTimeToSourceTime(time), sourceTimes);
    }
    RenderAVLayer::generateSourceTime(time, sourceTimes, visitedLayers);
}

// ---- time ----

void NQMediaTrackImpl::updateTimeLine()
{
    NQRenderTrackImpl::updateTimeLine();
    NQCompositeImpl* nested = nestedComposite();
    NQCompositeImpl* owner = composite();
    // Converts the clip's span to the time the owner's sound uses, for the nested composite's
    // tracks. With owner speed 2 and offset 10, a clip starting at 4, shown from 6 for 8 s, gets
    // offset 12, begin 13 and end 17. Begin and end are clamped to the owner's window, so nested
    // sound does not play outside it. Speeds multiply through the levels: 1.5 inside 2 gives 3.
    if (nested != nullptr && owner != nullptr) {
        const NQCompositeImpl::NQAudioExtraData& p = owner->audioExtraData();
        const float k = 1.0f / p.speed;
        NQCompositeImpl::NQAudioExtraData d;
        const double start = trackStartTime();
        const double in = trackDisplayTime();
        d.offset = start * k + p.offset;
        d.begin = std::max(in * k + p.offset, p.begin);
        d.end = std::min((in + trackDuration()) * k + p.offset, p.end);
        d.speed = static_cast<float>(averageSpeed() * p.speed);
        d.enabled = true;
        nested->setAudioExtraData(d);
    }
    // The curve's stream contains the offset and length of the span, so a changed span needs a new
    // one. It is built at the next updateSpeedCurveData.
    if (mSpeedCurve) {
        mCurveRebuild = true;
    }
    updateAudio();
}

void NQMediaTrackImpl::setEnable(bool enable)
{
    NQEditChanged();
    NQRenderTrackImpl::setEnable(enable);
    if (nestedComposite() != nullptr) {
        updateTimeLine();
    } else {
        updateAudio();
    }
}

void NQMediaTrackImpl::writeLoopToSource()
{
    if (mMediaSource == nullptr) {
        return;
    }
    // The attributes are read, changed in one field and written back, which leaves the other
    // fields as they were.
    JxReplaceableAssetInfo info = mMediaSource->sourceExtraAttribute();
    info.loop = loop() ? 1 : 0;
    mMediaSource->setSourceExtraAttribute(info);
}

void NQMediaTrackImpl::setLoop(bool loop)
{
    NQEditChanged();
    // The base comes first, because writeLoopToSource and updateAudio both read loop().
    NQRenderTrackImpl::setLoop(loop);
    writeLoopToSource();
    if (mMediaAudio && mMediaAudio->audioTrack()->loop() != loop) {
        updateAudio();
    }
}

void NQMediaTrackImpl::setPlayback(bool reverse)
{
    NQEditChanged();
    // Remembered so that setResource can give a replacement source the same direction.
    mReverse = reverse;
    if (mMediaSource != nullptr) {
        mMediaSource->setPlayback(reverse);
    }
}

bool NQMediaTrackImpl::setSpeedInternal(bool keepSourceSpan, double speed)
{
    // Keeping the source span means the same part of the media is shown in less or more time.
    // Going from speed 1 to 2, 10 s of media with offset 4 becomes 5 s with offset 2. The three
    // values are read before mSpeed changes, because they describe the old state.
    if (keepSourceSpan) {
        const double in = trackDisplayTime();
        const double offsetBefore = trackOffsetTimeBeforeSpeed();
        const double durationBefore = trackDurationBeforeSpeed();
        // The span the speed gives the track is checked once, before its steps.
        NQCompositeImpl::ShownPlace place = shownPlace();
        place.end = in + durationBefore / speed;
        place.rate = shownRate(speed, mSpeedCurve != nullptr);
        // A refusal returns before anything is written; setSpeedByCurve depends on that to restore
        // its old curve.
        if (!admitPlace(place, "media speed")) {
            return false;
        }
        const SpanSteps admitted(this);
        mSpeed = speed;
        setOffsetTime(offsetBefore / speed);
        setDuration(durationBefore / speed);
        moveToTime(in);
    }
    mSpeed = speed;
    // Stretch is the inverse of speed: at speed 2 the media takes 0.5 of its own time.
    setStretch(1.0 / speed);
    // The freeze point lies that long after the start time at the new speed too, as a document read back has it.
    if (hasFreeze() && mPackage) {
        holdFreezeFrame();
    }
    if (mMediaAudio && std::fabs(mMediaAudio->audioTrack()->speed() - static_cast<float>(speed)) > 1e-6f) {
        updateAudio();
    }
    return true;
}

void NQMediaTrackImpl::setSpeed(double speed)
{
    NQEditChanged();
    if (!NQUtilTools::acceptWithin("media speed", speed, kMinSpeed, kMaxSpeed)) {
        return;
    }
    // Without the curve it may have had.
    NQCompositeImpl::ShownPlace place = shownPlace();
    place.end = place.start + trackDurationBeforeSpeed() / speed;
    place.rate = shownRate(speed, false);
    // Checked before the curve is dropped, so a refusal here leaves both curve and speed in force.
    if (!admitPlace(place, "media speed")) {
        return;
    }
    if (mSpeedCurve) {
        mSpeedCurveRatio = 1.0;
        mSpeedCurve.reset();
        setStretchStream(nullptr);
        mActiveCurveStream.reset();
        mPendingCurveStream.reset();
    }
    setSpeedInternal(true, speed);
}

// Turns the stored curve into a time map without touching the track. Keys are milliseconds of
// playing time, values are seconds in the source. The result is null without a curve, without a
// span, or with fewer than two keys, and callers must test for it.
NQRenderTrackImpl::StreamPtr NQMediaTrackImpl::buildCurveStream()
{
    if (!mSpeedCurve) {
        return nullptr;
    }
    // The span as the document holds it: a reload rebuilds the stream, and derives the speed, from that.
    const double durationBefore = NQUtilTools::documentComputedNumber(trackDurationBeforeSpeed());
    // Written as a negated comparison so that a NaN is refused along with zero and negative spans.
    if (!(durationBefore > 0.0)) {
        return nullptr;
    }
    Path* path = NQUtilTools::ConvertNQPathToJxOldPath(*mSpeedCurve);
    StreamPtr raw = TimeRemapper::ConstructCurveSpeedStream(
        path, durationBefore, static_cast<float>(mSpeedCurveRatio), kCurveSamples);
    // The converted path is owned here and is needed no longer than the call above.
    delete path;
    if (!raw || raw->keyframeSize() < 2) {
        return nullptr;
    }
    const double offsetBefore = trackOffsetTimeBeforeSpeed();
    auto stream = std::make_shared<KeyframeStream>(raw->matchName(), raw->name(), raw->valueType());
    for (const auto& key : raw->keyframes()) {
        // The raw values count from the start of the shown part, so the offset is added: with
        // offset 4 a value of 1.5 becomes 5.5.
        stream->addKeyframe(
            key.first, PropertyValue(key.second->value()->number() + offsetBefore), kInterpolatorLinear);
    }
    return stream;
}

void NQMediaTrackImpl::setSpeedByCurve(const NQJXSegmentPath& path, double ratio)
{
    NQEditChanged();
    if (path.empty() || !mPackage) {
        return;
    }
    if (!std::isfinite(ratio)) {
        JXLogError("speed-curve ratio %f is not a number", ratio);
        return;
    }
    if (!NQUtilTools::acceptPath("speed curve", path)) {
        return;
    }
    // buildCurveStream reads the members, so the new curve has to be stored before it can be
    // tried. The old one is kept to be put back on failure.
    std::unique_ptr<NQJXSegmentPath> previous = std::move(mSpeedCurve);
    const double previousRatio = mSpeedCurveRatio;
    // The curve and ratio as the document holds them, so that a reload derives the same speed from them.
    mSpeedCurve.reset(new NQJXSegmentPath(NQUtilTools::documentPath(path)));
    mSpeedCurveRatio = NQUtilTools::documentNumber(ratio);
    StreamPtr stream = buildCurveStream();
    const double durationBefore = NQUtilTools::documentComputedNumber(trackDurationBeforeSpeed());
    // Keyframes are ordered by time, so the last key is the playing time in milliseconds that the
    // curve needs.
    const long long last = stream ? stream->keyframes().rbegin()->first : 0;
    if (!stream || last <= 0) {
        // Nothing to play over: the curve is not taken.
        JXLogError("speed curve gives no playable span");
        mSpeedCurve = std::move(previous);
        mSpeedCurveRatio = previousRatio;
        return;
    }
    // The curve's average speed is the source span divided by the playing time: 10 s of media with
    // the last key at 4000 ms gives 10 / 4 = 2.5. This becomes mSpeed, which the audio track uses
    // as well.
    if (!setSpeedInternal(true, durationBefore / (static_cast<double>(last) / 1000.0))) {
        mSpeedCurve = std::move(previous);
        mSpeedCurveRatio = previousRatio;
        return;
    }
    mPendingCurveStream = stream;
    // The time map is built anew before the next frame, from the span as it stands after the speed
    // change.
    mCurveRebuild = true;
}

NQJXSegmentPath NQMediaTrackImpl::speedCurvePath()
{
    return mSpeedCurve ? *mSpeedCurve : NQJXSegmentPath();
}

void NQMediaTrackImpl::updateSpeedCurveData()
{
    if (mCurveRebuild) {
        // setSpeed can drop the curve while a rebuild is still due; then there is nothing to
        // build.
        if (!mSpeedCurve && !mPendingCurveStream) {
            return;
        }
        StreamPtr rebuilt = buildCurveStream();
        // If the rebuild fails, the map already in use stays.
        if (rebuilt) {
            mActiveCurveStream = rebuilt;
        }
        mPendingCurveStream.reset();
    } else if (mPendingCurveStream) {
        mActiveCurveStream = mPendingCurveStream;
        mPendingCurveStream.reset();
    } else {
        return;
    }
    // This is where a new curve reaches the layer, reached from preparePropertyForFrame and
    // generateSourceTime rather than from the setter.
    setStretchStream(mActiveCurveStream);
    mCurveRebuild = false;
    // The freeze point is found through the time map the curve now gives, as a document read back finds it.
    if (hasFreeze() && mPackage) {
        holdFreezeFrame();
    }
}

void NQMediaTrackImpl::setFreezeTime(double time)
{
    NQEditChanged();
    if (!NQUtilTools::acceptTime("setFreezeTime", time, true) || !mPackage) {
        return;
    }
    // The time counts from the start time of the track, not from the beginning of the composite or
    // the media.
    mFreezeTime = time;
    // The frozen source time is stored before the flag switches the layer to time remapping.
    holdFreezeFrame();
    addLayerFlags(kFlagTimeRemap);
    updateAudio();
}

void NQMediaTrackImpl::holdFreezeFrame()
{
    // A track starting at 5 s with freeze time 2 is looked up at 7 s in the composite and mapped
    // from there to the clip's local time. The result depends on speed, curve and start time, so
    // callers run this again when the speed or curve changes.
    const TimeUnit local = parentTimeToLocalTime(TimeUnit(trackStartTime() + mFreezeTime, parentFrameRate()));
    // Capped at the media's length, since a freeze point can lie past its end.
    const double frozen = std::min(trackSourceDuration(), local.seconds());
    const StreamPtr& remap = timeRemapStream();
    // With the keyframes cleared the default value holds for the whole clip, so the picture stands
    // still.
    remap->clearKeyframes();
    remap->setDefaultValue(PropertyValue(frozen));
}

bool NQMediaTrackImpl::hasFreeze()
{
    // Zero is a valid freeze point, the very start of the track; -1 marks a track without a
    // freeze.
    return JxSecondsGEqualThan(mFreezeTime, 0.0, true);
}

void NQMediaTrackImpl::cancelFreeze()
{
    NQEditChanged();
    // The remap stream keeps its last value, which setFreezeTime overwrites when the track is
    // frozen again.
    removeLayerFlags(kFlagTimeRemap);
    mFreezeTime = -1.0;
    updateAudio();
}

double NQMediaTrackImpl::freezeTime()
{
    return hasFreeze() ? mFreezeTime : -1.0;
}

} // namespace NQEdit

// ---- media audio ----

namespace NQEdit {

// Returns null whenever the media brings no usable sound, so the other methods test mMediaAudio
// before they use it.
std::unique_ptr<NQMediaAudio> NQMediaTrackImpl::createMediaAudio(Resource* engine)
{
    NQEditManagerInternal* session = editManager();
    NQAudioManagerImpl* audio = session != nullptr ? session->editAudioManager() : nullptr;
    if (audio == nullptr || engine == nullptr || engine->type != AVSourceTypeFile) {
        return nullptr;
    }
    // Only single video files carry their sound here; a video sequence's sound is not mixed yet.
    auto* video = dynamic_cast<VideoResource*>(engine);
    if (video == nullptr || video->fileType != AVFileTypeVideo || !video->audio || !video->audio->isValid()) {
        return nullptr;
    }
    // resource() already refers to the new media here, because setResource stores the package
    // before it calls this method.
    NQAudioTrackImpl* track = audio->addAudioTrack(composite(), resource(), trackDuration(), nullptr);
    if (track == nullptr) {
        return nullptr;
    }
    if (!track->isValid()) {
        // The manager has registered the track, so it is taken off there before it is deleted;
        // otherwise the manager would keep a dangling pointer.
        audio->removeTrack(track->trackId());
        delete track;
        return nullptr;
    }
    return std::unique_ptr<NQMediaAudio>(new NQMediaAudio(track));
}

std::unique_ptr<NQMediaAudio> NQMediaTrackImpl::releaseMediaAudio()
{
    if (!mMediaAudio) {
        return nullptr;
    }
    NQEditManagerInternal* session = editManager();
    if (NQAudioManagerImpl* audio = session != nullptr ? session->existingEditAudioManager() : nullptr) {
        // Takes the track off the manager without deleting it. The returned object still owns it,
        // so setResource can copy its settings to the next sound.
        audio->removeTrack(mMediaAudio->audioTrack()->trackId());
    }
    // The move leaves mMediaAudio empty, and updateAudio does nothing until new sound is created.
    return std::move(mMediaAudio);
}

void NQMediaTrackImpl::updateAudio()
{
    if (!mMediaAudio) {
        return;
    }
    NQAudioTrackImpl* audio = mMediaAudio->audioTrack();
    // Three conditions must hold for sound: no freeze, membership in a group, and an enabled
    // track.
    audio->setInternalEnable(mFreezeTime < 0.0 && !groupId().empty() && enabled());
    // One constant speed is passed even under a speed curve, where mSpeed holds the average.
    audio->setSpeedInternal(static_cast<float>(mSpeed), false);
    audio->setLoop(loop());
    audio->setStartTime(trackStartTime());
    audio->setOffsetTime(trackOffsetTime());
    audio->setDuration(trackDuration());
}

void NQMediaTrackImpl::addToGroup(const std::string& groupId)
{
    // The base goes first because updateAudio reads the group id to decide whether the sound is
    // on.
    NQRenderTrackImpl::addToGroup(groupId);
    if (!mMediaAudio) {
        return;
    }
    // Joining turns the sound on; a frozen or disabled clip stays silent.
    mMediaAudio->audioTrack()->addToGroup(groupId);
    updateAudio();
}

void NQMediaTrackImpl::removeFromGroup()
{
    // Leaves the group before the sound is updated, so that updateAudio judges by the new state.
    NQRenderTrackImpl::removeFromGroup();
    if (!mMediaAudio) {
        return;
    }
    mMediaAudio->audioTrack()->removeFromGroup();
    updateAudio();
}

} // namespace NQEdit
