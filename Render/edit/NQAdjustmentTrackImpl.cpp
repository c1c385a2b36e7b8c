/*
 * Applies a track's effects to the picture beneath it, limited by an optional mask. Mask setters
 * store values and mostly set change bits; preparePropertyForFrame takes those bits and brings the
 * engine's mask group up to date. When the layer draws, NQAdjustTrackEffect passes the incoming
 * texture to drawAdjustEffect and publishes the result as its output. The mask shape and its
 * transform have separate locks, while the flags and the feather are atomics. A track that follows
 * the composite also rescales its solid, mask and scale when the composite's size changes.
 */
#include "edit/NQAdjustmentTrackImpl.h"

#include <algorithm>
#include <cmath>

#include "core/ColorT.h"
#include "core/Mat4T.h"
#include "core/TimeUnit.h"
#include "core/Unique.h"
#include "core/Vec2i.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQFilterManager.h"
#include "edit/NQGenericEffectManager.h"
#include "edit/NQTrackAnimationManager.h"
#include "edit/NQTrackJsonFactory.h"
#include "edit/NQUtilTools.h"
#include "edit/NQVideoEffectManager.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLRenderDestination.h"
#include "media/AVSource.h"
#include "properties/JsonMembers.h"
#include "properties/KeyframeData.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "runtime/RenderManager.h"
#include "shapes/PLShape.h"
#include "tree/AdjustmentHostContext.h"
#include "tree/MaskGroup.h"
#include "tree/MaskPath.h"
#include "tree/RenderComp.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// Registers the factory for this track type during static initialisation, so that a track can be
// created from its JSON object. The caller receives a track made with new.
const NQTrackJsonRegistration kAdjustmentJson(
    NQJXTrackTypeAdjustment, [](NQCompositeImpl* composite, const rapidjson::Value& object) -> NQJXTrack* {
        return new NQAdjustmentTrackImpl(composite, object);
    });

} // namespace

// ---- the engine effect ----

NQAdjustTrackEffect::NQAdjustTrackEffect(NQAdjustmentTrackImpl* track)
    : RenderEffect(track, "NQAdjustTrackEffect")
    , mTrack(track)
{
}

NQAdjustTrackEffect::NQAdjustTrackEffect(const NQAdjustTrackEffect& other)
    : RenderEffect(other)
    , mTrack(other.mTrack)
{
}

NQAdjustTrackEffect::~NQAdjustTrackEffect() = default;

bool NQAdjustTrackEffect::drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time)
{
    RenderLayer* layer = parent();
    if (!texture || mTrack == nullptr || layer == nullptr) {
        return false;
    }
    // Published by the engine while it runs an adjustment layer's effects.
    const AdjustmentHostContext* host
        = layer->adjustmentHostContext().host != nullptr ? &layer->adjustmentHostContext() : nullptr;
    // The context is null when no host is published, and it travels on to the video effects at the
    // end of the chain.
    const std::shared_ptr<GLTexture> result = mTrack->drawAdjustEffect(texture, time, host);
    std::shared_ptr<GLFrameBufferManager> framebuffers = layer->frameBufferManager();
    std::shared_ptr<GLRenderDestination> destination = framebuffers ? framebuffers->currentDestination() : nullptr;
    if (!destination) {
        return false;
    }
    // The result is set as the current destination's texture instead of being drawn into it. When
    // no effect changes the picture, the result is the input texture itself.
    destination->setTexture(result);
    framebuffers->useCurrentDestination(false, ColorT<float>(0, 0, 0, 0));
    return true;
}

// ---- construction ----

NQAdjustmentTrackImpl::NQAdjustmentTrackImpl(NQCompositeImpl* composite, double duration)
    : NQRenderTrackImpl(composite, NQJXTrackTypeAdjustment)
{
    // Without a composite the size is 0 by 0, and setUp then creates no solid.
    setUp(composite != nullptr ? composite->width() : 0, composite != nullptr ? composite->height() : 0);
    setDuration(duration);
}

NQAdjustmentTrackImpl::NQAdjustmentTrackImpl(
    NQCompositeImpl* composite, unsigned width, unsigned height, double duration)
    : NQRenderTrackImpl(composite, NQJXTrackTypeAdjustment)
    , mFollow(false)
{
    // The layer gets its fixed size before setUp creates a solid with the same dimensions. mFollow
    // is false here, so adaptToCompSize leaves that size alone.
    RenderPass::setSize(static_cast<int>(width), static_cast<int>(height));
    setUp(static_cast<int>(width), static_cast<int>(height));
    setDuration(duration);
}

