/*
 * Holds a text animation package for a track effect and keeps an animator group timed to the
 * effect's window. setResource stores a fresh group as pending, updateTimeLine writes start,
 * duration, loop and speed into it, and prepare makes it current. A package may also carry a
 * linear wipe, whose values prepareLinearEffect samples for the wipe getters to return. mLock
 * guards the package, the two group pointers and the sampled values; it is not recursive, so
 * methods that take it must be called with it released.
 */
#include "edit/NQTextAnimationEffectImpl.h"

#include <cmath>

#include "core/JxSeconds.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQErrorReport.h"
#include "edit/NQJXPackage.h"
#include "edit/NQPackageEffectRender.h"
#include "edit/NQTextAnimationPackage.h"
#include "effects/stylize/AdobeLinearWipe.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "text/TextAnimator.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

NQTextAnimationEffectImpl::NQTextAnimationEffectImpl(NQRenderTrackImpl* track)
    : NQBaseEffectImpl(track, NQJXEffectTypeTextAnimation)
{
}

// Reloads the other effect's resource through setResource, so the new effect builds its own
// animator group and does not share the other's.
NQTextAnimationEffectImpl::NQTextAnimationEffectImpl(NQRenderTrackImpl* track, NQTextAnimationEffectImpl* other)
    : NQBaseEffectImpl(track, other)
{
    const NQJXResource source = other->resource();
    if (source.isValid()) {
        setResource(source, nullptr);
    }
}

NQTextAnimationEffectImpl::NQTextAnimationEffectImpl(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQBaseEffectImpl(track, NQJXEffectTypeTextAnimation)
{
    loadFromJson(json);
}

NQTextAnimationEffectImpl::~NQTextAnimationEffectImpl()
{
    std::lock_guard<std::mutex> lock(mLock);
    mPackage.reset();
    mCurrentGroup.reset();
    mPendingGroup.reset();
}

bool NQTextAnimationEffectImpl::setResource(const NQJXResource& resource, NQJX_ERROR_CODE* error)
{
    // Runs before the resource is checked, so a rejected resource also counts as an edit.
    NQEditChanged();
    auto package = NQPackageFromResource<NQTextAnimationPackage>(resource, NQJXResourceTypeTextAnimation, error);
    if (!package) {
        return false;
    }
    if (!package->animation()) {
        // A preset that did not read has no animator group to copy.
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return false;
    }
    // The group is copied because updateTimeLine writes this effect's timing into it; the
    // package's own animation stays as loaded for the next copy.
    auto group = std::make_shared<TextAnimatorGroup>(*package->animation());
    bool applyFollow = false;
    bool applyExtend = false;
    {
        std::lock_guard<std::mutex> lock(mLock);
        mPackage = package;
        mPendingGroup = group;
        // Preset timing applies only if the package asks for it, the type was not set explicitly
        // on this effect, and the package's value is not negative. The decision is made under the
        // lock and carried out after it is released.
        if (package->resourceUserData().applyResourceSettings) {
            applyFollow = !followTypeExplicit() && package->timeFollowType() >= 0;
            applyExtend = !extendTypeExplicit() && package->timeExtendType() >= 0;
        }
    }
    // The setters run updateTimeLine, which takes the lock.
    if (applyFollow) {
        setEffectFollowType(static_cast<NQJXEffectTimeFollowType>(package->timeFollowType()), false);
    }
    if (applyExtend) {
        setEffectExtendType(static_cast<NQJXEffectTimeExtendType>(package->timeExtendType()), false);
    }
    // Needed even when neither setter ran, since the new pending group has no timing from this
    // effect yet.
    updateTimeLine();
    NQReportSuccess(error);
    return true;
}

NQJXResource NQTextAnimationEffectImpl::resource()
{
    // The local shared pointer keeps the package alive after the lock is released, even if
    // setResource replaces it meanwhile.
    std::shared_ptr<NQTextAnimationPackage> package;
    {
        std::lock_guard<std::mutex> lock(mLock);
        package = mPackage;
    }
    return package ? package->outerResource() : NQJXResource();
}

std::shared_ptr<NQPackage> NQTextAnimationEffectImpl::package()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mPackage;
}

bool NQTextAnimationEffectImpl::packageResourceInfo(bool& valid, double& resourceDuration)
{
    std::shared_ptr<NQPackage> held = package();
    return NQPackageResourceInfo(held, valid, resourceDuration);
}

