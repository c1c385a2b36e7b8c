/*
 * Keeps a layer's anchor, position, scale, orientation, rotation and opacity as keyframe streams
 * and builds its local matrix from them. prepareForTime samples the streams into cached fields,
 * which the matrix calls without a time read; the calls with a time sample the streams afresh and
 * leave the cache alone. Both roads gather a Values and end in compose, which chooses between the
 * legacy, flattened and full transforms. The setters turn a stream into one fixed value and update
 * the cache with it. Sampling and setting both report to WorldTransformFrame.
 */
#include "tree/TransformManager.h"

#include <cmath>

#include "core/EulerT.h"
#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/StreamNames.h"
#include "tree/RenderLayer.h"
#include "tree/WorldTransformFrame.h"

namespace NQVideoEngine {
namespace Core {

namespace {

const float kDegToRad = static_cast<float>(M_PI / 180.0);
const float kRadToDeg = static_cast<float>(180.0 / M_PI);
const float kTiny = 1e-6f;

// Streams are sampled at whole milliseconds, so two times that convert to the same millisecond
// give the same values.
long long msOf(const TimeUnit& t)
{
    return JxSeconds2Milli(t.seconds());
}

QuaternionT<float> quaternionOfRadians(float x, float y, float z)
{
    QuaternionT<float> q;
    q.setWithEuler(EulerT<float>(x, y, z, RotationOrderXYZ));
    return q;
}

QuaternionT<float> quaternionOfDegrees(const Vec3T<float>& degrees)
{
    return quaternionOfRadians(degrees.x * kDegToRad, degrees.y * kDegToRad, degrees.z * kDegToRad);
}

Mat4T<float> rotationMatrix(const QuaternionT<float>& q)
{
    Mat4T<float> m;
    m.setWithQuaternion(q);
    return m;
}

// Has to use the same axis order as quaternionOfRadians. The angles returned describe the same
// rotation but need not be those put in: whole turns are lost, so 370 degrees comes back as 10.
Vec3T<float> degreesOfQuaternion(const QuaternionT<float>& q)
{
    EulerT<float> e;
    e.setWithMat4(rotationMatrix(q), RotationOrderXYZ);
    return Vec3T<float>(e.x * kRadToDeg, e.y * kRadToDeg, e.z * kRadToDeg);
}

// A camera's matrix: its rotation with the z axis turned round, at its position; anchor and scale do not enter.
Mat4T<float> cameraMatrix(const QuaternionT<float>& q, const Vec3T<float>& position)
{
    Mat4T<float> m = rotationMatrix(q);
    // Negating one column makes the matrix a mirroring one, with determinant -1, so a quaternion
    // can no longer stand for it. That is why the flip comes last and not as part of q.
    for (int row = 0; row < 3; ++row) {
        m.at(row, 2) = -m.at(row, 2);
    }
    m.at(0, 3) = position.x;
    m.at(1, 3) = position.y;
    m.at(2, 3) = position.z;
    return m;
}

// Interpolates orientations along the shortest arc instead of per component.
std::shared_ptr<PropertyValue> interpolateOrientation(
    const std::shared_ptr<PropertyValue>& previous, const std::shared_ptr<PropertyValue>& next, float ratio)
{
    // The ends return the keyframes' own values, so angles there stay exactly as entered instead
    // of going through a quaternion and back. Between them, 350 to 10 degrees about one axis
    // passes through 0 at the halfway point, where interpolating the numbers would give 180.
    if (ratio == 0.0f) {
        return previous;
    }
    if (ratio == 1.0f) {
        return next;
    }
    QuaternionT<float> a = quaternionOfDegrees(previous->vec3());
    const QuaternionT<float> b = quaternionOfDegrees(next->vec3());
    if (a != b) {
        a.slerp(b, ratio);
    }
    return std::make_shared<PropertyValue>(degreesOfQuaternion(a), true);
}

// Fixed values are read in place, without a copy.
Vec3T<float> vec3At(const std::shared_ptr<KeyframeStream>& stream, long long ms)
{
    // Keeps an interpolated value alive until its vector has been read.
    std::shared_ptr<PropertyValue> made;
    return stream->valueAt(ms, made).vec3();
}

float floatAt(const std::shared_ptr<KeyframeStream>& stream, long long ms)
{
    std::shared_ptr<PropertyValue> made;
    return static_cast<float>(stream->valueAt(ms, made).number());
}

// Each axis is tested by itself, and a difference of exactly kTiny still counts as none.
bool isTiny(const Vec3T<float>& d)
{
    return std::fabs(d.x) <= kTiny && std::fabs(d.y) <= kTiny && std::fabs(d.z) <= kTiny;
}

} // namespace

TransformManager::TransformManager(RenderLayer* owner)
    : NamedStreamCollector(LayerStreamNames::TRANSFORM, "Transform")
    , mOwner(owner)
{
    createStreams(nullptr);
}

// The copy belongs to the owner passed in, not to the other's. The sampled values are not taken
// over, so prepareForTime has to run before the matrix calls without a time are used.
TransformManager::TransformManager(RenderLayer* owner, const TransformManager& other)
    : NamedStreamCollector(other)
    , mAnchorOffset(other.mAnchorOffset)
    , mOwner(owner)
    , mSeparateDimensions(other.mSeparateDimensions)
    , mLegacyTransform(other.mLegacyTransform)
{
    createStreams(&other);
}

TransformManager::~TransformManager() = default;

void TransformManager::createStreams(const TransformManager* other)
{
    const std::shared_ptr<NamedGroupStream>& group = rootStream();
    // Serves new and copied managers alike. When copying, the name, type and default given in the
    // rows below are not used, as the stream is copied from the other's member.
    auto make = [&](std::shared_ptr<KeyframeStream> TransformManager::*member, const std::string& matchName,
                    const char* name, int type, const PropertyValue& value) {
        if (other != nullptr) {
            this->*member = group->addKeyframeStreamByCopy(other->*member);
            return;
        }
        this->*member = group->addKeyframeStream(matchName, name, type);
        (this->*member)->setDefaultValue(value);
    };
    const Vec3T<float> zero;
    make(&TransformManager::mAnchorStream, LayerStreamNames::ANCHORPOINT, "Anchor Point", PropertyValue::kSpatial3D,
        PropertyValue(zero, true));
    make(&TransformManager::mPositionStream, LayerStreamNames::POSITION, "Position", PropertyValue::kSpatial3D,
        PropertyValue(zero, true));
    make(&TransformManager::mPositionXStream, LayerStreamNames::POSITION_X, "X Position", PropertyValue::kOneD,
        PropertyValue(0.0));
    make(&TransformManager::mPositionYStream, LayerStreamNames::POSITION_Y, "Y Position", PropertyValue::kOneD,
        PropertyValue(0.0));
    make(&TransformManager::mPositionZStream, LayerStreamNames::POSITION_Z, "Z Position", PropertyValue::kOneD,
        PropertyValue(0.0));
    // Scale is in percent, which compose divides by 100. The flag beside a vector is true for the
    // spatial streams and false here; setters must pass the same one for the same stream.
    make(&TransformManager::mScaleStream, LayerStreamNames::SCALE, "Scale", PropertyValue::k3D,
        PropertyValue(Vec3T<float>(100, 100, 100), false));
    make(&TransformManager::mOrientationStream, LayerStreamNames::ORIENTATION, "Orientation", PropertyValue::kSpatial3D,
        PropertyValue(zero, true));
    make(&TransformManager::mRotationXStream, LayerStreamNames::ROTATE_X, "X Rotation", PropertyValue::kOneD,
        PropertyValue(0.0));
    make(&TransformManager::mRotationYStream, LayerStreamNames::ROTATE_Y, "Y Rotation", PropertyValue::kOneD,
        PropertyValue(0.0));
    make(&TransformManager::mRotationZStream, LayerStreamNames::ROTATE_Z, "Z Rotation", PropertyValue::kOneD,
        PropertyValue(0.0));
    make(&TransformManager::mOpacityStream, LayerStreamNames::OPACITY, "Opacity", PropertyValue::kOneD,
        PropertyValue(100.0));
    // Set after the rows so that copied orientation streams get it as well as new ones.
    mOrientationStream->setInterpolatorFunc(interpolateOrientation);
}

// Like the two queries after it, answers false when there is no owner, so an ownerless manager
// composes as a plain layer.
bool TransformManager::ownerIsCamera() const
{
    return mOwner != nullptr && mOwner->kind() == RenderLayer::kKindCamera;
}

bool TransformManager::ownerHasFlag(int flag) const
{
    return mOwner != nullptr && (mOwner->layerFlags() & flag) != 0;
}

bool TransformManager::ownerIs3D() const
{
    return mOwner != nullptr && mOwner->is3D();
}

void TransformManager::prepareForTime(const TimeUnit& t)
{
    WorldTransformFrame::touch();
    const long long ms = msOf(t);
    mAnchor = vec3At(mAnchorStream, ms);
    mScale = vec3At(mScaleStream, ms);
    mOrientation = vec3At(mOrientationStream, ms);
    mRotationX = floatAt(mRotationXStream, ms);
    mRotationY = floatAt(mRotationYStream, ms);
    mRotationZ = floatAt(mRotationZStream, ms);
    mOpacity = floatAt(mOpacityStream, ms);
    // While dimensions are separate the combined position stream is ignored and mPosition is put
    // together from the three single ones; otherwise those three fields keep their old values.
    if (mSeparateDimensions) {
        mPositionX = floatAt(mPositionXStream, ms);
        mPositionY = floatAt(mPositionYStream, ms);
        mPositionZ = floatAt(mPositionZStream, ms);
        mPosition = Vec3T<float>(mPositionX, mPositionY, mPositionZ);
    } else {
        mPosition = vec3At(mPositionStream, ms);
    }
}

// Touches none of the cached fields, so another time can be looked at in the middle of a frame.
TransformManager::Values TransformManager::valuesAtTime(const TimeUnit& t) const
{
    Values v;
    v.anchor = anchorAtTime(t);
    v.position = positionAtTime(t);
    v.scale = scaleAtTime(t);
    v.orientation = orientationAtTime(t);
    v.rotation = rotationAtTime(t);
    return v;
}

// Valid for the time last given to prepareForTime, plus whatever the setters changed since.
TransformManager::Values TransformManager::cachedValues() const
{
    Values v;
    v.anchor = mAnchor;
    v.position = mPosition;
    v.scale = mScale;
    v.orientation = mOrientation;
    v.rotation = rotation();
    return v;
}

// Builds the local matrix from values already sampled; v is a copy. Flattening keeps only the turn
// about z and drops depth. The anchor offset enters only on request, and then also shifts the
// point that the look-at branches aim at.
Mat4T<float> TransformManager::compose(Values v, bool withAnchorOffset, bool flatten) const
{
    Vec3T<float> a = withAnchorOffset ? v.anchor + mAnchorOffset : v.anchor;
    Vec3T<float> p = v.position;
    // Percent to factor: 50 becomes 0.5.
    Vec3T<float> s = v.scale / 100.0f;
    float rz = v.rotation.z * kDegToRad;
    Mat4T<float> result;

    // The legacy road leaves out orientation, auto-orientation and the point of interest. Its
    // camera has z mirrored through the scale, in place of the layer's own scale, and unlike
    // cameraMatrix it still applies the anchor.
    if (mLegacyTransform) {
        QuaternionT<float> q;
        if (flatten) {
            q = quaternionOfRadians(0, 0, rz);
            a.z = 0;
            p.z = 0;
            s.z = 1;
        } else {
            q = quaternionOfRadians(v.rotation.x * kDegToRad, v.rotation.y * kDegToRad, rz);
            if (ownerIsCamera()) {
                s = Vec3T<float>(1, 1, -1);
            }
        }
        result.compose(a, p, q, s);
        return result;
    }

    float autoAngle = 0;
    QuaternionT<float> autoRotation;
    bool autoOriented = false;
    if (ownerHasFlag(RenderLayer::kFlagAutoOrient)) {
        autoOriented = getAutoOrientationData(&autoAngle, &autoRotation, mOwner->currentLocalTime(), &p);
    }

    if (flatten) {
        if (autoOriented) {
            // Both are in radians here, so the angle of travel can simply be added.
            rz += autoAngle;
        }
        const QuaternionT<float> q = quaternionOfRadians(0, 0, rz);
        if (ownerIsCamera()) {
            // A flattened camera still turns from its position towards its anchor; only the z
            // rotation is added to that.
            return cameraMatrix(LookAtRotation(a, p) * q, p);
        }
        // With z removed from anchor and position, the layer stays in its plane. A z scale of 1
        // keeps the matrix invertible even if the stream holds 0 there.
        a.z = 0;
        p.z = 0;
        s.z = 1;
        result.compose(a, p, q, s);
        return result;
    }

    // The direction of travel is applied once: a 2-D owner takes it as an angle about z, a 3-D
    // owner as a full rotation further down.
    if (autoOriented && !ownerIs3D()) {
        rz += autoAngle;
    }
    const QuaternionT<float> rotationQ = quaternionOfRadians(v.rotation.x * kDegToRad, v.rotation.y * kDegToRad, rz);
    // These factors do not commute. Keep the order in step with combinedRotation, which reports
    // the same product in degrees.
    QuaternionT<float> q = quaternionOfDegrees(v.orientation) * rotationQ;
    if (autoOriented && ownerIs3D()) {
        q = autoRotation * q;
    }
    if (ownerHasFlag(RenderLayer::kFlagOrientToPointOfInterest)) {
        q = LookAtRotation(a, p) * q;
        // The anchor has served as the point to look at, so it must not also shift the layer as
        // its pivot.
        a = Vec3T<float>();
    }
    if (ownerIsCamera()) {
        return cameraMatrix(q, p);
    }
    result.compose(a, p, q, s);
    return result;
}

Mat4T<float> TransformManager::aeTransform(const TimeUnit& t, bool flatten)
{
    return compose(valuesAtTime(t), false, flatten);
}

Mat4T<float> TransformManager::aeTransformWithAnchorOffset(const TimeUnit& t, bool flatten)
{
    return compose(valuesAtTime(t), true, flatten);
}

Mat4T<float> TransformManager::aeTransform(bool flatten) const
{
    return compose(cachedValues(), false, flatten);
}

Mat4T<float> TransformManager::aeTransformWithAnchorOffset(bool flatten) const
{
    return compose(cachedValues(), true, flatten);
}

Vec3T<float> TransformManager::anchorAtTime(const TimeUnit& t) const
{
    return vec3At(mAnchorStream, msOf(t));
}

Vec3T<float> TransformManager::positionAtTime(const TimeUnit& t) const
{
    const long long ms = msOf(t);
    if (mSeparateDimensions) {
        return Vec3T<float>(
            floatAt(mPositionXStream, ms), floatAt(mPositionYStream, ms), floatAt(mPositionZStream, ms));
    }
    return vec3At(mPositionStream, ms);
}

Vec3T<float> TransformManager::scaleAtTime(const TimeUnit& t) const
{
    return vec3At(mScaleStream, msOf(t));
}

Vec3T<float> TransformManager::orientationAtTime(const TimeUnit& t) const
{
    return vec3At(mOrientationStream, msOf(t));
}

Vec3T<float> TransformManager::rotationAtTime(const TimeUnit& t) const
{
    const long long ms = msOf(t);
    return Vec3T<float>(floatAt(mRotationXStream, ms), floatAt(mRotationYStream, ms), floatAt(mRotationZStream, ms));
}

float TransformManager::alphaAtTime(const TimeUnit& t) const
{
    return floatAt(mOpacityStream, msOf(t));
}

// The rotation part of compose without flattening or the legacy road. The null arguments skip the
// angle and have the position sampled at the given time.
QuaternionT<float> TransformManager::combinedRotation(const Values& v, const TimeUnit& time) const
{
    QuaternionT<float> q = quaternionOfDegrees(v.orientation)
        * quaternionOfRadians(v.rotation.x * kDegToRad, v.rotation.y * kDegToRad, v.rotation.z * kDegToRad);
    QuaternionT<float> autoRotation;
    if (ownerHasFlag(RenderLayer::kFlagAutoOrient) && getAutoOrientationData(nullptr, &autoRotation, time, nullptr)) {
        q = autoRotation * q;
    }
    if (ownerIsCamera()) {
        q = LookAtRotation(v.anchor, v.position) * q;
    }
    return q;
}

Vec3T<float> TransformManager::rotationAndOrientation() const
{
    // Without an owner the default time has no effect, since auto-orientation needs an owner's
    // flag.
    const TimeUnit now = mOwner != nullptr ? mOwner->currentLocalTime() : TimeUnit();
    return degreesOfQuaternion(combinedRotation(cachedValues(), now));
}

Vec3T<float> TransformManager::rotationAndOrientationAtTime(const TimeUnit& t) const
{
    return degreesOfQuaternion(combinedRotation(valuesAtTime(t), t));
}

// Finds the direction of travel from two positions one millisecond apart. Either output may be
// null; a null position is sampled at t. False means that the flag is off or no position stream in
// use has two keyframes, and then the outputs are not written.
bool TransformManager::getAutoOrientationData(
    float* angle, QuaternionT<float>* rotation, const TimeUnit& t, const Vec3T<float>* position) const
{
    if (!ownerHasFlag(RenderLayer::kFlagAutoOrient)) {
        return false;
    }
    const Vec3T<float> p = position != nullptr ? *position : positionAtTime(t);
    const long long ms = msOf(t);

    long long first = 0;
    long long last = 0;
    if (!mSeparateDimensions) {
        if (mPositionStream->keyframeSize() < 2) {
            return false;
        }
        const KeyframeStream::KeyframeMap keys = mPositionStream->keyframes();
        first = keys.begin()->first;
        last = keys.rbegin()->first;
    } else {
        bool any = false;
        // Axes with fewer than two keyframes are passed over and the rest are joined into one
        // range: x keys at 0 to 1000 and y keys at 500 to 3000 give 0 to 3000.
        for (const auto* stream : {&mPositionXStream, &mPositionYStream, &mPositionZStream}) {
            if ((*stream)->keyframeSize() < 2) {
                continue;
            }
            const KeyframeStream::KeyframeMap keys = (*stream)->keyframes();
            first = any ? std::min(first, keys.begin()->first) : keys.begin()->first;
            last = std::max(last, keys.rbegin()->first);
            any = true;
        }
        if (!any) {
            return false;
        }
    }

    auto positionAtMs = [&](double ms2) { return positionAtTime(TimeUnit(ms2 / 1000.0, t.fps())); };
    Vec3T<float> from;
    Vec3T<float> to;
    // Positions do not change beyond the end keyframes, so the direction there is borrowed from
    // just inside them. With keys at 1000 and 3000, time 500 compares its position with that at
    // 1001, and time 4000 compares the one at 2999 with its own.
    if (ms <= first) {
        from = p;
        to = positionAtMs(static_cast<double>(first + 1));
    } else if (ms >= last) {
        from = positionAtMs(static_cast<double>(last - 1));
        to = p;
    } else {
        from = p;
        // One millisecond is the smallest step that the sampling can tell apart.
        to = positionAtTime(TimeUnit(t.seconds() + 0.001, t.fps()));
    }
    const Vec3T<float> d = to - from;
    // The angle is in radians: a move of (0, 2) gives a quarter turn. A layer at rest, moving at
    // most kTiny per axis in the step, gets angle 0 and the identity rotation, and the call still
    // returns true.
    if (angle != nullptr) {
        *angle = isTiny(d) ? 0.0f : std::atan2(d.y, d.x);
    }
    if (rotation != nullptr) {
        *rotation = isTiny(d) ? QuaternionT<float>() : LookAtRotation(to, from);
    }
    return true;
}

// The callers pass the point looked at first and the place looked from second. Only the rotation
// survives the way through the quaternion, so the caller has to supply the position itself.
QuaternionT<float> TransformManager::LookAtRotation(const Vec3T<float>& a, const Vec3T<float>& b)
{
    Mat4T<float> m;
    m.setLookAt(a, b, Vec3T<float>(0, 1, 0));
    QuaternionT<float> q;
    q.setWithMat4(m);
    return q;
}

namespace {

// Clearing the keyframes leaves the default as the stream's only value, so any animation it had is
// lost.
void resetStream(const std::shared_ptr<KeyframeStream>& stream, const PropertyValue& value)
{
    WorldTransformFrame::touch();
    stream->clearKeyframes();
    stream->setDefaultValue(value);
}

} // namespace

void TransformManager::setAnchor(const Vec3T<float>& v)
{
    // As in the other setters, the cached field changes along with the stream, so matrix calls
    // without a time see the value before the next prepareForTime.
    mAnchor = v;
    resetStream(mAnchorStream, PropertyValue(v, true));
}

void TransformManager::setPosition(const Vec3T<float>& v)
{
    mPosition = v;
    resetStream(mPositionStream, PropertyValue(v, true));
}

void TransformManager::setScale(const Vec3T<float>& v)
{
    mScale = v;
    resetStream(mScaleStream, PropertyValue(v, false));
}

void TransformManager::setOrientation(const Vec3T<float>& v)
{
    mOrientation = v;
    resetStream(mOrientationStream, PropertyValue(v, true));
}

void TransformManager::setRotation(const Vec3T<float>& v)
{
    // Only the three rotation streams change; orientation is a separate value that compose
    // multiplies in.
    mRotationX = v.x;
    mRotationY = v.y;
    mRotationZ = v.z;
    resetStream(mRotationXStream, PropertyValue(static_cast<double>(v.x)));
    resetStream(mRotationYStream, PropertyValue(static_cast<double>(v.y)));
    resetStream(mRotationZStream, PropertyValue(static_cast<double>(v.z)));
}

void TransformManager::setOpacity(float percent)
{
    mOpacity = percent;
    resetStream(mOpacityStream, PropertyValue(static_cast<double>(percent)));
}

// Opacity is asked about separately because it does not enter the matrix. The combined and the
// single position streams all count, whichever of them is in use.
bool TransformManager::hasAnimation(bool withOpacity) const
{
    for (const auto* stream : {&mAnchorStream, &mPositionStream, &mScaleStream, &mOrientationStream, &mPositionXStream,
             &mPositionYStream, &mPositionZStream, &mRotationXStream, &mRotationYStream, &mRotationZStream}) {
        if ((*stream)->hasAnimation()) {
            return true;
        }
    }
    return withOpacity && mOpacityStream->hasAnimation();
}

// Removes keyframes only: the streams keep their default values, and the cached fields stay until
// the next sampling.
void TransformManager::clear()
{
    for (const auto* stream :
        {&mAnchorStream, &mPositionStream, &mPositionXStream, &mPositionYStream, &mPositionZStream, &mScaleStream,
            &mOrientationStream, &mRotationXStream, &mRotationYStream, &mRotationZStream, &mOpacityStream}) {
        (*stream)->clearKeyframes();
    }
}

std::shared_ptr<KeyframeStream> TransformManager::stream(const std::string& matchName) const
{
    return rootStream()->getKeyframeStreamByMatchName(matchName);
}

// Maps coordinates with the origin at the top left and y down to centred ones with y up. For 1920
// by 1080, (0, 0) goes to (-960, 540) and (960, 540) to (0, 0). Turning z along with y keeps the
// handedness.
Mat4T<float> TransformManager::CenteredFrame(float w, float h)
{
    Mat4T<float> c;
    c.at(1, 1) = -1;
    c.at(2, 2) = -1;
    c.at(0, 3) = -w / 2;
    c.at(1, 3) = h / 2;
    return c;
}

// Changes the basis of m: a centred point is taken to 2-D coordinates, moved by m and brought
// back. A shift by (10, 20) thus becomes one by (10, -20).
Mat4T<float> TransformManager::ConvertCoordinateFrom2DTo3D(const Mat4T<float>& m, float w, float h)
{
    const Mat4T<float> c = CenteredFrame(w, h);
    return c * m * c.inverse();
}

// Undoes ConvertCoordinateFrom2DTo3D, provided that both get the same width and height.
Mat4T<float> TransformManager::ConvertCoordinateFrom3DTo2D(const Mat4T<float>& m, float w, float h)
{
    const Mat4T<float> c = CenteredFrame(w, h);
    return c.inverse() * m * c;
}

} // namespace Core
} // namespace NQVideoEngine