NQAdjustmentTrackImpl::NQAdjustmentTrackImpl(NQCompositeImpl* composite, NQAdjustmentTrackImpl* other)
    : NQRenderTrackImpl(composite, other)
    , mFollow(other->mFollow)
{
    setUp(other->trackWidth(), other->trackHeight());
    {
        std::lock_guard<std::mutex> lock(other->mMaskLock);
        if (other->mMaskShape) {
            const NQJXShape shape = *other->mMaskShape;
            // The other's lock is held: this track's own lock is a different one.
            setMaskShape(shape);
        }
    }
    // The transform and the inverse flag are copied only along with a shape. They go through the
    // setters, which also update the mask group or leave a change mark for the next frame.
    if (hasMask()) {
        setMaskShapeInverse(other->isMaskShapeInverse());
        setMaskTransform(other->maskTransform());
    }
    setMaskEnabled(other->maskEnabled());
    const float feather = other->maskFeather();
    mFeather.store(feather);
    // A new track starts with feather 0, so only another value needs a mark.
    if (feather != 0.0f) {
        mark(kFeatherChanged);
    }
    // The copied effects were built before the layer had its size.
    markTrackContentChanged();
}

NQAdjustmentTrackImpl::NQAdjustmentTrackImpl(NQCompositeImpl* composite, const rapidjson::Value& object)
    : NQRenderTrackImpl(composite, NQJXTrackTypeAdjustment)
{
    // The layer, its solid and its effect must exist before the JSON is read, since loading can
    // end in adaptToCompSize, which resizes the solid.
    setUp(composite != nullptr ? composite->width() : 0, composite != nullptr ? composite->height() : 0);
    loadTrackFromJson(object);
    // Effects read from the object were built before the layer's size was final.
    markTrackContentChanged();
}

void NQAdjustmentTrackImpl::setUp(int width, int height)
{
    addLayerFlags(RenderLayer::kFlagAdjustment | RenderLayer::kFlagEffects);
    setCompositeUseScreenTexture(true);
    RenderManager* render = manager();
    if (render != nullptr && width > 0 && height > 0) {
        // The unique counter keeps the keys of several adjustment tracks apart. Two tracks sharing
        // one key would also share the fate of the solid, which the destructor removes by key.
        const std::string key = render->createSolidSource(
            ColorT<float>(1, 1, 1, 1), width, height, "nq_edit_adjust_" + Unique::getUniqueCounter(), "");
        // An empty key means that no solid was created. mSolid then stays null, which the resize,
        // unprepare and destructor code checks for.
        mSolid = key.empty() ? nullptr : render->source(key);
        if (mSolid != nullptr) {
            mSolidKey = key;
            setSourceID(key, true);
        }
    }
    mEffect = new NQAdjustTrackEffect(this);
    addEffect(mEffect);
}

NQAdjustmentTrackImpl::~NQAdjustmentTrackImpl()
{
    // The layer lets go of its source before the manager removes the solid by its key, so the
    // layer does not keep referring to a removed source.
    removeSource();
    if (mSolid != nullptr) {
        if (RenderManager* render = manager()) {
            render->removeSource(mSolidKey, true);
        }
        mSolid = nullptr;
    }
}

NQRenderTrackImpl* NQAdjustmentTrackImpl::clone()
{
    return new NQAdjustmentTrackImpl(composite(), this);
}

// ---- mask ----

void NQAdjustmentTrackImpl::setMaskShape(const NQJXShape& shape)
{
    NQEditChanged();
    if (!NQUtilTools::acceptShape("setMaskShape", shape)) {
        return;
    }
    std::lock_guard<std::mutex> lock(mMaskLock);
    // A shape without segments removes the mask but keeps the transform and the feather for a
    // later shape; removeMaskShape resets the transform as well.
    if (shape.segments().empty()) {
        mMaskShape.reset();
    } else {
        mMaskShape = std::make_unique<NQJXShape>(shape);
    }
    mark(kShapeChanged);
}

const NQJXShape* NQAdjustmentTrackImpl::maskShape()
{
    std::lock_guard<std::mutex> lock(mMaskLock);
    return mMaskShape.get();
}

bool NQAdjustmentTrackImpl::hasMask()
{
    std::lock_guard<std::mutex> lock(mMaskLock);
    return mMaskShape != nullptr;
}

