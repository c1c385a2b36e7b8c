/*
 * Maps a distance along a flattened path to a point and angles, and keeps the animated options
 * that decide which path is used and how. TextPathOptions::prepareForTime reads the option
 * streams, rebuilds the TextPath when the chosen mask reports a change, and pushes reversal,
 * margins and the other settings into it. TextPath holds points with running lengths and works out
 * their angles lazily, on the first position query after a change. TextMoreOptions follows the
 * same stream table pattern without a path.
 */
#include "text/TextPath.h"

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "shapes/PLFlatten.h"
#include "shapes/PLPath.h"
#include "shapes/PLPathCache.h"

#include <algorithm>
#include <cmath>

namespace NQVideoEngine {
namespace Core {

namespace {
float distance(const Vec2T<double>& a, const Vec2T<double>& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(static_cast<float>(dx * dx + dy * dy));
}
} // namespace

TextPath::TextPath(std::vector<Vec2T<double>>& points, bool closed, bool vertical)
    : mClosed(closed)
{
    initPathPoints(points);
    mVertical = vertical;
}

// Each point stores its distance from the head. Closing adds the segment from last to first to the
// total only, so a closed square of side 10 has lengths 0, 10, 20, 30 and a total of 40.
void TextPath::initPathPoints(std::vector<Vec2T<double>>& points)
{
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            mPathLength += distance(points[i], points[i - 1]);
        }
        PathPoint p;
        p.position = Vec2T<float>(static_cast<float>(points[i].x), static_cast<float>(points[i].y));
        p.length = mPathLength;
        mPoints.push_back(p);
    }
    if (mClosed && !points.empty()) {
        mPathLength += distance(points.front(), points.back());
    }
    mAnglesDirty = true;
}

void TextPath::setProPerty(bool reverse, bool perpendicular, bool forceAlign, float firstMargin, float lastMargin)
{
    setReversePath(reverse);
    setPerpendicularToPath(perpendicular);
    mForceAlign = forceAlign;
    mFirstMargin = firstMargin;
    mLastMargin = lastMargin;
}

// Flips the points in place, hence the early return: a repeated call with the same value would
// flip them back. On a closed path the old head ends up last with the full length, so it is moved
// to the front again with length 0; points a, b, c, d become a, d, c, b and text still starts at
// a.
void TextPath::setReversePath(bool reverse)
{
    if (reverse == mReversed) {
        return;
    }
    mReversed = reverse;
    std::reverse(mPoints.begin(), mPoints.end());
    for (PathPoint& p : mPoints) {
        p.length = mPathLength - p.length;
    }
    if (mClosed && !mPoints.empty()) {
        PathPoint first = mPoints.back();
        first.length = 0;
        mPoints.pop_back();
        mPoints.insert(mPoints.begin(), first);
    }
    mAnglesDirty = true;
}

void TextPath::setPerpendicularToPath(bool perpendicular)
{
    if (perpendicular != mPerpendicular) {
        mPerpendicular = perpendicular;
        mAnglesDirty = true;
    }
}

float TextPath::getAngle(PathPoint a, PathPoint b)
{
    const float dx = b.position.x - a.position.x;
    const float dy = b.position.y - a.position.y;
    if (dx == 0 && dy == 0) {
        return 0;
    }
    return std::atan2(dy, dx) * 57.29578f;
}

// Maps the -180 to 180 of getAngle to 0 up to, but not including, 360: 90 becomes 270 and 180
// becomes 0.
float TextPath::getModeAngle(float angle)
{
    const float r = angle + 180;
    return r >= 360 ? r - 360 : r;
}

// A point carries the direction of the segment after it. The last point of an open path has no
// such segment and repeats the angle before it; on a closed path it uses the closing segment.
// Without perpendicular, one fixed angle serves all points.
void TextPath::cacAngle()
{
    if (!mAnglesDirty) {
        return;
    }
    if (mPoints.size() >= 2) {
        const size_t n = mPoints.size();
        for (size_t i = 0; i < n; ++i) {
            if (!mPerpendicular) {
                mPoints[i].angle = mVertical ? 90.0f : 0.0f;
            } else if (i + 1 < n) {
                mPoints[i].angle = getAngle(mPoints[i], mPoints[i + 1]);
            } else {
                mPoints[i].angle = mClosed ? getAngle(mPoints[i], mPoints[0]) : mPoints[i - 1].angle;
            }
            mPoints[i].reverseAngle = getModeAngle(mPoints[i].angle);
        }
    }
    mAnglesDirty = false;
}

