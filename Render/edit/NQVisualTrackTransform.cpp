// The four transform channels of a visual track: static values, keyframes and the per-frame layer transform.
#include <cmath>

#include "core/EulerT.h"
#include "core/Mat4T.h"
#include "core/QuaternionT.h"
#include "edit/NQAnimationManager.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQTrackAnimationManager.h"
#include "edit/NQTransitionEffectImpl.h"
#include "edit/NQUtilTools.h"
#include "edit/NQVisualTrack.h"
#include "properties/KeyframeData.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "tree/RenderComp.h"
#include "tree/RenderNullLayer.h"
#include "tree/TransformManager.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// Absolute slack shared by all four channels: 0.001 of opacity, scale, position or degrees alike.
// The comparisons are strict, so a change has to exceed it before it is stored or pushed to the
// layer.
const float kValueTolerance = 0.001f;
const float kDegreesToRadians = 0.017453292f;
const float kRadiansToDegrees = 57.29578f;

// Rounds to the nearest millisecond instead of truncating, so 0.0337 s becomes 34 and not 33.
// Keyframes are looked up by whole millisecond, and a truncated conversion could miss the key it
// is meant to hit.
long long roundMs(double seconds)
{
    return static_cast<long long>(std::llround(seconds * 1000.0));
}

// Whether any component of a one- or two-number value differs by more than the tolerance.
bool differs(const PropertyValue& a, const PropertyValue& b)
{
    // If either side is one-dimensional, both are read as plain numbers; the vector comparison
    // below is reached only when neither is.
    if (a.type() == PropertyValue::kOneD || b.type() == PropertyValue::kOneD) {
        return std::fabs(a.number() - b.number()) > kValueTolerance;
    }
    const Vec2T<float> va = a.vec2();
    const Vec2T<float> vb = b.vec2();
    return std::fabs(va.x - vb.x) > kValueTolerance || std::fabs(va.y - vb.y) > kValueTolerance;
}

// These two overloads compare a cached channel with a stream value, so the per-frame code can skip
// changes too small to matter. The double is narrowed to float first, because the cache holds
// floats.
bool differs(float cached, const PropertyValue& value)
{
    return std::fabs(cached - static_cast<float>(value.number())) > kValueTolerance;
}

bool differs(const Vec2T<float>& cached, const PropertyValue& value)
{
    const Vec2T<float> v = value.vec2();
    return std::fabs(cached.x - v.x) > kValueTolerance || std::fabs(cached.y - v.y) > kValueTolerance;
}

bool validType(NQJXKeyframeType type)
{
    return type >= NQJXKeyframeTypeOpacity && type <= NQJXKeyframeTypeRotation;
}

} // namespace

// The kind of the variant must match the channel exactly: a number is not widened to a pair for
// position or scale, and a pair is not cut down for opacity or rotation. Other value types fit
// nothing.
bool variantFitsChannel(const NQJXVariant& variant, int valueType)
{
    return (valueType == PropertyValue::k2D && variant.isVec2())
        || (valueType == PropertyValue::kOneD && variant.isNumber());
}

// Checks the kind first, then each component, and assigns out only on success, so a caller must
// not read out after a false result. Channel limits such as the opacity range are not tested here;
// acceptChannelValue does that afterwards.
bool variantToPropertyValue(const NQJXVariant& variant, int valueType, std::shared_ptr<PropertyValue>& out)
{
    const char* const what = "keyframe value";
    if (!variantFitsChannel(variant, valueType)) {
        return false;
    }
    if (valueType == PropertyValue::k2D) {
        const NQJXVec2 v = variant.getVec2();
        if (!NQUtilTools::acceptNumber(what, v.x, false) || !NQUtilTools::acceptNumber(what, v.y, false)) {
            return false;
        }
        out = std::make_shared<PropertyValue>(Vec2T<float>(v.x, v.y), false);
        return true;
    }
    const float v = variant.getFloat();
    if (!NQUtilTools::acceptNumber(what, v, false)) {
        return false;
    }
    out = std::make_shared<PropertyValue>(static_cast<double>(v));
    return true;
}

// All four tangent components must pass, and the first one refused rejects the whole pair, so a
// curve is never stored with only one usable handle.
bool acceptEaseTangents(const NQJXVec2& in, const NQJXVec2& out)
{
    for (float v : {in.x, in.y, out.x, out.y}) {
        if (!NQUtilTools::acceptNumber("keyframe ease tangent", v, false)) {
            return false;
        }
    }
    return true;
}

// The public calls use milliseconds while acceptTime is given seconds, hence the division: 2500 ms
// is checked as 2.5.
bool acceptKeyframeTime(long long ms)
{
    return NQUtilTools::acceptTime("keyframe time", static_cast<double>(ms) / 1000.0, false);
}

// Guards the later cast to ProgressInterpolatorType: only values from Hold to CustomBezier get as
// far as a stream.
bool acceptKeyframeInterpolator(int interpolator)
{
    return NQUtilTools::acceptWithin(
        "keyframe interpolator", interpolator, NQJXProgressInterpolatorHold, NQJXProgressInterpolatorCustomBezier);
}

