#pragma once

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "core/Vec3T.h"
#include "properties/BaseStream.h"
#include "properties/KeyframeData.h"
#include "properties/PropertyValue.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace NQVideoEngine {
namespace Core {

class PLPathData;

// One animatable parameter: a leaf of the stream tree with a value type, a default value and keyframes at
// integer millisecond times.
class KeyframeStream : public BaseStream {
public:
    using KeyframeMap = std::map<long long, std::shared_ptr<KeyframeData>>;

    KeyframeStream(const std::string& matchName, const std::string& name, int valueType);
    // Deep copy of values and keyframes; hold only and the custom interpolation are not copied.
    KeyframeStream(const KeyframeStream& other);
    KeyframeStream& operator=(const KeyframeStream& other);
    ~KeyframeStream() override = default;

    using BaseStream::stateChanged;
    bool stateChanged() const override;
    void handleChanged() override;
    std::shared_ptr<BaseStream> copy() const override;
    // "t", then "k" with the keyframes or, without keyframes, "v" with the default value.
    void toJson(JsonWriter& writer) const override;

    void setDefaultValue(const PropertyValue& value);
    void setMinValue(const PropertyValue& value);
    void setMaxValue(const PropertyValue& value);
    const std::shared_ptr<PropertyValue>& defaultValue() const { return mDefault; }
    const std::shared_ptr<PropertyValue>& minValue() const { return mMin; }
    const std::shared_ptr<PropertyValue>& maxValue() const { return mMax; }
    int valueType() const { return mValueType; }

    void addKeyframe(long long time, const PropertyValue& value, ProgressInterpolatorType type);
    void addKeyframe(
        long long time, const PropertyValue& value, const Vec2T<float>& easeIn, const Vec2T<float>& easeOut);
    void addKeyframeForSpatial(long long time, const PropertyValue& value, const Vec2T<float>& easeIn,
        const Vec2T<float>& easeOut, const Vec3T<float>& spatialIn, const Vec3T<float>& spatialOut);
    void removeKeyframe(long long time);
    void clearKeyframes();
    // Keeps the value at time as the default and removes every keyframe.
    void clearKeyframesAndSetDefaultValue(long long time);

    KeyframeMap keyframes() const { return mKeyframes; }
    size_t keyframeSize() const { return mKeyframes.size(); }
    bool hasAnimation() const { return mKeyframes.size() > 1; }
    bool hasKeyframe(long long time) const { return mKeyframes.count(time) != 0; }

    bool setKeyFrameTime(long long from, long long to);
    bool setKeyframeValue(long long time, const PropertyValue& value);
    bool setKeyframeInterpolator(long long time, ProgressInterpolatorType type);
    bool setKeyframeInterpolator(long long time, const Vec2T<float>& easeIn, const Vec2T<float>& easeOut);
    bool setKeyframeSpatialTangent(long long time, const Vec3T<float>& in, const Vec3T<float>& out);
    // Shifts every keyframe value by delta (the default value stays).
    void setKeyframesDifference(const PropertyValue& delta);

    void setHoldOnly(bool on) { mHoldOnly = on; }
    bool holdOnly() const { return mHoldOnly; }
    void setInterpolatorFunc(KeyframeInterpolatorFunc func) { mCustom = std::move(func); }

    // True when value has the stream's type; a plain 2-D or 3-D value offered to a spatial stream of its size is
    // accepted with a warning, anything else is refused with an error.
    bool checkValueType(const PropertyValue& value) const;

    // The check sampling for drawing makes (checkedValueAt, LoadValueForTime): a number, vector or colour with a
    // component outside [low, high] or beyond single precision, or an arbitrary-data value holding a number that
    // is not finite, is replaced by fallback (the parameter's default); the stream's own values stay. The first
    // replacement is logged, and again once the stream gave a value that passes. Copies keep the check (an
    // assignment keeps the stream's own); without one every value passes.
    void setSampleCheck(const PropertyValue& fallback, double low = -HUGE_VAL, double high = HUGE_VAL);
    // valueAt with the check above.
    const PropertyValue& checkedValueAt(long long time, std::shared_ptr<PropertyValue>& made);

