#include "edit/NQVisualTrack.h"

#include <algorithm>
#include <cmath>

#include "core/Unique.h"
#include "core/corelog.h"
#include "edit/NQEditManagerInternal.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "tree/RenderComp.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

NQRenderTrackImpl::NQRenderTrackImpl(NQCompositeImpl* composite, NQJXTrackType type)
    : RenderAVLayer(composite != nullptr ? composite->renderComp() : nullptr)
    , mTrackType(type)
    , mComposite(composite)
    , mTrackId("track_" + Unique::GenerateID())
{
    makeStreams();
    if (composite != nullptr) {
        mCached.position = Vec2T<float>(
            static_cast<float>(composite->width()) / 2.0f, static_cast<float>(composite->height()) / 2.0f);
    }
}

NQRenderTrackImpl::NQRenderTrackImpl(NQCompositeImpl* composite, NQRenderTrackImpl* source)
    : RenderAVLayer(composite != nullptr ? composite->renderComp() : nullptr)
    , mTrackType(source->trackType())
    , mComposite(composite)
    , mTrackId("track_" + Unique::GenerateID())
{
    const double fps = parentFrameRate();
    setLayerStartTime(TimeUnit(source->trackStartTime(), fps));
    setLayerInPoint(TimeUnit(source->trackDisplayTime() - source->trackStartTime() + trackStartTime(), fps));
    setLayerDuration(TimeUnit(source->trackDuration(), fps));
    for (const auto& field : source->fields()) {
        setField(field.first, field.second);
    }
    mVerticalFlip.store(source->mVerticalFlip.load());
    mHorizontalFlip.store(source->mHorizontalFlip.load());
    mLoop = source->mLoop;
    mEnabled = source->mEnabled;
    mLastTrackWidth = source->mLastTrackWidth;
    mLastTrackHeight = source->mLastTrackHeight;
    {
        std::lock_guard<std::mutex> lock(source->mKeyframeLock);
        mOpacityStream = std::make_shared<KeyframeStream>(*source->mOpacityStream);
        mPositionStream = std::make_shared<KeyframeStream>(*source->mPositionStream);
        mScaleStream = std::make_shared<KeyframeStream>(*source->mScaleStream);
        mRotationStream = std::make_shared<KeyframeStream>(*source->mRotationStream);
    }
    mCached.position = Vec2T<float>(0.0f, 0.0f);
    updateTimeLine();
}

NQRenderTrackImpl::~NQRenderTrackImpl()
{
    if (!sourceID().empty()) {
        removeSource();
    }
}

double NQRenderTrackImpl::parentFrameRate() const
{
    RenderComp* comp = parentComp();
    return comp != nullptr && comp->frameRate() > 0 ? comp->frameRate() : 30.0;
}

NQEditManagerInternal* NQRenderTrackImpl::editManager() const
{
    return mComposite != nullptr ? mComposite->internalEditManager() : nullptr;
}

void NQRenderTrackImpl::forEachParam(const std::function<void(const std::string&, StreamPtr&)>& function)
{
    function("transform/opacity", mOpacityStream);
    function("transform/position", mPositionStream);
    function("transform/scale", mScaleStream);
    function("transform/rotation", mRotationStream);
}

Vec2T<float> NQRenderTrackImpl::trackAnchorPoint()
{
    return Vec2T<float>(static_cast<float>(trackWidth()) * 0.5f, static_cast<float>(trackHeight()) * 0.5f);
}

void NQRenderTrackImpl::updateTimeLine()
{
    // No filter, animation, effect or transition window to recompute yet.
}

void NQRenderTrackImpl::addToGroup(const std::string& groupId)
{
    mGroupId = groupId;
}

void NQRenderTrackImpl::removeFromGroup()
{
    mGroupId.clear();
}

void NQRenderTrackImpl::unprepare()
{
    if (mUnprepared) {
        return;
    }
    mUnprepared = true;
    RenderAVLayer::unprepare();
}

void NQRenderTrackImpl::preparePropertyForFrame(const TimeUnit& t)
{
    mUnprepared = false;
    const TimeUnit local = parentTimeToLocalTime(t);
    updateKeyframeData(static_cast<long long>(local.seconds() * 1000.0));
    updateTrackTransformToLayer(local, trackType() != NQJXTrackTypeMedia);
    RenderAVLayer::preparePropertyForFrame(t);
}

bool NQRenderTrackImpl::visibleAt(const TimeUnit& t) const
{
    return mForcedVisible.load() || RenderAVLayer::visibleAt(t);
}