// Refreshes the base timing first, then copies the result into the group. Without a group only the
// base part takes effect.
void NQTextAnimationEffectImpl::updateTimeLine()
{
    NQBaseEffectImpl::updateTimeLine();
    std::shared_ptr<TextAnimatorGroup> group;
    std::shared_ptr<NQTextAnimationPackage> package;
    {
        std::lock_guard<std::mutex> lock(mLock);
        // The pending group wins because it is the one prepare will install; once it is promoted,
        // later updates reach it as the current group.
        group = mPendingGroup ? mPendingGroup : mCurrentGroup;
        package = mPackage;
    }
    if (!group) {
        return;
    }
    const double start = rawStartTime();
    const double duration = rawDuration();
    group->setStartTime(start);
    group->setDisplayDuration(duration);
    // Types 0 and 1 loop, at the effect's speed and at normal speed; type 2 fits one pass to the
    // window; type 3 plays once at normal speed. Other values leave loop and speed untouched.
    switch (static_cast<int>(extendType())) {
    case 0:
        group->setLoop(true);
        group->setSpeed(speed());
        break;
    case 1:
        group->setLoop(true);
        group->setSpeed(1.0f);
        break;
    case 2: {
        group->setLoop(false);
        if (!package) {
            group->setSpeed(1.0f);
            break;
        }
        const double length = package->resourceDuration();
        // A zero-length package or window keeps the speed it had.
        if (length > 0.0 && duration > 0.0) {
            // A 2 second animation in a 4 second window runs at speed 0.5, so one pass fills the
            // window.
            group->setSpeed(static_cast<float>(length) / static_cast<float>(duration));
        }
        break;
    }
    case 3:
        group->setLoop(false);
        group->setSpeed(1.0f);
        break;
    default:
        break;
    }
}

// Promotes the pending group and returns true only when there was one, so a caller can tell that
// the current group changed. Repeated calls without a new setResource return false.
bool NQTextAnimationEffectImpl::prepare()
{
    std::lock_guard<std::mutex> lock(mLock);
    if (!mPendingGroup) {
        return false;
    }
    mCurrentGroup = std::move(mPendingGroup);
    mPendingGroup.reset();
    return true;
}

std::shared_ptr<TextAnimatorGroup> NQTextAnimationEffectImpl::getCurrentGroup()
{
    std::lock_guard<std::mutex> lock(mLock);
    // A group set but not yet promoted is already visible here, ahead of prepare.
    return mPendingGroup ? mPendingGroup : mCurrentGroup;
}

bool NQTextAnimationEffectImpl::hasLinearWipe()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mPackage && mPackage->linearWipe();
}

// Samples the wipe's animated values at a time in seconds on the same scale as the effect's start.
// The time is first mapped into the animation by the same extend types that updateTimeLine uses.
// Without a wipe, the earlier values stay.
void NQTextAnimationEffectImpl::prepareLinearEffect(double seconds)
{
    const double start = rawStartTime();
    const double window = rawDuration();
    const int extend = static_cast<int>(extendType());
    const double rate = static_cast<double>(speed());
    std::lock_guard<std::mutex> lock(mLock);
    if (!mPackage || !mPackage->linearWipe()) {
        return;
    }
    const double length = mPackage->resourceDuration();
    double local = seconds - start;
    switch (extend) {
    case 0:
        // At speed 2 with a 3 second animation, 2 seconds after the start gives 4, which wraps to
        // 1. A zero length has no period to wrap on and samples time 0.
        local = length > 0.0 ? JxSecondsMod(rate * local, length, true) : 0.0;
        break;
    case 1:
        local = length > 0.0 ? JxSecondsMod(local, length, true) : 0.0;
        break;
    case 2:
        // Scales window time to animation time: 1 second into a 4 second window of a 2 second
        // animation samples 0.5. An empty window would divide by zero, so it samples 0.
        local = window > 0.0 ? local * length / window : 0.0;
        break;
    default:
        break;
    }
    // Infinity or NaN has no meaningful millisecond value, so it is replaced before the
    // conversion.
    if (!std::isfinite(local)) {
        local = 0.0;
    }
    const long long ms = JxSeconds2Milli(local);
    const auto& streams = mPackage->linearWipe()->rootStream();
    const auto sample = [&](const char* name, float& out) {
        // A stream that is absent leaves its output at the value it already had.
        if (std::shared_ptr<KeyframeStream> stream = streams ? streams->getKeyframeStreamByName(name) : nullptr) {
            KeyframeStream::LoadValueForTime(stream, ms, &out, false);
        }
    };
    sample("Percent", mWipePercent);
    sample("Angle", mWipeAngle);
    sample("Emergence", mWipeEmergence);
}

float NQTextAnimationEffectImpl::wipePercent()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mWipePercent;
}

float NQTextAnimationEffectImpl::wipeAngle()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mWipeAngle;
}

float NQTextAnimationEffectImpl::wipeEmergence()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mWipeEmergence;
}

void NQTextAnimationEffectImpl::toJson(Writer& writer)
{
    writer.StartObject();
    NQBaseEffectImpl::toJson(writer);
    // package() takes and releases the lock itself, so nothing is locked while the member is
    // written.
    NQWritePackageMember(writer, "t_anim", renderTrack(), package());
    writer.EndObject();
}

void NQTextAnimationEffectImpl::loadFromJson(const rapidjson::Value& json)
{
    if (!json.IsObject()) {
        return;
    }
    if (const NQJXResource* resource = NQReadPackageMember(json, "t_anim", renderTrack())) {
        setResource(*resource, nullptr);
    }
    // Runs after setResource, so timing the base reads from the JSON is applied on top of the
    // preset's defaults.
    NQBaseEffectImpl::loadFromJson(json);
}

} // namespace NQEdit