// Picks the limit by comparing stream pointers, not names or types, so a keyframe added by path to
// one of these four streams meets the same limit as one added by type. Both static values and
// keyframe values pass through here.
bool NQRenderTrackImpl::acceptChannelValue(const StreamPtr& stream, const PropertyValue& value) const
{
    if (stream == mOpacityStream) {
        return NQUtilTools::acceptWithin("track opacity", value.number(), 0.0, 1.0);
    }
    if (stream == mRotationStream) {
        return NQUtilTools::acceptCoordinate("track rotation", value.number());
    }
    if (stream == mPositionStream) {
        const Vec2T<float> p = value.vec2();
        return NQUtilTools::acceptCoordinate("track position", p.x)
            && NQUtilTools::acceptCoordinate("track position", p.y);
    }
    if (stream == mScaleStream) {
        const Vec2T<float> f = value.vec2();
        return NQUtilTools::acceptFactor("track scale", f.x) && NQUtilTools::acceptFactor("track scale", f.y);
    }
    // A stream that is not one of the four transform channels has no range of its own here. Its
    // value has already been checked for kind and number by variantToPropertyValue.
    return true;
}

// The default value is the channel's static value: the getters return it while the stream has no
// keyframes, and setStaticValue later replaces it.
NQRenderTrackImpl::StreamPtr NQRenderTrackImpl::makeParam(
    const std::string& matchName, const std::string& name, int valueType, const PropertyValue& defaultValue)
{
    auto stream = std::make_shared<KeyframeStream>(matchName, name, valueType);
    stream->setDefaultValue(defaultValue);
    return stream;
}

// Must run before updateKeyframeData and adaptToCompSize, which use these streams directly. The
// defaults give an opaque, unscaled, unrotated track at the middle of the composite, for example
// (960, 540) in a 1920 by 1080 one. Without a composite the position starts at (0, 0).
void NQRenderTrackImpl::makeStreams()
{
    const float w = mComposite != nullptr ? static_cast<float>(mComposite->width()) : 0.0f;
    const float h = mComposite != nullptr ? static_cast<float>(mComposite->height()) : 0.0f;
    mOpacityStream = makeParam("nq_opacity", "opacity", PropertyValue::kOneD, PropertyValue(1.0));
    mPositionStream = makeParam(
        "nq_position", "position", PropertyValue::k2D, PropertyValue(Vec2T<float>(w / 2.0f, h / 2.0f), false));
    mScaleStream = makeParam("nq_scale", "scale", PropertyValue::k2D, PropertyValue(Vec2T<float>(1.0f, 1.0f), false));
    mRotationStream = makeParam("nq_rotation", "rotation", PropertyValue::kOneD, PropertyValue(0.0));
}

// Returns null for an unknown type. The keyframe helpers all accept a null stream and turn it into
// false, zero or an empty result, so their callers need no check of their own.
NQRenderTrackImpl::StreamPtr NQRenderTrackImpl::obtainKeyframeStream(NQJXKeyframeType type)
{
    switch (type) {
    case NQJXKeyframeTypeOpacity:
        return mOpacityStream;
    case NQJXKeyframeTypePosition:
        return mPositionStream;
    case NQJXKeyframeTypeScale:
        return mScaleStream;
    case NQJXKeyframeTypeRotation:
        return mRotationStream;
    default:
        return nullptr;
    }
}

// The visitor has no way to stop the walk, so the found test keeps the first match and ignores
// later streams with the same path. Returns null when nothing matches, which the keyframe helpers
// treat as a failed call.
NQRenderTrackImpl::StreamPtr NQRenderTrackImpl::findParamByPath(const std::string& path)
{
    StreamPtr found;
    forEachParam([&](const std::string& streamPath, StreamPtr& stream) {
        if (!found && streamPath == path) {
            found = stream;
        }
    });
    return found;
}

std::vector<NQJXEditableStreamEntry> NQRenderTrackImpl::editableStreamPaths()
{
    return {{"transform/opacity", NQJXKeyframeTypeOpacity}, {"transform/position", NQJXKeyframeTypePosition},
        {"transform/scale", NQJXKeyframeTypeScale}, {"transform/rotation", NQJXKeyframeTypeRotation}};
}

// ---- time conversion ----

long long NQRenderTrackImpl::compositeMsToLocalMs(long long ms) const
{
    const TimeUnit parent(static_cast<double>(ms) / 1000.0, parentFrameRate());
    return roundMs(parentTimeToLocalTime(parent).seconds());
}

long long NQRenderTrackImpl::localMsToCompositeMs(long long ms) const
{
    const TimeUnit local(static_cast<double>(ms) / 1000.0, parentFrameRate());
    return roundMs(localTimeToParentTime(local).seconds());
}

// Local time, so the result can be handed straight to a stream without compositeMsToLocalMs. A
// track that is not in a composition reads its channels at 0.
long long NQRenderTrackImpl::currentKeyframeMillisecond() const
{
    if (parentComp() == nullptr) {
        return 0;
    }
    return roundMs(currentLocalTime().seconds());
}

// ---- static values and getters ----

bool NQRenderTrackImpl::setStaticValue(NQJXKeyframeType type, const PropertyValue& value)
{
    StreamPtr stream = obtainKeyframeStream(type);
    if (!stream || !acceptChannelValue(stream, value)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mKeyframeLock);
    // The comparison is with the stored value, not the last one requested, so small steps are not
    // lost for good. With 0.5 stored, 0.5005 is ignored, but a following 0.5015 is stored because
    // it is more than 0.001 from 0.5.
    const std::shared_ptr<PropertyValue>& current = stream->defaultValue();
    if (current && !differs(*current, value)) {
        return false;
    }
    stream->setDefaultValue(value);
    mTransformDirty.store(true);
    return true;
}

