/*
 * Holds a vector outline and its direction as keyframe streams and turns them into flattened
 * contours. Drawing calls such as moveTo() and cubicTo() edit the stream's default value and,
 * where possible, repeat the same step on the working value mValue, so that long paths are built
 * without copying them each time. prepareForTime() loads the values for a moment and then calls
 * flatten(), which does its work only when the data is marked changed or the scale has moved far
 * enough. The factories at the end build common figures from the same drawing calls.
 */
#include "shapes/PLPath.h"

#include <algorithm>
#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "shapes/PLFlatten.h"

namespace NQVideoEngine {
namespace Core {

const char* const PLPath::kMatchName = "ADBE Vector Shape - Group";
const char* const PLPath::kDirectionMatchName = "ADBE Vector Shape Direction";
const char* const PLPath::kShapeMatchName = "ADBE Vector Shape";

namespace {

// The quarter-circle Bezier constant as a float.
const double kKappa = 0.55228477716445923;
// Scales outside this range are clamped before the tolerance 1 / scale is taken.
const double kMinScale = 1e-6;
// With these limits the tolerance stays between 1e-6 and 1e6, and the divisions in flatten() do
// not meet a zero scale.
const double kMaxScale = 1e6;

std::string newName()
{
    return "path_" + Unique::getUniqueCounter();
}

} // namespace

PLPath::PLPath()
    : PLPath(kMatchName, "", kShapeMatchName, "Path")
{
}

// A new path starts with direction 1 and an empty outline. The match name and label of the outline
// stream are parameters, so that a differently named path can reuse the rest.
PLPath::PLPath(const std::string& matchName, const std::string& name, const std::string& shapeMatchName,
    const std::string& shapeName)
    : NamedStreamCollector(matchName, name)
    , mFlattener(std::make_shared<PLFlatten>(this))
    , mName(newName())
{
    mDirectionStream = rootStream()->addKeyframeStream(kDirectionMatchName, "Direction", PropertyValue::kOneD);
    mDirectionStream->setDefaultValue(PropertyValue(1.0));
    mPathStream = rootStream()->addKeyframeStream(shapeMatchName, shapeName, PropertyValue::kPath);
    mPathStream->setDefaultValue(PropertyValue(PLPathData()));
}

// The flattener is given a pointer to its path, so the copy needs one of its own; sharing it would
// tie the copy to the other path's data and lifetime. The name is new as well, which keeps the two
// apart.
PLPath::PLPath(const PLPath& other)
    : NamedStreamCollector(other)
    , mLastScale(other.mLastScale)
    , mFlattener(std::make_shared<PLFlatten>(this))
    , mTransform(other.mTransform)
    , mName(newName())
    , mClosedFlag(other.mClosedFlag)
    , mDirection(other.mDirection)
{
    mDirectionStream = rootStream()->addKeyframeStreamByCopy(other.mDirectionStream);
    mPathStream = std::make_shared<KeyframeStream>(*other.mPathStream);
    rootStream()->addStream(mPathStream);
}

PLPath& PLPath::operator=(const PLPath& other)
{
    if (this == &other) {
        return *this;
    }
    mLastScale = other.mLastScale;
    mClosedFlag = other.mClosedFlag;
    mDirection = other.mDirection;
    mVersion = 0;
    *mDirectionStream = *other.mDirectionStream;
    *mPathStream = *other.mPathStream;
    // The fresh flattener has no result yet. Marking the data changed below makes the next
    // flatten() run it whatever the scale is.
    mFlattener = std::make_shared<PLFlatten>(this);
    mMirrored = nullptr;
    mDataMarker.markChanged();
    markChanged();
    return *this;
}

PLPath::~PLPath() = default;

std::shared_ptr<PLPath> PLPath::copy() const
{
    return std::make_shared<PLPath>(*this);
}

std::shared_ptr<PLPath> PLPath::emptyPath()
{
    return std::make_shared<PLPath>();
}

// Takes the current stream out by its match name, if there is one, and adds a copy of the source.
// The caller has to store the returned stream, since the old pointer no longer belongs to the
// root.
std::shared_ptr<KeyframeStream> PLPath::replaceByCopy(
    const std::shared_ptr<KeyframeStream>& current, const std::shared_ptr<KeyframeStream>& source)
{
    if (current) {
        rootStream()->removeStream(current->matchName());
    }
    return rootStream()->addKeyframeStreamByCopy(source);
}

// Gives the default outline for editing and first puts in an empty one if the stream has none. The
// reference is good only until the stream's default value is replaced.
PLPathData& PLPath::editableDefault()
{
    std::shared_ptr<PropertyValue> value = mPathStream->defaultValue();
    if (!value || !value->path()) {
        mPathStream->setDefaultValue(PropertyValue(PLPathData()));
        value = mPathStream->defaultValue();
    }
    // The stream owns a mutable path; building edits it in place without marking the stream.
    return *const_cast<PLPathData*>(value->path());
}

// Copies the whole default into mValue and remembers its address, which lets mirroredValue()
// recognise the pair later. The cost grows with the length of the path, so build() uses it only
// when the two are out of step.
void PLPath::takeDefault()
{
    const PLPathData& data = editableDefault();
    mValue.points = data.points;
    mValue.commands = data.commands;
    mValue.closed = data.closed;
    mMirrored = &data;
    mDataMarker.markChanged();
}

// Returns mValue if it still matches the default, otherwise null. Address, sizes, closed state and
// end points are compared instead of all points, which keeps the check at constant cost for each
// segment added.
PLPathData* PLPath::mirroredValue()
{
    const PLPathData& data = editableDefault();
    if (mMirrored != &data || mValue.points.size() != data.points.size()
        || mValue.commands.size() != data.commands.size() || mValue.closed != data.closed) {
        return nullptr;
    }
    // A default replaced at a freed address: its end points tell it apart.
    if (!data.points.empty()
        && (mValue.points.front().point != data.points.front().point
            || mValue.points.back().point != data.points.back().point
            || mValue.points.back().inTangent != data.points.back().inTangent
            || mValue.points.back().outTangent != data.points.back().outTangent)) {
        return nullptr;
    }
    return &mValue;
}

// The step runs once on each of the two values, so it must give the same result both times and
// have no other effect. The mirror is checked before the default is edited, because afterwards the
// sizes would differ and the check would fail.
template <typename Step> void PLPath::build(Step step)
{
    // Appending to both values keeps building linear in the number of segments.
    PLPathData* mirror = mirroredValue();
    step(editableDefault());
    if (mirror != nullptr) {
        step(*mirror);
        mDataMarker.markChanged();
    } else {
        takeDefault();
    }
}

void PLPath::prepareForTime(const TimeUnit& time, float scale)
{
    const long long ms = JxSeconds2Milli(time.seconds());
    // The loader writes through an int pointer, so the enum goes through a local and is cast back.
    int direction = mDirection;
    if (KeyframeStream::LoadValueForTime(mDirectionStream, ms, &direction, false)) {
        mDataMarker.markChanged();
    }
    mDirection = static_cast<PLPathDirection>(direction);
    if (mPathStream->hasAnimation()) {
        // mValue is about to hold a keyframed outline, not the default, so a later drawing call
        // must not append to it.
        mMirrored = nullptr;
        if (KeyframeStream::LoadValueForTime(mPathStream, ms, &mValue)) {
            mDataMarker.markChanged();
            mClosedFlag = mValue.closed;
        }
    } else if (mPathStream->stateChanged()) {
        const std::shared_ptr<PropertyValue> value = mPathStream->progress(ms);
        // A value without a path counts as an empty outline, which replaces whatever was loaded
        // before.
        mValue = value->path() ? *value->path() : PLPathData();
        mMirrored = nullptr;
        mDataMarker.markChanged();
        mClosedFlag = mValue.closed;
        // Clearing the mark means that an outline without animation is read once per change and
        // not at every time step.
        mPathStream->handleChanged();
    }
    // Called even when no value changed, because the scale alone may ask for a finer or coarser
    // result.
    flatten(scale);
}

// Flattens with a tolerance of 1 / scale and returns a version number that grows by one with each
// new result. From a last scale of 1, a scale of 3 keeps the old contours, while 5 gives a ratio
// above 4 and flattens with tolerance 0.2; shrinking to 0.2 does the same in the other direction.
int PLPath::flatten(double scale)
{
    // The negated comparison also catches NaN. Such scales fall back to the last one, so that only
    // changed data can cause work.
    if (!(scale > 0) || !std::isfinite(scale)) {
        scale = mLastScale;
    }
    scale = std::min(std::max(scale, kMinScale), kMaxScale);
    const double ratio = scale > mLastScale ? scale / mLastScale : mLastScale / scale;
    if (ratio > 4 || mDataMarker.stateChanged()) {
        mLastScale = scale;
        mFlattener->flatten(static_cast<float>(1 / scale));
        mDataMarker.removeChanged();
        ++mVersion;
        markChanged();
        // Taken again after each flattening. If nothing was flattened but the caches were edited,
        // the branch below restores them from the result the flattener still has.
        restorePathCaches();
    } else if (mCachesEdited) {
        restorePathCaches();
    }
    return mVersion.load();
}

void PLPath::restorePathCaches()
{
    mCaches.clear();
    // A new cache object is handed out, so the flattener's own stays the source for the next
    // restore.
    mCaches.push_back(std::make_shared<PLPathCache>(*mFlattener->pathCache()));
    mCachesEdited = false;
}

void PLPath::moveTo(const Vec2T<double>& p)
{
    build([&](PLPathData& data) { data.moveTo(p); });
    // arcToWithRadius() starts from this point.
    mCurrentPoint = p;
}

void PLPath::lineTo(const Vec2T<double>& p)
{
    build([&](PLPathData& data) { data.lineTo(p); });
    mCurrentPoint = p;
}

void PLPath::quadTo(const Vec2T<double>& control, const Vec2T<double>& end)
{
    build([&](PLPathData& data) { data.quadTo(control, end); });
}

void PLPath::cubicTo(const Vec2T<double>& c1, const Vec2T<double>& c2, const Vec2T<double>& end)
{
    build([&](PLPathData& data) { data.cubicTo(c1, c2, end); });
}

void PLPath::closePath()
{
    // A path already flagged as closed is left alone, so calling this twice in a row adds nothing.
    if (mClosedFlag) {
        return;
    }
    mClosedFlag = true;
    build([](PLPathData& data) { data.closePath(); });
}

void PLPath::clear()
{
    mPathStream->clearKeyframes();
    editableDefault().clear();
    // Without the mirror the next drawing call copies the whole default into mValue instead of
    // appending to old points.
    mMirrored = nullptr;
}

void PLPath::reversePath()
{
    editableDefault().reversePath();
    // Reversing changes every point, so the working value is taken over as a whole.
    takeDefault();
}

// Draws a quarter-ellipse as one cubic by moving both end points towards the control by the factor
// kKappa. From (0, 0) with control (10, 0) and end (10, 10) the cubic's controls are about (5.52,
// 0) and (10, 4.48). An empty path starts at the origin.
void PLPath::arcQuadTo(const Vec2T<double>& control, const Vec2T<double>& end)
{
    const PLPathData& data = editableDefault();
    const Vec2T<double> start = data.points.empty() ? Vec2T<double>() : data.points.back().point;
    cubicTo(start + (control - start) * kKappa, end + (control - end) * kKappa, end);
}

// Rounds the corner P1 between the current point P0 and P2. With P0 (0, 0), P1 (10, 0), P2 (10,
// 10) and radius 2, the angle is 90 degrees and the tangent points lie 2 / tan(45°) = 2 from the
// corner. The centre is then (8, 2), and the arc runs from (8, 0) to (10, 2).
void PLPath::arcToWithRadius(float x1, float y1, float x2, float y2, float radius)
{
    const float x0 = static_cast<float>(mCurrentPoint.x);
    const float y0 = static_cast<float>(mCurrentPoint.y);
    const Vec2T<double> p1(x1, y1);
    const double tiny = static_cast<double>(1e-12f);
    auto squared = [](float dx, float dy) { return static_cast<double>(dx) * dx + static_cast<double>(dy) * dy; };
    // Squared distance from P1 to the segment P0 - P2.
    const float ex = x2 - x0;
    const float ey = y2 - y0;
    const float e2 = ex * ex + ey * ey;
    float t = (x1 - x0) * ex + (y1 - y0) * ey;
    // When P0 and P2 coincide, t stays 0 and the distance is measured to P0, which avoids a
    // division by zero.
    if (e2 > 0) {
        t /= e2;
    }
    t = std::min(std::max(t, 0.0f), 1.0f);
    const float px = x0 + t * ex - x1;
    const float py = y0 + t * ey - y1;
    // Coinciding points, a corner lying on the straight line or a radius near zero leave nothing
    // to round, so a plain line to P1 is drawn.
    if (squared(x1 - x0, y1 - y0) < tiny || squared(x2 - x1, y2 - y1) < tiny || px * px + py * py < 1e-12f
        || radius < 1e-6f) {
        lineTo(p1);
        return;
    }
    float d0x = x0 - x1;
    float d0y = y0 - y1;
    float d1x = x2 - x1;
    float d1y = y2 - y1;
    const float l0 = std::sqrt(d0x * d0x + d0y * d0y);
    if (l0 > 1e-6f) {
        d0x /= l0;
        d0y /= l0;
    }
    const float l1 = std::sqrt(d1x * d1x + d1y * d1y);
    if (l1 > 1e-6f) {
        d1x /= l1;
        d1y /= l1;
    }
    const float a = std::acos(d0x * d1x + d0y * d1y);
    const float dist = radius / std::tan(a / 2);
    // Legs that fold back on each other push the tangent points far away. Written as a negation,
    // the test also catches NaN, which acos gives if rounding takes the dot product outside -1 to
    // 1.
    if (!(dist <= 10000.0f)) {
        lineTo(p1);
        return;
    }
    // The sign tells which way the path turns, and so on which side of the first leg the centre
    // lies and in which direction the arc runs. In the example above it is 1, which gives
    // direction 2.
    const float cross = d1x * d0y - d0x * d1y;
    float cx;
    float cy;
    float a0;
    float a1;
    int dir;
    if (cross > 0) {
        cx = x1 + d0x * dist + d0y * radius;
        cy = y1 + d0y * dist - d0x * radius;
        a0 = std::atan2(d0x, -d0y);
        a1 = std::atan2(-d1x, d1y);
        dir = 2;
    } else {
        cx = x1 + d0x * dist - d0y * radius;
        cy = y1 + d0y * dist + d0x * radius;
        a0 = std::atan2(-d0x, d0y);
        a1 = std::atan2(d1x, -d1y);
        dir = 1;
    }
    arc(cx, cy, radius, a0, a1, dir);
}

// Appends an arc as cubics, with growing angles for dir 2 and falling ones for dir 1. It first
// draws a line from the end of the path to the start of the arc.
void PLPath::arc(float cx, float cy, float r, float a0, float a1, int dir)
{
    const float twoPi = 6.2831855f;
    float da = a1 - a0;
    // A NaN would slip through the comparisons below and reach the cast to int, which has no
    // defined result for it.
    if (!std::isfinite(da)) {
        JXLogError("PLPath: arc with non-finite angles on %s", mName.c_str());
        return;
    }
    if (dir == 2) {
        // A sweep of a full turn or more is cut to exactly one turn. Otherwise the difference is
        // brought to the sign of the direction: from 3 to -3 with dir 2, -6 becomes about 0.283.
        if (std::fabs(da) >= twoPi) {
            da = twoPi;
        } else {
            while (da < 0) {
                da += twoPi;
            }
        }
    } else {
        if (std::fabs(da) >= twoPi) {
            da = -twoPi;
        } else {
            while (da > 0) {
                da -= twoPi;
            }
        }
    }
    // One cubic for each quarter turn, rounded to the nearest whole number and at least one: a
    // quarter gives int(1.5) = 1, a full turn int(4.5) = 4.
    int n = static_cast<int>(std::fabs(da) / 1.5707963f + 0.5f);
    n = std::min(std::max(n, 1), 5);
    const float h = (da / static_cast<float>(n)) / 2;
    // Handle length as a share of the radius for a piece spanning 2h. For a quarter turn h is 45
    // degrees and the result about 0.5523, the same as kKappa.
    float kappa = std::fabs(1.3333334f * (1 - std::cos(h)) / std::sin(h));
    if (dir == 1) {
        // With falling angles the path runs against the tangent formula below, so the handles have
        // to be flipped.
        kappa = -kappa;
    }
    Vec2T<double> previous;
    Vec2T<double> previousTangent;
    for (int i = 0; i <= n; ++i) {
        const float angle = a0 + da * static_cast<float>(i) / static_cast<float>(n);
        const float s = std::sin(angle);
        const float c = std::cos(angle);
        const Vec2T<double> p(cx + c * r, cy + s * r);
        const Vec2T<double> tangent(-s * r * kappa, c * r * kappa);
        if (i == 0) {
            lineTo(p);
        } else {
            // The first handle leaves the previous point along its tangent, and the second reaches
            // back from the new point. Equal tangents on both sides of a joint keep the arc
            // smooth.
            cubicTo(previous + previousTangent, p - tangent, p);
        }
        previous = p;
        previousTangent = tangent;
    }
}

std::shared_ptr<PLPath> PLPath::line(const Vec2T<double>& a, const Vec2T<double>& b)
{
    auto path = std::make_shared<PLPath>();
    path->moveTo(a);
    path->lineTo(b);
    return path;
}

std::shared_ptr<PLPath> PLPath::cubic(
    const Vec2T<double>& a, const Vec2T<double>& c1, const Vec2T<double>& c2, const Vec2T<double>& b)
{
    auto path = std::make_shared<PLPath>();
    path->moveTo(a);
    path->cubicTo(c1, c2, b);
    return path;
}

// Runs from the corner at (x, y) along the width first. The fourth side comes from closePath(),
// not from a further line.
std::shared_ptr<PLPath> PLPath::rect(const RectT<double>& r)
{
    auto path = std::make_shared<PLPath>();
    path->moveTo({r.x, r.y});
    path->lineTo({r.x + r.width, r.y});
    path->lineTo({r.x + r.width, r.y + r.height});
    path->lineTo({r.x, r.y + r.height});
    path->closePath();
    return path;
}

// Four cubics, starting at the point with the smallest x and passing the one with the smallest y
// next. For centre (0, 0) with radii 10 and 5 the first has controls of about (-10, -2.76) and
// (-5.52, -5) and ends at (0, -5).
std::shared_ptr<PLPath> PLPath::ellipse(const Vec2T<double>& center, double rx, double ry)
{
    const double cx = center.x;
    const double cy = center.y;
    const double k = kKappa;
    auto path = std::make_shared<PLPath>();
    path->moveTo({cx - rx, cy});
    path->cubicTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    path->cubicTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    path->cubicTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    path->cubicTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    path->closePath();
    return path;
}

std::shared_ptr<PLPath> PLPath::circle(const Vec2T<double>& center, double r)
{
    return ellipse(center, r, r);
}

std::shared_ptr<PLPath> PLPath::segmentCircle(const Vec2T<double>& center, double r, int segments)
{
    // Fewer than three points enclose no area, so the count is held between 3 and 100.
    const int n = std::min(std::max(segments, 3), 100);
    const double step = 360.0 / n;
    const double dx = 0;
    const double dy = -r;
    auto path = std::make_shared<PLPath>();
    path->moveTo({center.x, center.y - r});
    // Each corner is the first one, (0, -r) from the centre, turned by g degrees. Four segments
    // give (0, -r), (r, 0), (0, r) and (-r, 0), and the loop ends before 360 would repeat the
    // start.
    for (double g = step; g < 360; g += step) {
        const float rad = static_cast<float>(g * 0.017453292);
        const float s = std::sin(rad);
        const float c = std::cos(rad);
        path->lineTo({center.x + dx * c - dy * s, center.y + dx * s + dy * c});
    }
    path->closePath();
    return path;
}

std::shared_ptr<PLPath> PLPath::lineStrip(const std::vector<Vec2T<double>>& points)
{
    // An empty list gives a null pointer and not an empty path, so callers have to check the
    // result.
    if (points.empty()) {
        return nullptr;
    }
    auto path = std::make_shared<PLPath>();
    path->moveTo(points[0]);
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        path->lineTo(points[i]);
    }
    return path;
}

void PLPath::setDirection(PLPathDirection d)
{
    mDirection = d;
    // Keyframes are dropped so that the constant given next is what the stream holds.
    mDirectionStream->clearKeyframes();
    mDirectionStream->setDefaultValue(PropertyValue(static_cast<double>(d)));
}

// Differences up to 1e-6 in a component are ignored. As the stored matrix is then left alone, slow
// drift adds up against it until it is noticed. The data marker is not set: a new transform marks
// the path changed but does not by itself flatten it again.
void PLPath::setTransform(const AffineT<double>& m)
{
    auto moved = [](double a, double b) { return std::fabs(a - b) > 1e-6; };
    if (moved(m.a, mTransform.a) || moved(m.b, mTransform.b) || moved(m.tx, mTransform.tx) || moved(m.c, mTransform.c)
        || moved(m.d, mTransform.d) || moved(m.ty, mTransform.ty)) {
        mTransform = m;
        markChanged();
    }
}

// An animated outline counts as valid without a look at its keyframes. A constant one needs at
// least two points.
bool PLPath::valid() const
{
    if (mPathStream->keyframeSize() > 0) {
        return true;
    }
    const std::shared_ptr<PropertyValue>& value = mPathStream->defaultValue();
    return value && value->path() && value->path()->points.size() > 1;
}

// The box is the flattener's and not worked out from the control points held here.
RectT<double> PLPath::boundingBox() const
{
    return mFlattener->box();
}

} // namespace Core
} // namespace NQVideoEngine
