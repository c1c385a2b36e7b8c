/*
 * Holds the keyframes of one parameter in a map ordered by time and samples them. Sampling starts
 * in locate, which finds the segment around a time, goes on through effectiveType and easedRatio,
 * which turn the plain ratio into an eased one, and ends in KeyframeData::lerpValue; numberAt
 * follows the same steps in double precision. The LoadValueForTime overloads sit on top: numbers,
 * vectors and colours pass through checkedValueAt, text and paths through valueAt. Keyframe edits
 * mark the stream, the keyframe or both, and stateChanged looks at both.
 */
#include "properties/KeyframeStream.h"

#include "core/JxSeconds.h"
#include "core/corelog.h"
#include "properties/PLPathData.h"
#include "properties/TextDocument.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <typeinfo>

namespace NQVideoEngine {
namespace Core {

KeyframeStream::KeyframeStream(const std::string& matchName, const std::string& name, int valueType)
    : BaseStream(matchName, name, kGroupingLeaf)
    , mValueType(valueType)
{
    // Text streams start with an empty document or string of their own kind; the other types start
    // with a default-constructed value until setDefaultValue replaces it.
    if (valueType == PropertyValue::kTextDocument) {
        mDefault = std::make_shared<PropertyValue>(TextDocument());
    } else if (valueType == PropertyValue::kText) {
        mDefault = std::make_shared<PropertyValue>(std::string());
    } else {
        mDefault = std::make_shared<PropertyValue>();
    }
}

KeyframeStream::KeyframeStream(const KeyframeStream& other)
    : BaseStream(other)
    , mValueType(other.mValueType)
    , mDefault(other.mDefault->copy())
    , mMin(other.mMin ? other.mMin->copy() : nullptr)
    , mMax(other.mMax ? other.mMax->copy() : nullptr)
    , mCheck(other.mCheck)
{
    // The sample check above can be shared with the source because it is immutable. Keyframes can
    // be edited, so they are cloned one by one and edits to the copy leave the source alone.
    for (const auto& entry : other.mKeyframes) {
        mKeyframes.emplace(entry.first, std::make_shared<KeyframeData>(*entry.second));
    }
}

KeyframeStream& KeyframeStream::operator=(const KeyframeStream& other)
{
    if (this == &other) {
        return *this;
    }
    BaseStream::operator=(other);
    mValueType = other.mValueType;
    if (other.mDefault) {
        mDefault = other.mDefault->copy();
    }
    if (other.mMin) {
        mMin = other.mMin->copy();
    }
    if (other.mMax) {
        mMax = other.mMax->copy();
    }
    // Built aside and moved in at the end, so a copy that throws leaves the stream's own keyframes
    // in place.
    KeyframeMap keyframes;
    for (const auto& entry : other.mKeyframes) {
        keyframes.emplace(entry.first, std::make_shared<KeyframeData>(*entry.second));
    }
    mKeyframes = std::move(keyframes);
    markChanged();
    return *this;
}

bool KeyframeStream::stateChanged() const
{
    if (BaseStream::stateChanged()) {
        return true;
    }
    // keyframes() hands out shared pointers, so a keyframe can be edited without going through the
    // stream. Its own mark is then the one sign of the change.
    for (const auto& entry : mKeyframes) {
        if (entry.second->stateChanged()) {
            return true;
        }
    }
    return false;
}

void KeyframeStream::handleChanged()
{
    BaseStream::handleChanged();
    // stateChanged asks the keyframes as well as the base, so this call has to reach both.
    for (const auto& entry : mKeyframes) {
        entry.second->handleChanged();
    }
}

std::shared_ptr<BaseStream> KeyframeStream::copy() const
{
    return std::make_shared<KeyframeStream>(*this);
}

void KeyframeStream::setDefaultValue(const PropertyValue& value)
{
    mDefault = value.copy();
    markChanged();
}

void KeyframeStream::setMinValue(const PropertyValue& value)
{
    mMin = value.copy();
    markChanged();
}

void KeyframeStream::setMaxValue(const PropertyValue& value)
{
    mMax = value.copy();
    markChanged();
}

void KeyframeStream::setSampleCheck(const PropertyValue& fallback, double low, double high)
{
    // The check is replaced as a whole and not modified, since copies of the stream may share the
    // old one. Clearing the flag lets the first bad value under the new limits be logged.
    mCheck = std::make_shared<const SampleCheck>(SampleCheck{fallback.copy(), low, high});
    mCheckLogged = false;
}

const PropertyValue& KeyframeStream::checkedValueAt(long long time, std::shared_ptr<PropertyValue>& made)
{
    const PropertyValue& value = valueAt(time, made);
    if (!mCheck) {
        return value;
    }
    double numbers[4];
    const int count = value.numbers(numbers);
    // Parameters are drawn in single precision.
    const double low = std::max(mCheck->low, -static_cast<double>(std::numeric_limits<float>::max()));
    // With the default limits of minus and plus HUGE_VAL, this narrows the range to what a float
    // can hold, so 1e39 is refused although it is a valid double.
    const double high = std::min(mCheck->high, static_cast<double>(std::numeric_limits<float>::max()));
    int bad = -1;
    for (int i = 0; i < count && bad < 0; ++i) {
        // The test is negated so that NaN, which fails both comparisons, counts as bad.
        if (!(numbers[i] >= low && numbers[i] <= high)) {
            bad = i;
        }
    }
    // The component test can pass while finite() fails, when the bad number is not among those
    // listed. bad is then still -1, which selects the first message below. A value that passes
    // both re-arms the log.
    if (bad < 0 && value.finite()) {
        mCheckLogged = false;
        return value;
    }
    if (!mCheckLogged) {
        if (bad < 0) {
            JXLogWarn("Parameter %s (\"%s\") holds a number that is not finite; its default is used",
                matchName().c_str(), name().c_str());
        } else if (std::isfinite(numbers[bad])) {
            JXLogWarn("Parameter %s (\"%s\"): %g lies outside %g to %g; its default is used", matchName().c_str(),
                name().c_str(), numbers[bad], low, high);
        } else {
            JXLogWarn("Parameter %s (\"%s\"): %g is not a finite number; its default is used", matchName().c_str(),
                name().c_str(), numbers[bad]);
        }
        mCheckLogged = true;
    }
    // The whole value is replaced, not just the bad component: (5, NaN) gives both components of
    // the fallback. The reference points into the check, so it must not be kept across a call to
    // setSampleCheck.
    return *mCheck->fallback;
}

void KeyframeStream::setBezier(KeyframeData& key, const Vec2T<float>& easeIn, const Vec2T<float>& easeOut)
{
    // Entering or staying in Bezier drops nothing, and the two tangent setters create the ease
    // record if it is missing, so this works from whatever type the keyframe had.
    key.setInterpolator(kInterpolatorBezier);
    key.setEaseCureInTangent(easeIn);
    key.setEaseCureOutTangent(easeOut);
}

std::shared_ptr<KeyframeData> KeyframeStream::keyframeAt(long long time) const
{
    auto it = mKeyframes.find(time);
    return it == mKeyframes.end() ? nullptr : it->second;
}

void KeyframeStream::addKeyframe(long long time, const PropertyValue& value, ProgressInterpolatorType type)
{
    // An existing keyframe is edited in place, so pointers to it stay valid and its spatial
    // tangents survive. Its ease tangents go if it was Bezier and the new type is not.
    if (auto key = keyframeAt(time)) {
        key->setValue(value);
        key->setInterpolator(type);
    } else {
        mKeyframes.emplace(time, std::make_shared<KeyframeData>(value, type));
    }
    markChanged();
}

void KeyframeStream::addKeyframe(
    long long time, const PropertyValue& value, const Vec2T<float>& easeIn, const Vec2T<float>& easeOut)
{
    if (auto key = keyframeAt(time)) {
        key->setValue(value);
        setBezier(*key, easeIn, easeOut);
    } else {
        mKeyframes.emplace(time, std::make_shared<KeyframeData>(value, easeIn, easeOut));
    }
    markChanged();
}

void KeyframeStream::addKeyframeForSpatial(long long time, const PropertyValue& value, const Vec2T<float>& easeIn,
    const Vec2T<float>& easeOut, const Vec3T<float>& spatialIn, const Vec3T<float>& spatialOut)
{
    addKeyframe(time, value, easeIn, easeOut);
    // addKeyframe has just made sure of a keyframe at this time, so the pointer is not null.
    const auto key = keyframeAt(time);
    key->setSpatialInTangent(spatialIn);
    key->setSpatialOutTangent(spatialOut);
}

void KeyframeStream::removeKeyframe(long long time)
{
    // Nothing is marked when there was no keyframe at this time.
    if (mKeyframes.erase(time) != 0) {
        markChanged();
    }
}

void KeyframeStream::clearKeyframes()
{
    mKeyframes.clear();
    markChanged();
}

void KeyframeStream::clearKeyframesAndSetDefaultValue(long long time)
{
    // Sampling has to come before the clear, as it reads the keyframes. The result may be the
    // object a keyframe stores, so the default takes a copy of its own.
    const std::shared_ptr<PropertyValue> value = progress(time);
    mKeyframes.clear();
    mDefault = value->copy();
    markChanged();
}

bool KeyframeStream::setKeyFrameTime(long long from, long long to)
{
    if (from == to) {
        return true;
    }
    auto it = mKeyframes.find(from);
    if (it == mKeyframes.end()) {
        return false;
    }
    std::shared_ptr<KeyframeData> key = std::move(it->second);
    mKeyframes.erase(it);
    // The object itself moves, so it keeps its id, tangents and caches. A keyframe already stored
    // at the new time is replaced.
    mKeyframes[to] = std::move(key);
    markChanged();
    return true;
}

template <class Edit> bool KeyframeStream::editKeyframe(long long time, Edit edit)
{
    const auto key = keyframeAt(time);
    if (!key) {
        return false;
    }
    edit(*key);
    markChanged();
    return true;
}

bool KeyframeStream::setKeyframeValue(long long time, const PropertyValue& value)
{
    return editKeyframe(time, [&](KeyframeData& key) { key.setValue(value); });
}

bool KeyframeStream::setKeyframeInterpolator(long long time, ProgressInterpolatorType type)
{
    return editKeyframe(time, [&](KeyframeData& key) { key.setInterpolator(type); });
}

bool KeyframeStream::setKeyframeInterpolator(long long time, const Vec2T<float>& easeIn, const Vec2T<float>& easeOut)
{
    return editKeyframe(time, [&](KeyframeData& key) { setBezier(key, easeIn, easeOut); });
}

bool KeyframeStream::setKeyframeSpatialTangent(long long time, const Vec3T<float>& in, const Vec3T<float>& out)
{
    return editKeyframe(time, [&](KeyframeData& key) {
        key.setSpatialInTangent(in);
        key.setSpatialOutTangent(out);
    });
}

void KeyframeStream::setKeyframesDifference(const PropertyValue& delta)
{
    for (const auto& entry : mKeyframes) {
        const PropertyValue& value = *entry.second->value();
        // Only plain values can be shifted: a derived (arbitrary-data) value would lose its data in the sum.
        if (typeid(value) == typeid(PropertyValue)) {
            // The sum is a separate object, so setValue can let go of the old value that the
            // reference above names.
            entry.second->setValue(value + delta);
        } else {
            entry.second->markChanged();
        }
    }
    markChanged();
}

bool KeyframeStream::checkValueType(const PropertyValue& value) const
{
    const int type = value.type();
    if (type == mValueType) {
        return true;
    }
    // The tolerance goes one way. A k2D value fits a kSpatial2D stream, but a kSpatial2D value
    // offered to a k2D stream goes on to the error.
    if ((mValueType == PropertyValue::kSpatial2D && type == PropertyValue::k2D)
        || (mValueType == PropertyValue::kSpatial3D && type == PropertyValue::k3D)) {
        JXLogWarn("Keyframe value type does not match\xEF\xBC\x8Cmatch name:%s", matchName().c_str());
        return true;
    }
    JXLogError("Keyframe value type does not match\xEF\xBC\x8Cmatch name:%s", matchName().c_str());
    return false;
}

KeyframeStream::Place KeyframeStream::locate(long long time, Segment& segment) const
{
    // The segment is filled in for Inside alone; for the other places it keeps its defaults and
    // must not be read.
    if (mKeyframes.empty()) {
        return Place::Empty;
    }
    if (mKeyframes.size() == 1) {
        return Place::Single;
    }
    // upper_bound finds the first keyframe strictly later than time, so a time equal to a keyframe
    // belongs to the segment that starts there. With keyframes at 0, 1000 and 3000, time 1000
    // gives the second segment at ratio 0, time 1500 gives ratio 0.25, and time 3000 gives After.
    auto next = mKeyframes.upper_bound(time);
    if (next == mKeyframes.end()) {
        return Place::After;
    }
    if (next == mKeyframes.begin()) {
        return Place::Before;
    }
    auto prev = std::prev(next);
    segment.prev = prev->second.get();
    segment.next = next->second;
    // Both times are converted before the subtraction, so keyframes very far apart cannot overflow
    // an integer.
    const double span = static_cast<double>(next->first) - static_cast<double>(prev->first);
    segment.ratio = static_cast<float>((static_cast<double>(time) - static_cast<double>(prev->first)) / span);
    return Place::Inside;
}

int KeyframeStream::effectiveType(const Segment& segment)
{
    const int prevType = segment.prev->interpolatorType();
    // Bezier followed by linear needs no case of its own, since the earlier type already decides
    // it. Hold followed by Bezier stays hold.
    if (prevType == kInterpolatorLinear && segment.next->interpolatorType() == kInterpolatorBezier) {
        return kInterpolatorBezier;
    }
    return prevType;
}

float KeyframeStream::easedRatio(const Segment& segment, int type)
{
    return static_cast<float>(easedRatio(segment, type, segment.ratio));
}

double KeyframeStream::easedRatio(const Segment& segment, int type, double ratio)
{
    if (type == kInterpolatorLinear) {
        return ratio;
    }
    if (type == kInterpolatorBezier) {
        // The control points are the earlier keyframe's out tangent and the later one's in
        // tangent. A linear earlier keyframe counts as out (0, 0), and the later keyframe then
        // builds the spline: with in (0.7, 1) the points are (0, 0) and (0.7, 1).
        const bool linearThenBezier = segment.prev->interpolatorType() == kInterpolatorLinear;
        const Vec2T<float> other = linearThenBezier ? Vec2T<float>() : segment.next->easeCureInTangent();
        KeySpline* spline
            = linearThenBezier ? segment.next->getKeySpline(other, false) : segment.prev->getKeySpline(other, true);
        // The spline belongs to the keyframe and may be replaced by its next request, so it is
        // used at once and not kept.
        if (spline) {
            return spline->GetSplineValue(ratio);
        }
        // A Bezier keyframe without ease tangents eases with (0, 0) in their place.
        const KeySpline zero = linearThenBezier ? KeySpline(0, 0, 0, 0) : KeySpline(0, 0, other.x, other.y);
        return zero.GetSplineValue(ratio);
    }
    // These curves take a float, so the ratio loses its extra precision here even when numberAt
    // asks in double.
    if (const ProgressInterpolator* curve = ProgressInterpolator::shared(static_cast<ProgressInterpolatorType>(type));
        curve && type != kInterpolatorHold) {
        return curve->interpolate(static_cast<float>(ratio));
    }
    // Hold, linear, and codes without a curve of their own (33 and up) ease linearly.
    return ratio;
}

double KeyframeStream::numberAt(double milli) const
{
    const double limit = 9.0e15;
    // The negated comparison sends NaN to progress too. Past this test there are at least two
    // keyframes, blending is the built-in one, and the floor of milli fits a long long.
    if (mValueType != PropertyValue::kOneD || mCustom || mKeyframes.size() < 2 || !(std::fabs(milli) < limit)) {
        return progress(JxSeconds2Milli(milli / 1000.0))->number();
    }
    // Keyframe times are whole: the first one after milli is the first after its floor.
    const auto next = mKeyframes.upper_bound(static_cast<long long>(std::floor(milli)));
    // Taking the floor matters below zero: -0.5 becomes -1, so a keyframe at 0 is still ahead.
    // Truncated to 0, it would count as already reached.
    if (next == mKeyframes.begin()) {
        return next->second->value()->number();
    }
    if (next == mKeyframes.end()) {
        return mKeyframes.rbegin()->second->value()->number();
    }
    const auto prev = std::prev(next);
    Segment segment;
    segment.prev = prev->second.get();
    segment.next = next->second;
    const double from = static_cast<double>(prev->first);
    // Example: linear keyframes with 10 at 1000 and 20 at 2000, sampled at 1250.5, give ratio
    // 0.2505 and the result 12.505.
    const double ratio = (milli - from) / (static_cast<double>(next->first) - from);
    segment.ratio = static_cast<float>(ratio);
    const int type = effectiveType(segment);
    const double a = segment.prev->value()->number();
    // Values of different types hold the earlier number, which matches the fallback in progress.
    if (type == kInterpolatorHold || segment.prev->value()->type() != segment.next->value()->type()) {
        return a;
    }
    const double b = segment.next->value()->number();
    const double eased = easedRatio(segment, type, ratio);
    // Equal ends are returned as they are, so rounding in the weighted sum cannot shift a constant
    // stretch.
    return a == b ? a : (1.0 - eased) * a + eased * b;
}

std::shared_ptr<PropertyValue> KeyframeStream::progress(long long time) const
{
    Segment segment;
    switch (locate(time, segment)) {
    case Place::Empty:
        return mDefault->copy();
    case Place::Single:
        // This is the stored object, not a copy as in the cases around it, so callers should treat
        // the result as read-only.
        return mKeyframes.begin()->second->value();
    case Place::Before:
        return mKeyframes.begin()->second->value()->copy();
    case Place::After:
        return mKeyframes.rbegin()->second->value()->copy();
    case Place::Inside:
        break;
    }
    const int type = effectiveType(segment);
    if (type == kInterpolatorHold) {
        return segment.prev->value()->copy();
    }
    // A custom function is called even when the two values differ in type, though not for a hold
    // segment. If it returns null, the earlier value is used as well.
    std::shared_ptr<PropertyValue> value = segment.prev->lerpValue(segment.next, easedRatio(segment, type), mCustom);
    // Keyframes whose values do not blend (of different types) hold the earlier value.
    return value ? value : segment.prev->value()->copy();
}

const PropertyValue& KeyframeStream::valueAt(long long time, std::shared_ptr<PropertyValue>& made) const
{
    Segment segment;
    switch (locate(time, segment)) {
    case Place::Empty:
        return *mDefault;
    case Place::Single:
    case Place::Before:
        return *mKeyframes.begin()->second->value();
    case Place::After:
        return *mKeyframes.rbegin()->second->value();
    case Place::Inside:
        break;
    }
    const int type = effectiveType(segment);
    if (type != kInterpolatorHold) {
        // made is written here and nowhere else in this method. If the blend gives null, made ends
        // up null and the stored earlier value is returned instead.
        made = segment.prev->lerpValue(segment.next, easedRatio(segment, type), mCustom);
        if (made) {
            return *made;
        }
    }
    return *segment.prev->value();
}

float KeyframeStream::interpolatorRatio(
    long long time, std::shared_ptr<PropertyValue>& from, std::shared_ptr<PropertyValue>& to) const
{
    Segment segment;
    switch (locate(time, segment)) {
    case Place::Empty:
        from = to = mDefault;
        return 0;
    case Place::Single:
    case Place::After:
        // With one keyframe the last is also the first, so both cases can read it from the end of
        // the map.
        from = to = mKeyframes.rbegin()->second->value();
        return 0;
    case Place::Before:
        from = mKeyframes.begin()->second->value();
        // The single keyframe was dealt with above, so a second one exists here.
        to = std::next(mKeyframes.begin())->second->value();
        return 0;
    case Place::Inside:
        break;
    }
    from = segment.prev->value();
    to = segment.next->value();
    return easedRatio(segment, effectiveType(segment));
}

void KeyframeStream::toJson(JsonWriter& writer) const
{
    BaseStream::toJson(writer);
    writer.Key("t");
    // The key "t" has two meanings: at this level it is the value type, inside a keyframe it is
    // the time.
    writer.Int(mValueType);
    if (mKeyframes.empty()) {
        writer.Key("v");
        mDefault->toJson(writer);
        return;
    }
    writer.Key("k");
    writer.StartArray();
    for (const auto& entry : mKeyframes) {
        const KeyframeData& key = *entry.second;
        writer.StartObject();
        writer.Key("t");
        // Milliseconds are written as seconds, so 1500 becomes 1.5.
        writer.Double(static_cast<double>(entry.first) / 1000.0);
        writer.Key("v");
        key.value()->toJson(writer);
        writer.Key("i");
        writer.Int(key.interpolatorType());
        // The type decides, not the record: a Bezier keyframe without ease tangents writes four
        // zeros, and tangents stored on a keyframe of another type are left out.
        if (key.interpolatorType() == kInterpolatorBezier) {
            const Vec2T<float> in = key.easeCureInTangent();
            const Vec2T<float> out = key.easeCureOutTangent();
            writer.Key("e");
            writer.StartArray();
            for (float v : {in.x, in.y, out.x, out.y}) {
                PropertyJson::writeDouble(writer, v);
            }
            writer.EndArray();
        }
        // Here the record decides, so two zero tangents are still written and stay distinct from a
        // keyframe without a spatial path.
        if (key.hasSpatialPath()) {
            const Vec3T<float> in = key.spatialInTangent();
            const Vec3T<float> out = key.spatialOutTangent();
            writer.Key("s");
            writer.StartArray();
            for (float v : {in.x, in.y, in.z, out.x, out.y, out.z}) {
                PropertyJson::writeDouble(writer, v);
            }
            writer.EndArray();
        }
        writer.EndObject();
    }
    writer.EndArray();
}

// Typed sampling.

bool KeyframeStream::LoadValueForTime(
    const std::shared_ptr<KeyframeStream>& stream, long long time, int* inOut, bool oneBased)
{
    std::shared_ptr<PropertyValue> made;
    const int number = PropertyJson::toInt32(stream->checkedValueAt(time, made).number());
    // A one-based menu value at the lower limit stays there rather than wrapping round.
    const int value = oneBased && number > std::numeric_limits<int>::min() ? number - 1 : number;
    // The comparison follows the conversion, so the member holds the shifted number: a one-based 3
    // is stored as 2 and compared with the 2 of the last call.
    const bool changed = value != *inOut;
    *inOut = value;
    return changed;
}

bool KeyframeStream::LoadValueForTime(const std::shared_ptr<KeyframeStream>& stream, long long time, bool* inOut)
{
    std::shared_ptr<PropertyValue> made;
    // The number is narrowed to float before the test, so one too small for a float, such as
    // 1e-50, reads as false.
    const bool value = static_cast<float>(stream->checkedValueAt(time, made).number()) != 0.0f;
    const bool changed = value != *inOut;
    *inOut = value;
    return changed;
}

bool KeyframeStream::LoadValueForTime(
    const std::shared_ptr<KeyframeStream>& stream, long long time, float* inOut, bool percent)
{
    std::shared_ptr<PropertyValue> made;
    float value = static_cast<float>(stream->checkedValueAt(time, made).number());
    if (percent) {
        value /= 100.0f;
    }
    // Negated so that a NaN on either side counts as a change. The tolerance applies after the
    // division: 50 percent gives 0.5, and a step to 50.00005 is stored but not reported.
    const bool changed = !(std::fabs(value - *inOut) <= 1e-6f);
    *inOut = value;
    return changed;
}

bool KeyframeStream::LoadValueForTime(
    const std::shared_ptr<KeyframeStream>& stream, long long time, double* inOut, bool percent)
{
    std::shared_ptr<PropertyValue> made;
    double value = stream->checkedValueAt(time, made).number();
    if (percent) {
        value /= 100.0;
    }
    // Equality is left to JxSecondsEqual here, in place of the fixed tolerance used for float
    // members.
    const bool changed = !JxSecondsEqual(value, *inOut, true);
    *inOut = value;
    return changed;
}

namespace {
bool differs(float a, float b)
{
    return std::fabs(a - b) > 1e-6f;
}
} // namespace

bool KeyframeStream::LoadValueForTime(
    const std::shared_ptr<KeyframeStream>& stream, long long time, Vec2T<float>* inOut)
{
    std::shared_ptr<PropertyValue> made;
    const Vec2T<float> value = stream->checkedValueAt(time, made).vec2();
    // One component beyond the tolerance is enough to report a change, and the whole vector is
    // stored either way.
    const bool changed = differs(value.x, inOut->x) || differs(value.y, inOut->y);
    *inOut = value;
    return changed;
}

bool KeyframeStream::LoadValueForTime(
    const std::shared_ptr<KeyframeStream>& stream, long long time, Vec3T<float>* inOut)
{
    std::shared_ptr<PropertyValue> made;
    const Vec3T<float> value = stream->checkedValueAt(time, made).vec3();
    const bool changed = differs(value.x, inOut->x) || differs(value.y, inOut->y) || differs(value.z, inOut->z);
    *inOut = value;
    return changed;
}

bool KeyframeStream::LoadValueForTime(
    const std::shared_ptr<KeyframeStream>& stream, long long time, ColorT<float>* inOut)
{
    std::shared_ptr<PropertyValue> made;
    const ColorT<float> value = stream->checkedValueAt(time, made).color();
    auto negative = [](const ColorT<float>& c) { return c.r < 0 || c.g < 0 || c.b < 0 || c.a < 0; };
    // Two colours that each have a negative component count as unchanged whatever their numbers:
    // going from (-1, 0, 0, 1) to (-1, 1, 0, 1) returns false, though the new colour is still
    // stored.
    const bool changed = !(negative(value) && negative(*inOut))
        && (differs(value.r, inOut->r) || differs(value.g, inOut->g) || differs(value.b, inOut->b)
            || differs(value.a, inOut->a));
    *inOut = value;
    return changed;
}

bool KeyframeStream::LoadValueForTime(const std::shared_ptr<KeyframeStream>& stream, long long time, std::string* inOut)
{
    std::shared_ptr<PropertyValue> made;
    // Text is read without the sample check. Holding a pointer to the sampled value means the
    // string is copied just when it differs.
    const PropertyValue* value = &stream->valueAt(time, made);
    if (value->text() == *inOut) {
        return false;
    }
    *inOut = value->text();
    return true;
}

bool KeyframeStream::LoadValueForTime(const std::shared_ptr<KeyframeStream>& stream, long long time, PLPathData* inOut)
{
    static const PLPathData empty;
    std::shared_ptr<PropertyValue> made;
    const PropertyValue* value = &stream->valueAt(time, made);
    // A value without a path reads as an empty one, so a member that held a path is reset and the
    // change is reported. The static object gives the reference something that outlives this
    // statement.
    const PLPathData& path = value->path() ? *value->path() : empty;
    if (path == *inOut) {
        return false;
    }
    *inOut = path;
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