// The raw number is tested before it is wrapped, and setStaticValue then applies the 0 to 1 range,
// so 1.5 is refused and not clamped. NQEditChanged runs first, even when the value is then
// refused. The other three setters follow the same steps.
void NQRenderTrackImpl::setTrackOpacity(float opacity)
{
    NQEditChanged();
    if (!NQUtilTools::acceptNumber("setTrackOpacity", opacity, false)) {
        return;
    }
    setStaticValue(NQJXKeyframeTypeOpacity, PropertyValue(static_cast<double>(opacity)));
}

// Both coordinates are checked before anything is stored, so a bad y does not leave a new x
// behind.
void NQRenderTrackImpl::setTrackPosition(float x, float y)
{
    NQEditChanged();
    if (!NQUtilTools::acceptNumber("setTrackPosition", x, false)
        || !NQUtilTools::acceptNumber("setTrackPosition", y, false)) {
        return;
    }
    setStaticValue(NQJXKeyframeTypePosition, PropertyValue(Vec2T<float>(x, y), false));
}

void NQRenderTrackImpl::setTrackScale(float x, float y)
{
    NQEditChanged();
    if (!NQUtilTools::acceptNumber("setTrackScale", x, false)
        || !NQUtilTools::acceptNumber("setTrackScale", y, false)) {
        return;
    }
    setStaticValue(NQJXKeyframeTypeScale, PropertyValue(Vec2T<float>(x, y), false));
}

// Takes degrees, the unit kept in the stream and the cache; radians appear only where a matrix or
// an Euler angle is built.
void NQRenderTrackImpl::setTrackRotation(float degrees)
{
    NQEditChanged();
    if (!NQUtilTools::acceptNumber("setTrackRotation", degrees, false)) {
        return;
    }
    setStaticValue(NQJXKeyframeTypeRotation, PropertyValue(static_cast<double>(degrees)));
}

// Returns a copy taken under the lock, so the four channels belong together and the caller can use
// them without holding mCacheLock.
NQRenderTrackImpl::Cached NQRenderTrackImpl::cached() const
{
    std::lock_guard<std::mutex> lock(mCacheLock);
    return mCached;
}

// Gives the static value when there are no keyframes, otherwise the value interpolated at the
// current local time. Null means the lock was busy or there was no value, and the four getters
// then fall back to the cache. The stream is used without a null test, so type must be one of the
// four channels.
std::shared_ptr<PropertyValue> NQRenderTrackImpl::currentChannelValue(NQJXKeyframeType type)
{
    StreamPtr stream = obtainKeyframeStream(type);
    // The default value and the keyframes are only read under the lock: a setter on another thread may be
    // replacing them. While the lock is busy the last refreshed value stands in.
    std::unique_lock<std::mutex> lock(mKeyframeLock, std::try_to_lock);
    if (lock.owns_lock()) {
        if (stream->keyframeSize() == 0) {
            // Handed out through copy(), because the caller reads the result after the lock has
            // been released.
            return stream->defaultValue() ? stream->defaultValue()->copy() : nullptr;
        }
        const long long ms = currentKeyframeMillisecond();
        return stream->progress(ms);
    }
    return nullptr;
}

// Reads the static values only and ignores keyframes. Unlike the single getters it waits for the
// lock, so the six numbers come from one moment. Their order is position x and y, scale x and y,
// rotation in degrees, opacity.
std::array<float, 6> NQRenderTrackImpl::staticTransform()
{
    std::lock_guard<std::mutex> lock(mKeyframeLock);
    auto value = [this](NQJXKeyframeType type) {
        const StreamPtr stream = obtainKeyframeStream(type);
        return stream ? stream->defaultValue() : nullptr;
    };
    const std::shared_ptr<PropertyValue> position = value(NQJXKeyframeTypePosition);
    const std::shared_ptr<PropertyValue> scale = value(NQJXKeyframeTypeScale);
    const std::shared_ptr<PropertyValue> rotation = value(NQJXKeyframeTypeRotation);
    const std::shared_ptr<PropertyValue> opacity = value(NQJXKeyframeTypeOpacity);
    // These fallbacks apply only to a channel without a default value. The position fallback is
    // the origin, not the composite's centre that makeStreams sets.
    const Vec2T<float> p = position ? position->vec2() : Vec2T<float>(0.0f, 0.0f);
    const Vec2T<float> s = scale ? scale->vec2() : Vec2T<float>(1.0f, 1.0f);
    return {p.x, p.y, s.x, s.y, rotation ? static_cast<float>(rotation->number()) : 0.0f,
        opacity ? static_cast<float>(opacity->number()) : 1.0f};
}

// The try-lock inside currentChannelValue is released before cached() takes mCacheLock, so the
// fallback does not hold both locks. The other getters work the same way.
NQJXVec2 NQRenderTrackImpl::trackPosition()
{
    if (std::shared_ptr<PropertyValue> v = currentChannelValue(NQJXKeyframeTypePosition)) {
        const Vec2T<float> p = v->vec2();
        return NQJXVec2{p.x, p.y};
    }
    const Cached c = cached();
    return NQJXVec2{c.position.x, c.position.y};
}