void NQAdjustmentTrackImpl::removeMaskShape()
{
    NQEditChanged();
    std::lock_guard<std::mutex> lock(mMaskLock);
    if (!mMaskShape) {
        return;
    }
    {
        // Lock order is mask lock first, then transform lock. toJson nests them the same way
        // through maskTransform, so taking them in reverse anywhere could deadlock.
        std::lock_guard<std::mutex> transform(mTransformLock);
        mMaskTransform = NQJXAffine{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    }
    mMaskShape.reset();
    // The mask group is given the identity again too.
    mark(kShapeChanged | kTransformChanged);
}

void NQAdjustmentTrackImpl::setMaskShapeInverse(bool inverse)
{
    NQEditChanged();
    mInverse.store(inverse);
    if (maskGroup()) {
        maskGroup()->setInverse(inverse);
    }
}

void NQAdjustmentTrackImpl::setMaskFeather(float feather)
{
    NQEditChanged();
    // A feather outside 0 to kMaxCoordinate is refused and the old value stays.
    if (!NQUtilTools::acceptWithin("setMaskFeather", static_cast<double>(feather), 0.0, NQUtilTools::kMaxCoordinate)) {
        return;
    }
    const float current = mFeather.load();
    // Setting the same value again leaves no mark, so the frame preparation has nothing to
    // reapply.
    if (feather == current) {
        return;
    }
    mFeather.store(feather);
    mark(kFeatherChanged);
}

void NQAdjustmentTrackImpl::setMaskTransform(const NQJXAffine& transform)
{
    NQEditChanged();
    if (!NQUtilTools::acceptAffine("setMaskTransform", transform)) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mTransformLock);
        mMaskTransform = transform;
    }
    mark(kTransformChanged);
}

NQJXAffine NQAdjustmentTrackImpl::maskTransform()
{
    std::lock_guard<std::mutex> lock(mTransformLock);
    return mMaskTransform;
}

// ---- track protocol ----

int NQAdjustmentTrackImpl::trackWidthInner()
{
    // The inner size is that of the parent comp, even for a track with a fixed size; the track's
    // own size serves only while there is no parent.
    RenderComp* comp = parentComp();
    return comp != nullptr ? comp->compWidth(false) : trackWidth();
}

int NQAdjustmentTrackImpl::trackHeightInner()
{
    RenderComp* comp = parentComp();
    return comp != nullptr ? comp->compHeight(false) : trackHeight();
}

void NQAdjustmentTrackImpl::unprepare()
{
    if (mSolid != nullptr) {
        // The solid stays registered with the render manager. Only its loaded state and texture
        // are dropped, so the track can be prepared again.
        mSolid->unload(this);
        mSolid->setMainTexture(nullptr);
    }
    NQRenderTrackImpl::unprepare();
}