// ---- timing ----

void NQRenderTrackImpl::setStartTime(double time)
{
    const double fps = parentFrameRate();
    const double in = trackDisplayTime() + time - trackStartTime();
    setLayerInPoint(TimeUnit(in, fps));
    setLayerStartTime(TimeUnit(time, fps));
    updateTimeLine();
}

void NQRenderTrackImpl::moveToTime(double time)
{
    const double fps = parentFrameRate();
    const double start = time - trackOffsetTime();
    setLayerStartTime(TimeUnit(start, fps));
    setLayerInPoint(TimeUnit(time, fps));
    updateTimeLine();
}

void NQRenderTrackImpl::setOffsetTime(double offset)
{
    setLayerInPoint(TimeUnit(trackStartTime() + offset, parentFrameRate()));
    updateTimeLine();
}

void NQRenderTrackImpl::setDuration(double duration)
{
    setLayerDuration(TimeUnit(duration, parentFrameRate()));
    updateTimeLine();
}

double NQRenderTrackImpl::trackStartTime()
{
    return layerStartTime().seconds();
}

double NQRenderTrackImpl::trackDisplayTime()
{
    return layerInPoint().seconds();
}

double NQRenderTrackImpl::trackOffsetTime()
{
    return layerInPoint().seconds() - layerStartTime().seconds();
}

double NQRenderTrackImpl::trackDuration()
{
    return layerDuration().seconds();
}

bool NQRenderTrackImpl::visibleAtTime(double time)
{
    return visibleAt(TimeUnit(time, parentFrameRate()));
}

// ---- size, fit, flips, hit test ----

int NQRenderTrackImpl::trackWidth()
{
    return RenderAVLayer::width(false);
}

int NQRenderTrackImpl::trackHeight()
{
    return RenderAVLayer::height(false);
}

void NQRenderTrackImpl::fitToComposite(bool cover, int margin)
{
    RenderComp* comp = mComposite != nullptr ? mComposite->renderComp() : nullptr;
    const float compWidth = comp != nullptr ? static_cast<float>(comp->compWidth(false)) : 0.0f;
    const float compHeight = comp != nullptr ? static_cast<float>(comp->compHeight(false)) : 0.0f;
    setTrackPosition(compWidth * 0.5f, compHeight * 0.5f);
    setTrackRotation(0.0f);
    const float w = static_cast<float>(trackWidth());
    const float h = static_cast<float>(trackHeight());
    if (w < 1.0f || h < 1.0f) {
        JXLogWarn("FitToComposite:track size is zero now!");
        return;
    }
    const float sx = (compWidth - 2.0f * static_cast<float>(margin)) / w;
    const float sy = (compHeight - 2.0f * static_cast<float>(margin)) / h;
    const float s = cover ? std::max(sx, sy) : std::min(sx, sy);
    setTrackScale(s, s);
}

void NQRenderTrackImpl::setTrackVerticalFlip(bool flip)
{
    if (mVerticalFlip.exchange(flip) != flip) {
        mTransformDirty.store(true);
    }
}

void NQRenderTrackImpl::setTrackHorizontalFlip(bool flip)
{
    if (mHorizontalFlip.exchange(flip) != flip) {
        mTransformDirty.store(true);
    }
}

bool NQRenderTrackImpl::trackHitTest(float x, float y)
{
    if (!visibleAtCurrentTime()) {
        return false;
    }
    const Vec2T<float> anchor = trackAnchorPoint();
    const float w = static_cast<float>(trackWidth());
    const float h = static_cast<float>(trackHeight());
    const NQJXAffine m = trackTransform();
    const float corners[4][2]
        = {{-anchor.x, -anchor.y}, {w - anchor.x, -anchor.y}, {w - anchor.x, h - anchor.y}, {-anchor.x, h - anchor.y}};
    float px[4];
    float py[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = m.a * corners[i][0] + m.c * corners[i][1] + m.tx;
        py[i] = m.b * corners[i][0] + m.d * corners[i][1] + m.ty;
    }
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++) {
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) {
            inside = !inside;
        }
    }
    return inside;
}

// ---- transition hooks ----

bool NQRenderTrackImpl::hasTransition()
{
    return false;
}

void NQRenderTrackImpl::removeTransition() { }

void NQRenderTrackImpl::setTransitionDuration(double) { }

double NQRenderTrackImpl::transitionDuration()
{
    return 0.0;
}

} // namespace NQEdit