NQJXVec2 NQRenderTrackImpl::trackScale()
{
    if (std::shared_ptr<PropertyValue> v = currentChannelValue(NQJXKeyframeTypeScale)) {
        const Vec2T<float> s = v->vec2();
        return NQJXVec2{s.x, s.y};
    }
    const Cached c = cached();
    return NQJXVec2{c.scale.x, c.scale.y};
}

float NQRenderTrackImpl::trackRotation()
{
    if (std::shared_ptr<PropertyValue> v = currentChannelValue(NQJXKeyframeTypeRotation)) {
        return static_cast<float>(v->number());
    }
    return cached().rotation;
}

float NQRenderTrackImpl::trackOpacity()
{
    if (std::shared_ptr<PropertyValue> v = currentChannelValue(NQJXKeyframeTypeOpacity)) {
        return static_cast<float>(v->number());
    }
    return cached().opacity;
}

// Builds rotation times scale, with the position as translation; anchor and flips are not part of
// it. Scale (2, 1) with a rotation of 90 degrees gives a = 0, b = 2, c = -1, d = 0, apart from
// float rounding.
NQJXAffine NQRenderTrackImpl::trackTransform()
{
    const NQJXVec2 p = trackPosition();
    const NQJXVec2 s = trackScale();
    const float r = trackRotation() * kDegreesToRadians;
    const float c = std::cos(r);
    const float sn = std::sin(r);
    return NQJXAffine{s.x * c, s.x * sn, -s.y * sn, s.y * c, p.x, p.y};
}

// Splits the affine into position, scale and rotation and passes them to the three setters, so
// each part is range-checked and compared like a direct call. Opacity is untouched. Shear has no
// channel to go to, so a sheared matrix is not reproduced by trackTransform.
void NQRenderTrackImpl::setTrackTransform(const NQJXAffine& t)
{
    NQEditChanged();
    if (!NQUtilTools::acceptAffine("setTrackTransform", t)) {
        return;
    }
    Mat4T<float> m;
    // The affine is stored by columns: (a, b) is the image of the x axis and (c, d) that of the y
    // axis, matching the order trackTransform returns. The translation goes in the fourth column.
    m.at(0, 0) = t.a;
    m.at(1, 0) = t.b;
    m.at(0, 1) = t.c;
    m.at(1, 1) = t.d;
    m.at(0, 3) = t.tx;
    m.at(1, 3) = t.ty;
    Vec3T<float> position;
    QuaternionT<float> rotation;
    Vec3T<float> scale;
    m.decompose(position, rotation, scale);
    // The quaternion is turned into a matrix and then into Euler angles, since the track stores a
    // single angle about z.
    Mat4T<float> r;
    r.setWithQuaternion(rotation);
    EulerT<float> euler;
    euler.setWithMat4(r, RotationOrderNone);
    setTrackPosition(position.x, position.y);
    setTrackScale(scale.x, scale.y);
    setTrackRotation(euler.z * kRadiansToDegrees);
}

// ---- keyframes ----

bool NQRenderTrackImpl::addKeyframeTo(StreamPtr stream, long long ms, const NQJXVariant& value, int interpolator,
    const NQJXVec2* inTangent, const NQJXVec2* outTangent)
{
    if (!stream || !acceptKeyframeTime(ms) || !acceptKeyframeInterpolator(interpolator)) {
        return false;
    }
    // A custom curve has no shape without its tangents, so that interpolator is accepted only
    // through the overloads that supply them.
    if (inTangent == nullptr && interpolator == NQJXProgressInterpolatorCustomBezier) {
        return false;
    }
    if (inTangent != nullptr && !acceptEaseTangents(*inTangent, *outTangent)) {
        return false;
    }
    std::shared_ptr<PropertyValue> converted;
    if (!variantToPropertyValue(value, stream->valueType(), converted) || !acceptChannelValue(stream, *converted)) {
        return false;
    }
    const long long local = compositeMsToLocalMs(ms);
    std::lock_guard<std::mutex> lock(mKeyframeLock);
    // When tangents are present they alone describe the easing, and the interpolator argument is
    // not passed on.
    if (inTangent != nullptr) {
        stream->addKeyframe(
            local, *converted, Vec2T<float>(inTangent->x, inTangent->y), Vec2T<float>(outTangent->x, outTangent->y));
    } else {
        stream->addKeyframe(local, *converted, static_cast<ProgressInterpolatorType>(interpolator));
    }
    return true;
}

// Changes the value of a keyframe at the converted time and returns the stream's own answer. The
// new value passes the same kind and range checks as in addKeyframeTo.
bool NQRenderTrackImpl::setKeyframeValueOf(StreamPtr stream, long long ms, const NQJXVariant& value)
{
    if (!stream || !acceptKeyframeTime(ms)) {
        return false;
    }
    std::shared_ptr<PropertyValue> converted;
    if (!variantToPropertyValue(value, stream->valueType(), converted) || !acceptChannelValue(stream, *converted)) {
        return false;
    }
    const long long local = compositeMsToLocalMs(ms);
    std::lock_guard<std::mutex> lock(mKeyframeLock);
    return stream->setKeyframeValue(local, *converted);
}

