/*
 * Keeps the data of one keyframe and works out what lies between it and the next one. Setters mark
 * the keyframe changed but leave the cached spline and path alone, because getKeySpline and
 * getCurvePath compare the cached inputs with the current ones on use. lerpValue does the
 * blending: a custom function first, then the motion path from getCurvePath, then a plain value
 * blend. The ratio it receives is already eased, which the caller does beforehand with the spline
 * from getKeySpline.
 */
#include "properties/KeyframeData.h"

#include <atomic>
#include <cmath>

namespace NQVideoEngine {
namespace Core {

namespace {
// Atomic, so keyframes built at the same time on different threads draw different numbers.
std::atomic<int64_t> gKeyframeCounter{0};

bool nonZero(const Vec3T<float>& v)
{
    // A NaN component counts as not zero.
    return !(v.x == 0.0f && v.y == 0.0f && v.z == 0.0f);
}
} // namespace

KeyframeData::KeyframeData(const PropertyValue& value, ProgressInterpolatorType type)
    : mValue(value.copy())
    , mType(type)
    , mId(gKeyframeCounter++)
{
}

KeyframeData::KeyframeData(const PropertyValue& value, const Vec2T<float>& easeIn, const Vec2T<float>& easeOut)
    : mValue(value.copy())
    , mType(kInterpolatorBezier)
    , mEase(new EaseTangents{easeIn, easeOut})
    , mId(gKeyframeCounter++)
{
}

KeyframeData::KeyframeData(const KeyframeData& other)
    : ChangeMarker(other)
    , mValue(other.mValue ? other.mValue->copy() : std::make_shared<PropertyValue>())
    , mType(other.mType)
    , mEase(other.mEase ? new EaseTangents(*other.mEase) : nullptr)
    , mSpatial(other.mSpatial ? new SpatialTangents(*other.mSpatial) : nullptr)
{
    // The copy keeps the 0 of the member's initialiser, yet the counter still moves, so the next
    // numbered keyframe skips a value.
    ++gKeyframeCounter;
}

void KeyframeData::setValue(const PropertyValue& value)
{
    mValue = value.copy();
    markChanged();
}

void KeyframeData::setInterpolator(ProgressInterpolatorType type)
{
    // A change between two other types keeps an ease record that a tangent setter created. After
    // leaving Bezier and coming back, the tangents have to be set again.
    if (type != kInterpolatorBezier && mType == kInterpolatorBezier) {
        mEase.reset();
    }
    mType = type;
    markChanged();
}

template <class Record, class Tangent>
void KeyframeData::setTangent(std::unique_ptr<Record>& record, Tangent Record::*half, const Tangent& tangent)
{
    // Setting one half is enough to create the record, and from then on hasEaseTangents or
    // hasSpatialPath reports true.
    if (!record) {
        record.reset(new Record());
    }
    (*record).*half = tangent;
    markChanged();
}

void KeyframeData::setEaseCureInTangent(const Vec2T<float>& tangent)
{
    setTangent(mEase, &EaseTangents::in, tangent);
}

void KeyframeData::setEaseCureOutTangent(const Vec2T<float>& tangent)
{
    setTangent(mEase, &EaseTangents::out, tangent);
}

void KeyframeData::setSpatialInTangent(const Vec3T<float>& tangent)
{
    setTangent(mSpatial, &SpatialTangents::in, tangent);
}

void KeyframeData::setSpatialOutTangent(const Vec3T<float>& tangent)
{
    setTangent(mSpatial, &SpatialTangents::out, tangent);
}

Vec2T<float> KeyframeData::easeCureInTangent() const
{
    return mEase ? mEase->in : Vec2T<float>();
}

Vec2T<float> KeyframeData::easeCureOutTangent() const
{
    return mEase ? mEase->out : Vec2T<float>();
}

Vec3T<float> KeyframeData::spatialInTangent() const
{
    return mSpatial ? mSpatial->in : Vec3T<float>();
}

Vec3T<float> KeyframeData::spatialOutTangent() const
{
    return mSpatial ? mSpatial->out : Vec3T<float>();
}

void KeyframeData::removeSpatialPath()
{
    // The cached path can stay, as getCurvePath returns null before looking at it while the
    // tangents are absent.
    mSpatial.reset();
    markChanged();
}

KeySpline* KeyframeData::getKeySpline(const Vec2T<float>& other, bool asEarlier)
{
    if (!mEase) {
        return nullptr;
    }
    // Example: out (0.3, 0) with other (0.7, 1) as the earlier keyframe gives 0.3, 0, 0.7, 1; in
    // (0.7, 1) with other (0, 0) as the later one gives 0, 0, 0.7, 1.
    const float c[4] = {asEarlier ? mEase->out.x : other.x, asEarlier ? mEase->out.y : other.y,
        asEarlier ? other.x : mEase->in.x, asEarlier ? other.y : mEase->in.y};
    // One cache serves both roles, so a keyframe that ends one segment and starts the next can
    // replace its spline whenever the role changes.
    if (mSpline) {
        const float cached[4] = {static_cast<float>(mSpline->x1()), static_cast<float>(mSpline->y1()),
            static_cast<float>(mSpline->x2()), static_cast<float>(mSpline->y2())};
        bool same = true;
        for (int i = 0; i < 4; ++i) {
            same = same && std::fabs(cached[i] - c[i]) <= 1e-6f;
        }
        if (same) {
            return mSpline.get();
        }
    }
    mSpline.reset(new KeySpline());
    mSpline->Init(c[0], c[1], c[2], c[3]);
    return mSpline.get();
}

CurvePath* KeyframeData::getCurvePath(const std::shared_ptr<KeyframeData>& next)
{
    if (!next || !mSpatial || !next->mSpatial || !mValue || !next->mValue || mValue->type() != next->mValue->type()) {
        return nullptr;
    }
    const int type = mValue->type();
    if (type == PropertyValue::kSpatial2D) {
        const Vec2T<float> start = mValue->vec2();
        const Vec2T<float> end = next->mValue->vec2();
        const Vec2T<float> out(mSpatial->out.x, mSpatial->out.y);
        const Vec2T<float> in(next->mSpatial->in.x, next->mSpatial->in.y);
        // An edit to either keyframe's value or tangent shows up here as a mismatch, so the path
        // is rebuilt without an explicit reset.
        if (!mPath || !mPath->cacheValid(start, end, out, in)) {
            mPath.reset(new CurvePath(start, end, out, in, kCurvePathSamples));
        }
    } else if (type == PropertyValue::kSpatial3D) {
        const Vec3T<float> start = mValue->vec3();
        const Vec3T<float> end = next->mValue->vec3();
        if (!mPath || !mPath->cacheValid(start, end, mSpatial->out, next->mSpatial->in)) {
            mPath.reset(new CurvePath(start, end, mSpatial->out, next->mSpatial->in, kCurvePathSamples));
        }
    } else {
        // Only spatial values move along a path; a path cached for an earlier value is stale.
        mPath.reset();
    }
    return mPath.get();
}

std::shared_ptr<PropertyValue> KeyframeData::lerpValue(
    const std::shared_ptr<KeyframeData>& next, float ratio, const KeyframeInterpolatorFunc& custom)
{
    if (!next) {
        return nullptr;
    }
    if (custom) {
        return custom(mValue, next->mValue, ratio);
    }
    // One non-zero tangent is enough to try the path. getCurvePath still gives null when the other
    // keyframe has no spatial record, and the plain blend below takes over.
    if ((mSpatial && nonZero(mSpatial->out)) || (next->mSpatial && nonZero(next->mSpatial->in))) {
        if (CurvePath* path = getCurvePath(next)) {
            const Point3D p = path->getPointAt(ratio);
            if (mValue->type() == PropertyValue::kSpatial3D) {
                return std::make_shared<PropertyValue>(Vec3T<float>(p.x, p.y, p.z), true);
            }
            return std::make_shared<PropertyValue>(Vec2T<float>(p.x, p.y), true);
        }
    }
    return mValue->lerpValue(next->mValue, ratio);
}

} // namespace Core
} // namespace NQVideoEngine