// Brings the layer to the state for one frame: track animation first, then the mask, then
// keyframes and transform, and last the base layer's preparation, which runs after those values
// are set. Parent time goes to the animation and the base, local time to the keyframes and the
// transform.
void NQAdjustmentTrackImpl::preparePropertyForFrame(const TimeUnit& t)
{
    markPrepared();
    const TimeUnit local = parentTimeToLocalTime(t);
    if (NQTrackAnimationManager* animations = existingTrackAnimationManager()) {
        // Time since the track appeared, held within its duration. With a display time of 2 and a
        // duration of 3, t = 6 gives 4, which is cut to 3; t = 1 gives -1, which is raised to 0.
        const double a = std::max(0.0, std::min(trackDuration(), t.seconds() - trackDisplayTime()));
        setTrackAnimationActive(animations->updateTrackAnimation(a));
    }

    // Reading and clearing in one atomic step keeps later edits: a bit set after this line stays
    // for the next frame. A separate load and store could wipe out a mark set in between.
    unsigned marks = mChanges.exchange(0);
    const std::shared_ptr<MaskGroup>& group = maskGroup();
    bool shapePresent = false;
    if ((marks & kShapeChanged) != 0 && group) {
        // Trying the lock keeps the render thread from waiting for an edit. The price is that a
        // contended shape shows up a frame late.
        std::unique_lock<std::mutex> lock(mMaskLock, std::try_to_lock);
        if (!lock.owns_lock()) {
            // An edit holds the shape: rebuilt next frame.
            mark(kShapeChanged);
        } else {
            // The masks are rebuilt from nothing, one for each path of the converted shape.
            // Without a shape the group is left empty and is disabled further down.
            group->clearMask();
            if (mMaskShape) {
                if (std::shared_ptr<PLShape> converted = NQUtilTools::ConvertNQShapeToJxShape(*mMaskShape, this)) {
                    for (const std::shared_ptr<PLPath>& path : converted->paths()) {
                        auto mask = std::make_shared<MaskPath>();
                        mask->setPathData(path);
                        group->addMask(mask);
                    }
                }
                // The masks just created do not have the stored feather yet, so it is applied
                // again below even if it did not change.
                marks |= kFeatherChanged;
            }
        }
    }
    {
        std::unique_lock<std::mutex> lock(mMaskLock, std::try_to_lock);
        // Busy only while an edit replaces the shape; the group then keeps last frame's state.
        shapePresent = lock.owns_lock() ? mMaskShape != nullptr : group && group->enabled();
    }
    if ((marks & kTransformChanged) != 0 && group) {
        const NQJXAffine a = maskTransform();
        // The affine fills a 4 by 4 matrix with the translation in the last four values. A plain
        // shift of tx = 10, ty = 20 gives 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,20,0,1.
        const float m[16] = {a.a, a.b, 0, 0, a.c, a.d, 0, 0, 0, 0, 1, 0, a.tx, a.ty, 0, 1};
        group->setLocalTransform(Mat4T<float>(m));
    }
    if ((marks & kFeatherChanged) != 0 && shapePresent && group && !group->masks().empty()) {
        const float feather = mFeather.load();
        group->masks().front()->setFeather(Vec2T<float>(feather, feather));
    }
    if (group) {
        // Evaluated in every preparation that has a group, which is why setMaskEnabled needs no
        // change mark.
        group->setEnable(shapePresent && mMaskEnabled.load());
    }
    // The keyframe data is addressed in whole milliseconds: a local time of 1.5 s becomes 1500,
    // and fractions are cut off.
    updateKeyframeData(static_cast<long long>(local.seconds() * 1000.0));
    updateTrackTransformToLayer(local, true);
    RenderAVLayer::preparePropertyForFrame(t);
}

std::shared_ptr<GLTexture> NQAdjustmentTrackImpl::drawAdjustEffect(
    const std::shared_ptr<GLTexture>& texture, const TimeUnit& time, const AdjustmentHostContext* host)
{
    std::shared_ptr<GLTexture> result = texture;
    // Counted from the moment the track becomes visible, also when it was trimmed.
    const TimeUnit t(time.seconds() - trackOffsetTime(), time.fps());
    // The stages run in a fixed order, and each one draws over the previous result: generic
    // effects, filters, video effects, then the video animation. Changing the order changes the
    // picture. The managers are fetched through the "existing" getters, and a missing one passes
    // the texture on untouched.
    if (NQGenericEffectManager* generic = existingGenericEffectManager()) {
        result = generic->draw(t, result);
    }
    if (NQFilterManager* filters = existingFilterManager()) {
        result = filters->draw(t, result);
    }
    if (NQVideoEffectManager* videoEffects = existingVideoEffectManager()) {
        result = videoEffects->draw(t, result, host);
    }
    if (hasVideoAnimationAtTime(t.seconds())) {
        result = drawVideoAnimation(t, result);
    }
    return result;
}

void NQAdjustmentTrackImpl::markTrackContentChanged()
{
    // The shape conversion takes the track as an argument, so a change of the track's content
    // repeats it, along with the transform and the feather.
    if (hasMask()) {
        mark(kShapeChanged | kTransformChanged | kFeatherChanged);
    }
    if (maskGroup()) {
        maskGroup()->setContentSize(trackWidth(), trackHeight());
    }
    forgetContentSize();
    NQRenderTrackImpl::markTrackContentChanged();
}