// Follows the same tangent rules as addKeyframeTo but leaves the value out of it, so
// acceptChannelValue is not needed.
bool NQRenderTrackImpl::setKeyframeInterpolatorOf(
    StreamPtr stream, long long ms, int interpolator, const NQJXVec2* inTangent, const NQJXVec2* outTangent)
{
    if (!stream || !acceptKeyframeTime(ms) || !acceptKeyframeInterpolator(interpolator)) {
        return false;
    }
    if (inTangent == nullptr && interpolator == NQJXProgressInterpolatorCustomBezier) {
        return false;
    }
    if (inTangent != nullptr && !acceptEaseTangents(*inTangent, *outTangent)) {
        return false;
    }
    const long long local = compositeMsToLocalMs(ms);
    std::lock_guard<std::mutex> lock(mKeyframeLock);
    if (inTangent != nullptr) {
        return stream->setKeyframeInterpolator(
            local, Vec2T<float>(inTangent->x, inTangent->y), Vec2T<float>(outTangent->x, outTangent->y));
    }
    return stream->setKeyframeInterpolator(local, static_cast<ProgressInterpolatorType>(interpolator));
}

// from and to are written only if the stream supplies a value for that side, so a caller should
// initialise both. A null stream gives a ratio of 0 and leaves both untouched.
float NQRenderTrackImpl::keyframeRatioOf(StreamPtr stream, long long ms, NQJXVariant& from, NQJXVariant& to)
{
    if (!stream) {
        return 0.0f;
    }
    const long long local = compositeMsToLocalMs(ms);
    std::shared_ptr<PropertyValue> a;
    std::shared_ptr<PropertyValue> b;
    float ratio = 0.0f;
    {
        std::lock_guard<std::mutex> lock(mKeyframeLock);
        ratio = stream->interpolatorRatio(local, a, b);
    }
    if (a) {
        from = NQUtilTools::PropertyValueToVariant(a);
    }
    if (b) {
        to = NQUtilTools::PropertyValueToVariant(b);
    }
    return ratio;
}

// Removing the last keyframe goes through clearKeyframesOf, which keeps its value as the static
// value. Otherwise the channel would fall back to whatever static value was set before the
// keyframes.
void NQRenderTrackImpl::removeKeyframeOf(StreamPtr stream, long long ms)
{
    if (!stream) {
        return;
    }
    const long long local = compositeMsToLocalMs(ms);
    bool lastOne = false;
    {
        // The lock covers only this test and must be released before clearKeyframesOf, which takes
        // the same non-recursive mutex and would deadlock.
        std::lock_guard<std::mutex> lock(mKeyframeLock);
        lastOne = stream->keyframeSize() == 1 && stream->hasKeyframe(local);
    }
    if (lastOne) {
        clearKeyframesOf(stream);
        return;
    }
    std::lock_guard<std::mutex> lock(mKeyframeLock);
    if (stream->hasKeyframe(local)) {
        stream->removeKeyframe(local);
        mTransformDirty.store(true);
    }
}

int NQRenderTrackImpl::keyframeSizeOf(StreamPtr stream)
{
    if (!stream) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(mKeyframeLock);
    return static_cast<int>(stream->keyframeSize());
}

// Copies the map under the lock and converts it afterwards, which keeps the time conversions out
// of the locked section. A null stream gives an empty map.
std::map<long long, NQJXKeyFrameData> NQRenderTrackImpl::keyframesOf(StreamPtr stream)
{
    std::map<long long, NQJXKeyFrameData> out;
    if (!stream) {
        return out;
    }
    KeyframeStream::KeyframeMap copy;
    {
        std::lock_guard<std::mutex> lock(mKeyframeLock);
        copy = stream->keyframes();
    }
    for (const auto& entry : copy) {
        const KeyframeData& key = *entry.second;
        NQJXKeyFrameData data{static_cast<NQJXProgressInterpolatorType>(key.interpolatorType()),
            NQUtilTools::PropertyValueToVariant(key.value()), NQJXVec2{0.0f, 0.0f}, NQJXVec2{0.0f, 0.0f}};
        // Keys without tangents report (0, 0) for both, so the interpolator type and not the
        // tangent values tells whether a curve was set.
        if (key.hasEaseTangents()) {
            const Vec2T<float> in = key.easeCureInTangent();
            const Vec2T<float> outTangent = key.easeCureOutTangent();
            data.inTangent = NQJXVec2{in.x, in.y};
            data.outTangent = NQJXVec2{outTangent.x, outTangent.y};
        }
        // Times go back to the composite's timeline. Should two local times round to the same
        // composite millisecond, emplace keeps the first and drops the other.
        out.emplace(localMsToCompositeMs(entry.first), data);
    }
    return out;
}

// Drops all keyframes but keeps the value of the first one as the static value. If the only
// position key is (100, 200), the track stays at (100, 200) afterwards.
void NQRenderTrackImpl::clearKeyframesOf(StreamPtr stream)
{
    if (!stream) {
        return;
    }
    std::lock_guard<std::mutex> lock(mKeyframeLock);
    // An empty stream must leave here, because begin() on the map below would have nothing to
    // point at. Its static value then stays as it is.
    if (stream->keyframeSize() == 0) {
        return;
    }
    const std::shared_ptr<PropertyValue> first = stream->keyframes().begin()->second->value();
    if (first) {
        stream->setDefaultValue(*first);
    }
    stream->clearKeyframes();
    mTransformDirty.store(true);
}