// Wraps a distance on a closed path; an open one returns it unchanged, so it may lie before the
// head or past the end. With length 40, 50 becomes 10 and -10 becomes 30. An exact -40 becomes 40,
// not 0, which getPathPosition resolves to the end of the closing segment, the same point.
float TextPath::getLengthInPath(const float& s) const
{
    if (!mClosed || !(mPathLength > 0)) {
        return s;
    }
    if (s >= 0) {
        return s - std::trunc(s / mPathLength) * mPathLength;
    }
    return s - std::trunc(s / mPathLength - 1) * mPathLength;
}

// Finds the last point whose length does not exceed s. For lengths 0, 10, 20 and s = 15 the search
// stops at 20 and the result is 1. Points of equal length in the middle resolve to the last one,
// which skips segments of zero length.
int TextPath::segmentFor(float s) const
{
    if (s <= 0 || mPoints.empty()) {
        return 0;
    }
    if (s >= mPoints.back().length) {
        return static_cast<int>(mPoints.size()) - 1;
    }
    const auto it
        = std::upper_bound(mPoints.begin(), mPoints.end(), s, [](float v, const PathPoint& p) { return v < p.length; });
    return static_cast<int>(it - mPoints.begin()) - 1;
}

int TextPath::getIndexFromHeadLength(float s) const
{
    return segmentFor(getLengthInPath(s));
}

// Moves the point sideways by offset. A level path has angle 0 and reverseAngle 180, so a positive
// offset is added to y; at angle 90 it is subtracted from x. The negated range test also catches
// NaN.
Vec2T<float> TextPath::getAngleLenPos(const PathPoint& point, float offset) const
{
    const double d = point.reverseAngle;
    if (offset == 0 || !(d >= 0 && d < 360)) {
        return point.position;
    }
    const double radians = d / 180.0 * 3.1415927410125732;
    return Vec2T<float>(static_cast<float>(point.position.x + offset * std::sin(radians)),
        static_cast<float>(point.position.y - offset * std::cos(radians)));
}

// Takes the distance along the path in x and the distance off it in y, and returns x, y, angle and
// reverse angle. Fewer than two points give zeros, as there is no segment to follow.
std::array<float, 4> TextPath::getPathPosition(const Vec2T<float>& p)
{
    if (mPoints.size() < 2) {
        return {0, 0, 0, 0};
    }
    cacAngle();
    const float s = getLengthInPath(p.x);
    const size_t n = mPoints.size();
    const PathPoint* base;
    Vec2T<float> direction;
    float remainder;
    size_t segment;
    // Before the head the first segment is extended backwards by a negative remainder; past the
    // end of an open path the last one is extended forwards.
    if (s < 0) {
        base = &mPoints[0];
        direction = mPoints[1].position - mPoints[0].position;
        remainder = s;
        segment = 0;
    } else if (s > mPathLength && !mClosed) {
        base = &mPoints[n - 1];
        direction = mPoints[n - 1].position - mPoints[n - 2].position;
        remainder = s - mPathLength;
        segment = n - 1;
    } else {
        segment = static_cast<size_t>(segmentFor(s));
        // Wraps to the head for the closing segment. At the exact end of an open path it wraps
        // too, but the remainder is 0 and the point stays put.
        const size_t next = (segment + 1) % n;
        base = &mPoints[segment];
        direction = mPoints[next].position - mPoints[segment].position;
        remainder = s - base->length;
    }
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    PathPoint at = mPoints[segment];
    at.position = base->position;
    // Coinciding points have no direction; the base point is used as it is, which avoids dividing
    // by zero.
    if (length > 0) {
        at.position = Vec2T<float>(base->position.x + direction.x * (remainder / length),
            base->position.y + direction.y * (remainder / length));
    }
    const Vec2T<float> moved = getAngleLenPos(at, p.y);
    return {moved.x, moved.y, at.angle, at.reverseAngle};
}

