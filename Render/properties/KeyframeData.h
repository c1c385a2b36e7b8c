#pragma once

#include "core/ChangeMarker.h"
#include "core/Vec2T.h"
#include "core/Vec3T.h"
#include "core/geometry/CurvePath.h"
#include "core/geometry/KeySpline.h"
#include "properties/ProgressInterpolator.h"
#include "properties/PropertyValue.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace NQVideoEngine {
namespace Core {

// Replaces the value blending of every segment of a stream: (previous value, next value, ratio) -> value.
using KeyframeInterpolatorFunc = std::function<std::shared_ptr<PropertyValue>(
    const std::shared_ptr<PropertyValue>& previous, const std::shared_ptr<PropertyValue>& next, float ratio)>;

// One keyframe: a private copy of its value, how the segment that starts here is eased, optional temporal ease
// and spatial tangents, and the timing spline and motion path cached for that segment.
class KeyframeData : public ChangeMarker {
public:
    struct EaseTangents {
        Vec2T<float> in; // shapes the segment that ends at this keyframe
        Vec2T<float> out; // shapes the segment that starts here
    };
    struct SpatialTangents {
        Vec3T<float> in; // arrives at this keyframe, as an offset from its value
        Vec3T<float> out; // leaves this keyframe
    };
    static constexpr int kCurvePathSamples = 150;

    KeyframeData(const PropertyValue& value, ProgressInterpolatorType type);
    // A Bezier keyframe (type 32) with its two ease tangents.
    KeyframeData(const PropertyValue& value, const Vec2T<float>& easeIn, const Vec2T<float>& easeOut);
    // Copies value, type and tangents (the caches are not copied); the copy's id is 0.
    KeyframeData(const KeyframeData& other);
    KeyframeData& operator=(const KeyframeData&) = delete;
    ~KeyframeData() override = default;

    void setValue(const PropertyValue& value);
    // Leaving the Bezier type drops the ease tangents.
    void setInterpolator(ProgressInterpolatorType type);
    void setEaseCureInTangent(const Vec2T<float>& tangent);
    void setEaseCureOutTangent(const Vec2T<float>& tangent);
    void setSpatialInTangent(const Vec3T<float>& tangent);
    void setSpatialOutTangent(const Vec3T<float>& tangent);

    // The stored tangent, or zero without the record.
    Vec2T<float> easeCureInTangent() const;
    Vec2T<float> easeCureOutTangent() const;
    Vec3T<float> spatialInTangent() const;
    Vec3T<float> spatialOutTangent() const;
    bool hasEaseTangents() const { return mEase != nullptr; }
    bool hasSpatialPath() const { return mSpatial != nullptr; }
    void removeSpatialPath();

    int64_t id() const { return mId; }
    const std::shared_ptr<PropertyValue>& value() const { return mValue; }
    ProgressInterpolatorType interpolatorType() const { return mType; }

    // The timing spline with control points (out, other) as the earlier keyframe of a segment, or (other, in) as
    // the later one; null without ease tangents. Owned by the keyframe, valid until it builds another.
    KeySpline* getKeySpline(const Vec2T<float>& other, bool asEarlier);
    // The motion path to next for spatial 2-D and 3-D values with spatial tangents on both keyframes, else null.
    CurvePath* getCurvePath(const std::shared_ptr<KeyframeData>& next);
    // The value at an eased ratio of the segment to next: the custom function when set, else along the motion
    // path when either tangent of the segment is not zero, else the value blend. Null when nothing blends.
    std::shared_ptr<PropertyValue> lerpValue(
        const std::shared_ptr<KeyframeData>& next, float ratio, const KeyframeInterpolatorFunc& custom);

private:
    // Creates the record (both halves zero) when absent, sets one half and marks the keyframe changed.
    template <class Record, class Tangent>
    void setTangent(std::unique_ptr<Record>& record, Tangent Record::*half, const Tangent& tangent);

    std::shared_ptr<PropertyValue> mValue;
    ProgressInterpolatorType mType;
    std::unique_ptr<EaseTangents> mEase;
    std::unique_ptr<SpatialTangents> mSpatial;
    std::unique_ptr<KeySpline> mSpline;
    std::unique_ptr<CurvePath> mPath;
    int64_t mId = 0;
};

} // namespace Core
} // namespace NQVideoEngine