bool NQRenderTrackImpl::addKeyframeData(
    NQJXKeyframeType type, long long ms, const NQJXVariant& value, NQJXProgressInterpolatorType interpolator)
{
    NQEditChanged();
    return addKeyframeTo(obtainKeyframeStream(type), ms, value, interpolator, nullptr, nullptr);
}

// Passing tangents implies the custom Bezier interpolator. Their addresses point at the by-value
// parameters, which is enough because addKeyframeTo copies the components before it returns.
bool NQRenderTrackImpl::addKeyframeData(
    NQJXKeyframeType type, long long ms, const NQJXVariant& value, NQJXVec2 inTangent, NQJXVec2 outTangent)
{
    NQEditChanged();
    return addKeyframeTo(
        obtainKeyframeStream(type), ms, value, NQJXProgressInterpolatorCustomBezier, &inTangent, &outTangent);
}

bool NQRenderTrackImpl::setKeyframeData(NQJXKeyframeType type, long long ms, const NQJXVariant& value)
{
    NQEditChanged();
    return setKeyframeValueOf(obtainKeyframeStream(type), ms, value);
}

bool NQRenderTrackImpl::setKeyframeInterpolator(
    NQJXKeyframeType type, long long ms, NQJXProgressInterpolatorType interpolator)
{
    NQEditChanged();
    return setKeyframeInterpolatorOf(obtainKeyframeStream(type), ms, interpolator, nullptr, nullptr);
}

bool NQRenderTrackImpl::setKeyframeInterpolator(
    NQJXKeyframeType type, long long ms, NQJXVec2 inTangent, NQJXVec2 outTangent)
{
    NQEditChanged();
    return setKeyframeInterpolatorOf(
        obtainKeyframeStream(type), ms, NQJXProgressInterpolatorCustomBezier, &inTangent, &outTangent);
}

// Only reads, so unlike the calls that change keyframes it does not run NQEditChanged.
float NQRenderTrackImpl::keyframeInterpolateRatio(
    NQJXKeyframeType type, long long ms, NQJXVariant& from, NQJXVariant& to)
{
    return keyframeRatioOf(obtainKeyframeStream(type), ms, from, to);
}

void NQRenderTrackImpl::removeKeyframeData(NQJXKeyframeType type, long long ms)
{
    NQEditChanged();
    removeKeyframeOf(obtainKeyframeStream(type), ms);
}

int NQRenderTrackImpl::keyframeSize(NQJXKeyframeType type)
{
    return keyframeSizeOf(obtainKeyframeStream(type));
}

std::map<long long, NQJXKeyFrameData> NQRenderTrackImpl::keyframes(NQJXKeyframeType type)
{
    return keyframesOf(obtainKeyframeStream(type));
}

void NQRenderTrackImpl::clearKeyFrames(NQJXKeyframeType type)
{
    NQEditChanged();
    clearKeyframesOf(obtainKeyframeStream(type));
}

// The by-path calls differ from the by-type ones only in how the stream is found, so they also
// reach streams outside the four channels. An unknown path yields a null stream and the call
// returns false.
bool NQRenderTrackImpl::addKeyframeDataByPath(
    const std::string& path, long long ms, const NQJXVariant& value, NQJXProgressInterpolatorType interpolator)
{
    NQEditChanged();
    return addKeyframeTo(findParamByPath(path), ms, value, interpolator, nullptr, nullptr);
}

bool NQRenderTrackImpl::addKeyframeDataByPath(
    const std::string& path, long long ms, const NQJXVariant& value, NQJXVec2 inTangent, NQJXVec2 outTangent)
{
    NQEditChanged();
    return addKeyframeTo(
        findParamByPath(path), ms, value, NQJXProgressInterpolatorCustomBezier, &inTangent, &outTangent);
}

bool NQRenderTrackImpl::setKeyframeDataByPath(const std::string& path, long long ms, const NQJXVariant& value)
{
    NQEditChanged();
    return setKeyframeValueOf(findParamByPath(path), ms, value);
}

bool NQRenderTrackImpl::setKeyframeInterpolatorByPath(
    const std::string& path, long long ms, NQJXProgressInterpolatorType interpolator)
{
    NQEditChanged();
    return setKeyframeInterpolatorOf(findParamByPath(path), ms, interpolator, nullptr, nullptr);
}

bool NQRenderTrackImpl::setKeyframeInterpolatorByPath(
    const std::string& path, long long ms, NQJXVec2 inTangent, NQJXVec2 outTangent)
{
    NQEditChanged();
    return setKeyframeInterpolatorOf(
        findParamByPath(path), ms, NQJXProgressInterpolatorCustomBezier, &inTangent, &outTangent);
}

void NQRenderTrackImpl::removeKeyframeDataByPath(const std::string& path, long long ms)
{
    NQEditChanged();
    removeKeyframeOf(findParamByPath(path), ms);
}

void NQRenderTrackImpl::clearKeyFramesByPath(const std::string& path)
{
    NQEditChanged();
    clearKeyframesOf(findParamByPath(path));
}

// An unknown path counts as 0 keyframes, the same answer as a stream that has none.
int NQRenderTrackImpl::keyframeSizeByPath(const std::string& path)
{
    return keyframeSizeOf(findParamByPath(path));
}

std::map<long long, NQJXKeyFrameData> NQRenderTrackImpl::keyframesByPath(const std::string& path)
{
    return keyframesOf(findParamByPath(path));
}