// Path options.

const StreamTable<TextPathOptions, TextPathOptions::Settings>& TextPathOptions::streamTable()
{
    using O = TextPathOptions;
    using S = Settings;
    using Row = StreamTable<O, S>::Row;
    const int number = PropertyValue::kOneD;
    // Built once, on first use, and shared by all instances; each row ties a stream to the member
    // that holds it and the Settings field it fills.
    static const StreamTable<O, S> table(&O::mStreams,
        {
            Row("ADBE Text Path", "Text Path", PropertyValue::kMaskId).in(&O::mPath).loads(&S::pathIndex),
            Row("ADBE Text Reverse Path", "Text Reverse Path", number).in(&O::mReverse).loads(&S::reversePath),
            Row("ADBE Text Perpendicular To Path", "Text Perpendicular To Path", number)
                .in(&O::mPerpendicular)
                .loads(&S::perpendicularToPath),
            Row("ADBE Text Force Align Path", "Text Force Align Path", number)
                .in(&O::mForceAlign)
                .loads(&S::forceAlignPath),
            Row("ADBE Text First Margin", "Text First Margin", number).in(&O::mFirst).loads(&S::firstMargin),
            Row("ADBE Text Last Margin", "Text Last Margin", number).in(&O::mLast).loads(&S::lastMargin),
        },
        &O::groupOf);
    return table;
}

TextPathOptions::TextPathOptions()
    : mGroup(std::make_shared<NamedGroupStream>("ADBE Text Path Options", "Options"))
{
    streamTable().create(*this);
}

// The group is cloned, but the copy points to the same TextPath object as the source until one of
// them replaces its own.
TextPathOptions::TextPathOptions(const TextPathOptions& other)
    : ChangeMarker(other)
    , mGroup(std::make_shared<NamedGroupStream>(*other.mGroup))
    , mSettings(other.mSettings)
    , mTextPath(other.mTextPath)
{
    streamTable().copy(*this, other);
}

TextPathOptions::Settings TextPathOptions::settingsAt(long long time) const
{
    return streamTable().valuesAt(*this, time);
}

TextPathOptions::~TextPathOptions() = default;

// This and the setters below write both the cached setting and the stream's default. The field
// alone would not last, since prepareForTime overwrites it with the value read from the stream.
void TextPathOptions::setTextPathIndex(int index)
{
    mSettings.pathIndex = index;
    mPath->setDefaultValue(PropertyValue(index, PropertyValue::kMaskId));
}

void TextPathOptions::setReversePath(bool value)
{
    mSettings.reversePath = value;
    mReverse->setDefaultValue(PropertyValue(value));
}

void TextPathOptions::setPerpendicularToPath(bool value)
{
    mSettings.perpendicularToPath = value;
    mPerpendicular->setDefaultValue(PropertyValue(value));
}

void TextPathOptions::setForceAlignPath(bool value)
{
    mSettings.forceAlignPath = value;
    mForceAlign->setDefaultValue(PropertyValue(value));
}

void TextPathOptions::setFirstMargin(float value)
{
    mSettings.firstMargin = value;
    mFirst->setDefaultValue(PropertyValue(static_cast<double>(value)));
}

void TextPathOptions::setLastMargin(float value)
{
    mSettings.lastMargin = value;
    mLast->setDefaultValue(PropertyValue(static_cast<double>(value)));
}