    // The value at a time. Never null: a segment whose values do not blend gives the earlier keyframe's value.
    std::shared_ptr<PropertyValue> progress(long long time) const;
    // The number of a one-dimensional stream at a time in milliseconds that need not be whole, blended in double
    // precision (progress blends in single precision, which can miss a time remap's source time by more than a
    // millionth of a frame); other streams, custom blending and times past the integer range as progress.
    double numberAt(double milli) const;
    // The value at a time without a copy where nothing is blended (no keyframes, one, outside them, or a hold
    // segment); a blended value is made into made. Valid while the stream keeps its keyframes and made is kept.
    const PropertyValue& valueAt(long long time, std::shared_ptr<PropertyValue>& made) const;
    // The eased ratio at a time and the two stored values it blends.
    float interpolatorRatio(
        long long time, std::shared_ptr<PropertyValue>& from, std::shared_ptr<PropertyValue>& to) const;

    // Sample a stream into an owner's member and tell whether the member changed.
    static bool LoadValueForTime(
        const std::shared_ptr<KeyframeStream>& stream, long long time, int* inOut, bool oneBased);
    static bool LoadValueForTime(const std::shared_ptr<KeyframeStream>& stream, long long time, bool* inOut);
    static bool LoadValueForTime(
        const std::shared_ptr<KeyframeStream>& stream, long long time, float* inOut, bool percent);
    static bool LoadValueForTime(
        const std::shared_ptr<KeyframeStream>& stream, long long time, double* inOut, bool percent);
    static bool LoadValueForTime(const std::shared_ptr<KeyframeStream>& stream, long long time, Vec2T<float>* inOut);
    static bool LoadValueForTime(const std::shared_ptr<KeyframeStream>& stream, long long time, Vec3T<float>* inOut);
    static bool LoadValueForTime(const std::shared_ptr<KeyframeStream>& stream, long long time, ColorT<float>* inOut);
    static bool LoadValueForTime(const std::shared_ptr<KeyframeStream>& stream, long long time, std::string* inOut);
    static bool LoadValueForTime(const std::shared_ptr<KeyframeStream>& stream, long long time, PLPathData* inOut);

private:
    // Where a time falls: no keyframe, one keyframe, before the first, inside a segment, at or after the last.
    enum class Place { Empty, Single, Before, Inside, After };
    struct Segment {
        KeyframeData* prev = nullptr;
        std::shared_ptr<KeyframeData> next;
        float ratio = 0;
    };
    Place locate(long long time, Segment& segment) const;
    // The earlier keyframe's type, except that a linear keyframe followed by a Bezier one eases as Bezier.
    static int effectiveType(const Segment& segment);
    // The eased ratio of a segment for its effective type (hold gives the plain ratio).
    static float easedRatio(const Segment& segment, int type);
    static double easedRatio(const Segment& segment, int type, double ratio);
    std::shared_ptr<KeyframeData> keyframeAt(long long time) const;
    // Applies an edit to the keyframe at time and marks the stream; false when there is none.
    template <class Edit> bool editKeyframe(long long time, Edit edit);
    static void setBezier(KeyframeData& key, const Vec2T<float>& easeIn, const Vec2T<float>& easeOut);

    int32_t mValueType;
    std::shared_ptr<PropertyValue> mDefault;
    std::shared_ptr<PropertyValue> mMin;
    std::shared_ptr<PropertyValue> mMax;
    KeyframeMap mKeyframes;
    bool mHoldOnly = false;
    KeyframeInterpolatorFunc mCustom;
    struct SampleCheck {
        std::shared_ptr<const PropertyValue> fallback;
        double low;
        double high;
    };
    std::shared_ptr<const SampleCheck> mCheck;
    bool mCheckLogged = false;
};

} // namespace Core
} // namespace NQVideoEngine