float NQRenderTrackImpl::keyframeInterpolateRatioByPath(
    const std::string& path, long long ms, NQJXVariant& from, NQJXVariant& to)
{
    return keyframeRatioOf(findParamByPath(path), ms, from, to);
}

// ---- per frame ----

void NQRenderTrackImpl::updateKeyframeData(long long localMs)
{
    std::lock_guard<std::mutex> lock(mKeyframeLock);
    const std::shared_ptr<PropertyValue> opacity = mOpacityStream->progress(localMs);
    const std::shared_ptr<PropertyValue> position = mPositionStream->progress(localMs);
    const std::shared_ptr<PropertyValue> scale = mScaleStream->progress(localMs);
    const std::shared_ptr<PropertyValue> rotation = mRotationStream->progress(localMs);
    // mCacheLock is taken while mKeyframeLock is held. Code that needs both must keep this order,
    // since the reverse could deadlock against this method.
    std::lock_guard<std::mutex> cacheLock(mCacheLock);
    // A missing value leaves the cached one in place. The dirty flag goes up only for a visible
    // change, so a still track costs no layer update.
    if (opacity && differs(mCached.opacity, *opacity)) {
        mCached.opacity = static_cast<float>(opacity->number());
        mTransformDirty.store(true);
    }
    if (position && differs(mCached.position, *position)) {
        mCached.position = position->vec2();
        mTransformDirty.store(true);
    }
    if (scale && differs(mCached.scale, *scale)) {
        mCached.scale = scale->vec2();
        mTransformDirty.store(true);
    }
    if (rotation && differs(mCached.rotation, *rotation)) {
        mCached.rotation = static_cast<float>(rotation->number());
        mTransformDirty.store(true);
    }
}

// Puts a value straight into the cache without touching the stream. It therefore lasts only until
// updateKeyframeData next finds that the stream's value differs from it.
void NQRenderTrackImpl::applyFrameValue(NQJXKeyframeType type, const PropertyValue& value)
{
    std::lock_guard<std::mutex> cacheLock(mCacheLock);
    bool changed = false;
    switch (type) {
    case NQJXKeyframeTypeOpacity:
        // The assignment inside the condition is deliberate: changed is remembered for the dirty
        // flag after the switch, and the default case leaves it false.
        if ((changed = differs(mCached.opacity, value))) {
            mCached.opacity = static_cast<float>(value.number());
        }
        break;
    case NQJXKeyframeTypePosition:
        if ((changed = differs(mCached.position, value))) {
            mCached.position = value.vec2();
        }
        break;
    case NQJXKeyframeTypeScale:
        if ((changed = differs(mCached.scale, value))) {
            mCached.scale = value.vec2();
        }
        break;
    case NQJXKeyframeTypeRotation:
        if ((changed = differs(mCached.rotation, value))) {
            mCached.rotation = static_cast<float>(value.number());
        }
        break;
    default:
        break;
    }
    if (changed) {
        mTransformDirty.store(true);
    }
}

// Folds anchor, flips, scale, rotation and position into one matrix and writes its parts to the
// layer, unless a track animation is active. Flips and anchor are read only when the flag is set,
// so a change to them shows only if mTransformDirty is raised as well.
void NQRenderTrackImpl::updateTrackTransformToLayer(const TimeUnit& localTime, bool applyFlip)
{
    if (mTrackAnimationManager != nullptr && mTrackAnimationActive) {
        updateAnimatedTransformToLayer(localTime, applyFlip);
        return;
    }
    if (mLinkedToAnimateLayer) {
        // The animated path has left the layer at position zero with only the flip signs as its
        // scale. Setting the flag forces a full rewrite now that the layer is no longer linked,
        // even if no channel changed.
        setLinkedLayerID("");
        mLinkedToAnimateLayer = false;
        mTransformDirty.store(true);
    } else if (!mTransformDirty.load()) {
        return;
    }
    const Vec2T<float> anchor = trackAnchorPoint();
    // The anchor is moved to the origin first, so the flip, scale and rotation that follow all
    // turn about it.
    Mat4T<float> m = Mat4T<float>::translation(-anchor.x, -anchor.y, 0.0f);
    if (applyFlip) {
        m = Mat4T<float>::scaling(mHorizontalFlip.load() ? -1.0f : 1.0f, mVerticalFlip.load() ? -1.0f : 1.0f, 1.0f) * m;
    }
    const Cached c = cached();
    QuaternionT<float> rotation;
    rotation.setWithEuler(EulerT<float>(0.0f, 0.0f, c.rotation * kDegreesToRadians));
    Mat4T<float> t;
    t.compose(Vec3T<float>(0.0f, 0.0f, 0.0f), Vec3T<float>(c.position.x, c.position.y, 0.0f), rotation,
        Vec3T<float>(c.scale.x, c.scale.y, 1.0f));
    // Applied from right to left: anchor, flip, scale, rotation, position. With anchor (50, 50),
    // position (100, 100), scale 2 and no rotation, the layer's origin lands at 100 - 2 * 50 = 0
    // on both axes; a horizontal flip moves its x to 100 + 2 * 50 = 200.
    m = t * m;
    Vec3T<float> position;
    QuaternionT<float> q;
    Vec3T<float> scale;
    m.decompose(Vec3T<float>(0.0f, 0.0f, 0.0f), position, q, scale);
    Mat4T<float> r;
    r.setWithQuaternion(q);
    EulerT<float> euler;
    euler.setWithMat4(r, RotationOrderNone);
    // The anchor is already contained in the decomposed position, so the layer's own anchor has to
    // be zero or the offset would count twice.
    setAnchor(Vec3T<float>(0.0f, 0.0f, 0.0f));
    setPosition(position);
    setScale(scale);
    setRotation(Vec3T<float>(0.0f, 0.0f, euler.z * kRadiansToDegrees));
    setAlpha(c.opacity);
    transformManager()->prepareForTime(localTime);
    mTransformDirty.store(false);
}