void NQAdjustmentTrackImpl::adaptToCompSize(int oldWidth, int oldHeight)
{
    NQCompositeImpl* comp = composite();
    const int width = comp != nullptr ? comp->width() : 0;
    const int height = comp != nullptr ? comp->height() : 0;
    if (mFollow && width > 0 && height > 0) {
        RenderPass::setSize(width, height);
        // The solid takes the new size and loses its texture, which was made for the old one.
        // Setting it as the layer's source again comes after both.
        if (mSolid != nullptr) {
            mSolid->setSize(Vec2i(width, height));
            mSolid->setMainTexture(nullptr);
            setAVSource(mSolid);
        }
        // An unknown old size gives no ratio and would divide by zero, so the mask then keeps its
        // coordinates.
        if (oldWidth > 0 && oldHeight > 0) {
            const float sx = static_cast<float>(width) / static_cast<float>(oldWidth);
            const float sy = static_cast<float>(height) / static_cast<float>(oldHeight);
            const NQJXAffine stored = maskTransform();
            // The render thread converts the shape under this lock.
            std::lock_guard<std::mutex> lock(mMaskLock);
            if (mMaskShape) {
                // The stored transform is not changed, so the shape must also make up for the
                // translation that is applied after it. From width 100 to 200 with tx = 10 and no
                // other transform, a point at 30 was shown at 40. It becomes 30 * 2 + 10 = 70 and
                // is shown at 80, twice 40.
                mMaskShape->applyTransform(
                    NQJXAffine{sx, 0.0f, 0.0f, sy, (sx - 1.0f) * stored.tx, (sy - 1.0f) * stored.ty});
                mFeather.store(mFeather.load() * sx);
                mark(kShapeChanged | kFeatherChanged);
            }
        }
    }
    markTrackContentChanged();
    NQRenderTrackImpl::adaptToCompSize(oldWidth, oldHeight);
    // This must follow the base call, whose scaling it undoes. From width 1000 to 2000, r is 0.5,
    // so a scale of 1 that the base made 2 returns to 1.
    if (mFollow && width > 0 && oldWidth > 0) {
        // The base scaled the scale with the composite; a following track keeps its own.
        const float r = static_cast<float>(oldWidth) / static_cast<float>(width);
        const NQJXVec2 scale = trackScale();
        setTrackScale(scale.x * r, scale.y * r);
        // Scale keyframes get the same factor as the static scale; otherwise an animated track
        // would change size where a still one does not.
        StreamPtr stream = obtainKeyframeStream(NQJXKeyframeTypeScale);
        std::lock_guard<std::mutex> lock(mKeyframeLock);
        if (stream) {
            for (const auto& key : stream->keyframes()) {
                const Vec2T<float> v = key.second->value()->vec2();
                stream->setKeyframeValue(key.first, PropertyValue(Vec2T<float>(v.x * r, v.y * r), false));
            }
        }
        markTransformDirty();
    }
}

// ---- JSON ----

void NQAdjustmentTrackImpl::toJson(JsonWriter& writer)
{
    writer.StartObject();
    NQRenderTrackImpl::toJson(writer);
    writer.Key("follow");
    writer.Bool(mFollow);
    {
        std::lock_guard<std::mutex> lock(mMaskLock);
        // Without a shape the transform, inverse flag and feather are left out of the JSON. The
        // enabled flag is written either way.
        if (mMaskShape) {
            const NQJXAffine a = maskTransform();
            writer.Key("mask");
            writer.StartObject();
            writer.Key("affine");
            writer.StartArray();
            // The order a, b, c, d, tx, ty is part of the saved format.
            for (float v : {a.a, a.b, a.c, a.d, a.tx, a.ty}) {
                NQUtilTools::writeNumber(writer, v);
            }
            writer.EndArray();
            writer.Key("inverse");
            writer.Bool(mInverse.load());
            writer.Key("feather");
            NQUtilTools::writeNumber(writer, mFeather.load());
            writer.Key("shape");
            NQUtilTools::NQShapeToJson(*mMaskShape, writer);
            writer.EndObject();
        }
    }
    writer.Key("mask_enabled");
    writer.Bool(mMaskEnabled.load());
    writer.EndObject();
}

void NQAdjustmentTrackImpl::loadTrackFromJson(const rapidjson::Value& track)
{
    if (!track.IsObject()) {
        return;
    }
    const JsonMembers members(track, "adjustment track json");
    // follow and the mask are read before the base members, because the resize at the end depends
    // on the first and rescales the second.
    members.boolean("follow", mFollow);
    bool enabled = false;
    if (members.boolean("mask_enabled", enabled)) {
        setMaskEnabled(enabled);
    }
    if (const rapidjson::Value* mask = members.child("mask")) {
        NQUtilTools::maskFromJson(*mask, "adjustment track json \"mask\"", *this);
    }
    NQRenderTrackImpl::loadTrackFromJson(track);
    NQCompositeImpl* comp = composite();
    // Handles an edit whose composite differs in size from the loaded track: a following track
    // 1280 wide in a composite 1920 wide has its mask stretched by 1.5 horizontally.
    if (mFollow && comp != nullptr && (trackWidth() != comp->width() || trackHeight() != comp->height())) {
        adaptToCompSize(trackWidth(), trackHeight());
    }
}

} // namespace NQEdit