void TextPathOptions::prepareForTime(const TimeUnit& time)
{
    const Settings next = settingsAt(JxSeconds2Milli(time.seconds()));
    bool changed = next.pathIndex != mSettings.pathIndex;
    // Stored ahead of the other settings because the mask search below compares against it.
    mSettings.pathIndex = next.pathIndex;
    if (!mMaskGroup) {
        mTextPath.reset();
        if (changed) {
            markChanged();
        }
        return;
    }
    bool rebuilt = false;
    for (const TextPathMask& mask : mMaskGroup()) {
        if (mask.maskIndex != mSettings.pathIndex || mask.path == nullptr) {
            continue;
        }
        mask.path->prepareForTime(time, 2.0f);
        if (mTextPath != nullptr && !mask.path->stateChanged()) {
            break;
        }
        mask.path->handleChanged();
        mTextPath.reset();
        const std::shared_ptr<PLPathCache>& cache = mask.path->flattener()->pathCache();
        if (cache != nullptr && cache->points.size() >= 2) {
            std::vector<Vec2T<double>> points = cache->points;
            const PLPathData& data = mask.path->currentPathData();
            // getPathPosition extends the end segments of an open path for text that runs past
            // them. Tiny extra points 0.001 away along the tangents give those segments the
            // tangent's direction. unit divides by the vector's length, so both calls sit behind
            // an isZero test.
            if (!mask.path->closed() && !data.points.empty()) {
                auto unit = [](const Vec2T<double>& v) {
                    const float l = std::sqrt(static_cast<float>(v.x * v.x + v.y * v.y));
                    return Vec2T<double>(v.x / l, v.y / l);
                };
                const PLPathPointData& first = data.points.front();
                if (!first.inTangent.isZero()) {
                    points.insert(points.begin(), first.point + unit(first.inTangent) * 0.001);
                }
                const PLPathPointData& last = data.points.back();
                if (!last.inTangent.isZero()) {
                    points.push_back(last.point
                        + (last.outTangent.isZero() ? Vec2T<double>(0.001, 0) : unit(last.outTangent) * 0.001));
                }
            }
            mTextPath = std::make_shared<TextPath>(points, mask.path->closed(), mIsVertical);
        }
        rebuilt = true;
        break;
    }
    // Written as a negation so that NaN counts as different. The comparisons have to finish before
    // mSettings is overwritten.
    const auto apart = [](float a, float b) { return !(std::fabs(a - b) <= 1e-6f); };
    changed = changed || next.reversePath != mSettings.reversePath
        || next.perpendicularToPath != mSettings.perpendicularToPath || next.forceAlignPath != mSettings.forceAlignPath
        || apart(next.firstMargin, mSettings.firstMargin) || apart(next.lastMargin, mSettings.lastMargin);
    mSettings = next;
    // A rebuilt path starts without these settings, so it has to count as changed to receive them
    // through setProPerty.
    changed = changed || rebuilt;
    if (mTextPath != nullptr) {
        if (changed) {
            mTextPath->setProPerty(mSettings.reversePath, mSettings.perpendicularToPath, mSettings.forceAlignPath, mSettings.firstMargin, mSettings.lastMargin);
        }
        // The direction is not part of Settings, so it is compared separately.
        if (mIsVertical != mTextPath->vertical()) {
            mTextPath->setVertical(mIsVertical);
            changed = true;
        }
    }
    if (changed) {
        markChanged();
    }
}

// More options.

const StreamTable<TextMoreOptions, TextMoreOptions::Settings>& TextMoreOptions::streamTable()
{
    using O = TextMoreOptions;
    using S = Settings;
    using Row = StreamTable<O, S>::Row;
    const int number = PropertyValue::kOneD;
    // Of these rows only the render order names a Settings field to fill.
    static const StreamTable<O, S> table(&O::mStreams,
        {
            Row("ADBE Text Anchor Point Option", "Anchor Point Option", number, 1),
            Row("ADBE Text Anchor Point Align", "Anchor Point Align", PropertyValue::k2D),
            Row("ADBE Text Render Order", "Render Order", number, 1).loads(&S::renderOrder, true),
            Row("ADBE Text Character Blend Mode", "Blend Mode", number, 1),
        },
        &O::groupOf);
    return table;
}

TextMoreOptions::TextMoreOptions()
    : mGroup(std::make_shared<NamedGroupStream>("ADBE Text More Options", "More Options"))
{
    streamTable().create(*this);
}

TextMoreOptions::TextMoreOptions(const TextMoreOptions& other)
    : mGroup(std::make_shared<NamedGroupStream>(*other.mGroup))
{
    streamTable().copy(*this, other);
}

// Loads straight into mSettings, with no comparison against the old values and no change mark.
void TextMoreOptions::prepareForFrame(const TimeUnit& time)
{
    streamTable().load(*this, JxSeconds2Milli(time.seconds()), mSettings);
}

} // namespace Core
} // namespace NQVideoEngine