// The track's position and scale go to the parent layer, the animation sits on the animate layer between them,
// and the track layer keeps its anchor, rotation, flips and opacity.
void NQRenderTrackImpl::updateAnimatedTransformToLayer(const TimeUnit& localTime, bool applyFlip)
{
    RenderNullLayer* animate = mTrackAnimationManager->animateLayer();
    // Linking happens once per activation. Raising the flag makes the block below run, which
    // replaces the combined transform left by the unanimated path.
    if (!mLinkedToAnimateLayer) {
        setLinkedLayerID(animate->layerID());
        mLinkedToAnimateLayer = true;
        mTransformDirty.store(true);
    }
    const Cached c = cached();
    if (mTransformDirty.load()) {
        const float sx = applyFlip && mHorizontalFlip.load() ? -1.0f : 1.0f;
        const float sy = applyFlip && mVerticalFlip.load() ? -1.0f : 1.0f;
        // Only the flip signs go here. The track's scale is set on the parent layer, and adding it
        // here too would apply it twice.
        setScale(Vec3T<float>(sx, sy, 1.0f));
        const Vec2T<float> anchor = trackAnchorPoint();
        setAnchor(Vec3T<float>(anchor.x, anchor.y, 0.0f));
        setPosition(Vec3T<float>(0.0f, 0.0f, 0.0f));
        // The cached angle is in degrees, as setRotation expects, so no conversion is needed here.
        setRotation(Vec3T<float>(0.0f, 0.0f, c.rotation));
        transformManager()->prepareForTime(localTime);
        RenderNullLayer* parent = mTrackAnimationManager->parentLayer();
        parent->setAnchor(Vec3T<float>(0.0f, 0.0f, 0.0f));
        parent->setScale(Vec3T<float>(c.scale.x, c.scale.y, 1.0f));
        parent->setPosition(Vec3T<float>(c.position.x, c.position.y, 0.0f));
        mTransformDirty.store(false);
    }
    // Evaluated on every call, outside the dirty block, because the animate layer's alpha can
    // change while the track's own channels stand still. A track opacity of 0.8 and an animation
    // alpha of 0.5 give 0.4.
    const float alpha = c.opacity * animate->alpha();
    if (std::fabs(alpha - this->alpha()) > kValueTolerance) {
        setAlpha(alpha);
    }
}

// Rescales static values, keyframes, animations and the transition after the composite has changed
// size. The composite must already have its new size, since the ratios are taken from it; a
// missing composite or a non-positive old size leaves everything alone.
void NQRenderTrackImpl::adaptToCompSize(int oldWidth, int oldHeight)
{
    if (mComposite == nullptr || oldWidth <= 0 || oldHeight <= 0) {
        return;
    }
    // Going from 1920 by 1080 to 1080 by 1920 gives rx = 0.5625 and ry of about 1.778, so the
    // centre (960, 540) moves to the new centre (540, 960).
    const float rx = static_cast<float>(mComposite->width()) / static_cast<float>(oldWidth);
    const float ry = static_cast<float>(mComposite->height()) / static_cast<float>(oldHeight);
    Vec2T<float> position;
    Vec2T<float> scale;
    {
        std::lock_guard<std::mutex> lock(mKeyframeLock);
        position = mPositionStream->defaultValue()->vec2();
        scale = mScaleStream->defaultValue()->vec2();
    }
    setTrackPosition(position.x * rx, position.y * ry);
    // Both axes use the width ratio, so the track keeps its proportions when the composite's
    // aspect ratio changes. The scale keyframes below do the same.
    setTrackScale(scale.x * rx, scale.y * rx);
    {
        std::lock_guard<std::mutex> lock(mKeyframeLock);
        // key.first is already a local time and is reused as it is, so only the values change and
        // the keyframes stay where they are in time.
        for (const auto& key : mPositionStream->keyframes()) {
            const Vec2T<float> v = key.second->value()->vec2();
            mPositionStream->setKeyframeValue(key.first, PropertyValue(Vec2T<float>(v.x * rx, v.y * ry), false));
        }
    }
    {
        std::lock_guard<std::mutex> lock(mKeyframeLock);
        for (const auto& key : mScaleStream->keyframes()) {
            const Vec2T<float> v = key.second->value()->vec2();
            mScaleStream->setKeyframeValue(key.first, PropertyValue(Vec2T<float>(v.x * rx, v.y * rx), false));
        }
        // Set explicitly, because the setters above raise the flag only when a static value
        // changed.
        mTransformDirty.store(true);
    }
    if (mAnimationManager != nullptr) {
        mAnimationManager->adaptToCompSize(oldWidth, oldHeight);
    }
    if (mTransition != nullptr) {
        mTransition->adaptToCompSize(oldWidth, oldHeight);
    }
    unprepare();
}

} // namespace NQEdit
