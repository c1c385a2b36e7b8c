/*
 * Builds the outline of a star or polygon as one closed loop of cubics from animatable properties.
 * Each setter writes a field and its stream together, while prepareForTime loads the fields from
 * the streams for a frame and rebuilds the path only when something changed. The rebuild places
 * vertices in a ring, lets roundRing work out the curve handles, and sends the resulting segments
 * to the base path. A fractional point count adds one partial vertex that grows outward as the
 * fraction goes from 0 to 1.
 */
#include "shapes/PLPolyStar.h"

#include <algorithm>
#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Core {

const char* const PLPolyStar::kMatchName = "ADBE Vector Shape - Star";

namespace {

using V = Vec2T<float>;

struct Segment {
    V c1;
    V c2;
    V end;
};

const float kDegree = 0.0174532924f;

V mid(const V& a, const V& b)
{
    return V((a.x + b.x) / 2, (a.y + b.y) / 2);
}

// Rounds the closed ring q into one cubic per edge. With f not 0 the partial-point rules apply: for stars the
// handles next to the partial point shrink by f, for polygons the last vertex gets handles of
// hk f + extra G (1 - f).
std::vector<Segment> roundRing(
    const std::vector<V>& q, bool star, float f, float outerR, float innerR, float ir, float orr, float extra)
{
    const size_t n = q.size();
    std::vector<Segment> out;
    if (n < 2) {
        return out;
    }
    const float kOut = outerR * 0.5f * orr;
    const float kIn = innerR * 0.5f * ir;
    // A star ring holds two vertices per point, so half its size is the point count. With a
    // partial point the true count is restored: a 5.25-point polygon has n = 6, and 6 - 0.75 =
    // 5.25.
    float nf = static_cast<float>(star ? n / 2 : n);
    if (f != 0) {
        nf -= 1 - f;
    }
    const float step = (2 / nf) * 3.1415926f;
    const float g = std::max(10 - orr, 0.0f) / 10;
    std::vector<V> in(n);
    std::vector<V> outHandle(n);
    for (size_t k = 0; k < n; ++k) {
        const V& p = q[k];
        // The tangent at a vertex runs from the middle of its incoming edge to the middle of its
        // outgoing one. atan yields only directions with positive x, so half a turn is added when
        // the tangent heads towards smaller x.
        const V m1 = mid(q[(k + n - 1) % n], p);
        const V m2 = mid(p, q[(k + 1) % n]);
        float theta;
        if (m2.x > m1.x) {
            theta = std::atan((m1.y - m2.y) / (m1.x - m2.x));
        } else if (m2.x < m1.x) {
            theta = static_cast<float>(std::atan((m1.y - m2.y) / (m1.x - m2.x)) + 3.141592653589793);
        } else {
            theta = m1.y < m2.y ? -1.57079637f : 1.57079637f;
        }
        const V e(std::cos(theta), std::sin(theta));
        const float kk = (star && k % 2 == 1) ? kIn : kOut;
        // Handle length is radius * roundness * pi / (2 * nf): 100 units, 100 percent and 5 points
        // give about 31.4.
        const float h = static_cast<float>(step * kk) * 0.5f;
        float hIn = h;
        float hOut = h;
        if (f != 0) {
            if (star) {
                // Ring indices n - 3, n - 2 and n - 1 are the last whole inner vertex, the partial
                // outer vertex and the partial inner vertex. Only handles on the two edges between
                // them shrink.
                if (k == n - 1) {
                    hIn *= f;
                }
                if (n >= 3 && k == n - 3) {
                    hOut *= f;
                }
                if (k == n - 2) {
                    hIn *= f;
                    hOut *= f;
                }
            } else if (k == n - 1) {
                hIn = hOut = h * f + extra * g * (1 - f);
            }
        }
        in[k] = p - e * hIn;
        outHandle[k] = p + e * hOut;
    }
    for (size_t k = 0; k < n; ++k) {
        const size_t j = (k + 1) % n;
        out.push_back({outHandle[k], in[j], q[j]});
    }
    return out;
}

V blend(const V& front, const V& back, float f)
{
    return V(back.x + f * static_cast<float>(front.x - back.x), back.y + f * static_cast<float>(front.y - back.y));
}

} // namespace

const StreamTable<PLPolyStar>& PLPolyStar::streamTable()
{
    using Row = StreamTable<PLPolyStar>::Row;
    using P = PLPolyStar;
    // Built once on first use and shared between instances: the rows hold member pointers, so they
    // reach the streams and fields of whichever object is passed in.
    static const StreamTable<PLPolyStar> table(&P::mStreams,
        {
            Row("ADBE Vector Star Type", "Type", PropertyValue::kOneD).in(&P::mTypeStream).loads(&P::mType),
            Row("ADBE Vector Star Points", "Points", PropertyValue::kOneD).in(&P::mPointsStream).loads(&P::mPoints),
            Row("ADBE Vector Star Position", "Position", PropertyValue::kSpatial2D)
                .in(&P::mPositionStream)
                .loads(&P::mPosition),
            Row("ADBE Vector Star Rotation", "Rotation", PropertyValue::kOneD, 0.0)
                .in(&P::mRotationStream)
                .loads(&P::mRotation),
            Row("ADBE Vector Star Inner Radius", "Inner Radius", PropertyValue::kOneD)
                .in(&P::mInnerRadiusStream)
                .loads(&P::mInnerRadius),
            Row("ADBE Vector Star Outer Radius", "Outer Radius", PropertyValue::kOneD)
                .in(&P::mOuterRadiusStream)
                .loads(&P::mOuterRadius),
            Row("ADBE Vector Star Inner Roundess", "Inner Roundness", PropertyValue::kOneD, 0.0)
                .in(&P::mInnerRoundnessStream)
                .loads(&P::mInnerRoundness),
            Row("ADBE Vector Star Outer Roundess", "Outer Roundness", PropertyValue::kOneD, 0.0)
                .in(&P::mOuterRoundnessStream)
                .loads(&P::mOuterRoundness),
        });
    return table;
}

PLPolyStar::PLPolyStar(
    PLPolyStarType type, float points, const Vec2T<float>& position, float innerRadius, float outerRadius)
    : PLPath(kMatchName, "", kShapeMatchName, "Path")
{
    // The setters below dereference the streams, so the table has to create them first.
    streamTable().create(*this);
    mRotation = 0;
    mInnerRoundness = 0;
    mOuterRoundness = 0;
    setPolyStarType(type);
    setPointSize(points);
    setPosition(position);
    setInnerRadius(innerRadius);
    setOuterRadius(outerRadius);
}

PLPolyStar::PLPolyStar(const PLPolyStar& other)
    : PLPath(other)
{
    // The initialiser list copies only the base, so this class's own members start from their
    // in-class defaults. A field added without a table row has to be copied here by hand.
    streamTable().copy(*this, other);
}

PLPolyStar::~PLPolyStar() = default;

std::shared_ptr<PLPath> PLPolyStar::copy() const
{
    return std::make_shared<PLPolyStar>(*this);
}

namespace {

template <class T> void setNumber(PLPolyStar& star, T& field, T value, const std::shared_ptr<KeyframeStream>& stream)
{
    if (field != value) {
        field = value;
        star.markChanged();
    }
    // The stream is reset even when the field already holds the value, because the field may only
    // reflect one frame of an animated stream. If keyframes give 5 at the current time and 5 is
    // set, nothing is marked changed but the keyframes still go.
    stream->clearKeyframes();
    stream->setDefaultValue(PropertyValue(static_cast<double>(value)));
}

} // namespace

void PLPolyStar::setPolyStarType(PLPolyStarType type)
{
    setNumber(*this, mType, static_cast<int>(type), mTypeStream);
}

void PLPolyStar::setPointSize(float points)
{
    setNumber(*this, mPoints, points, mPointsStream);
}

void PLPolyStar::setPosition(const Vec2T<float>& position)
{
    if (std::fabs(position.x - mPosition.x) > 1e-6f || std::fabs(position.y - mPosition.y) > 1e-6f) {
        mPosition = position;
        markChanged();
    }
    mPositionStream->clearKeyframes();
    mPositionStream->setDefaultValue(PropertyValue(position, true));
}

void PLPolyStar::setRotation(float degrees)
{
    setNumber(*this, mRotation, degrees, mRotationStream);
}

void PLPolyStar::setInnerRadius(float radius)
{
    setNumber(*this, mInnerRadius, radius, mInnerRadiusStream);
}

void PLPolyStar::setOuterRadius(float radius)
{
    setNumber(*this, mOuterRadius, radius, mOuterRadiusStream);
}

void PLPolyStar::setInnerRoundness(float percent)
{
    setNumber(*this, mInnerRoundness, percent, mInnerRoundnessStream);
}

void PLPolyStar::setOuterRoundness(float percent)
{
    setNumber(*this, mOuterRoundness, percent, mOuterRoundnessStream);
}

void PLPolyStar::prepareForTime(const TimeUnit& time, float scale)
{
    // load has to stay the left operand: with stateChanged() first, a shape already marked changed
    // would skip loading and be built from the previous frame's values.
    if (streamTable().load(*this, JxSeconds2Milli(time.seconds())) || stateChanged()) {
        createRoundStar();
        markChanged();
    }
    PLPath::prepareForTime(time, scale);
}

void PLPolyStar::createRoundStar()
{
    clear();
    const bool star = mType != PLPolyStarTypePolygon;
    float points = mPoints;
    // Tested before the conversion to int below, which is undefined for NaN and infinity.
    if (!std::isfinite(points)) {
        JXLogError("PLPolyStar: %s has a point count that is not a number; nothing is drawn", name().c_str());
        return;
    }
    const float lowest = star ? kMinStarPoints : kMinPolygonPoints;
    // Clamping keeps whole at 1 or more, which the divisions by wholeF need, and at 2 or more for
    // polygons, so that back below is not empty.
    if (points < lowest || points > kMaxPoints) {
        const float clamped = std::min(std::max(points, lowest), kMaxPoints);
        JXLogError("PLPolyStar: %s point count %g is drawn as %g", name().c_str(), static_cast<double>(points),
            static_cast<double>(clamped));
        points = clamped;
    }
    const float x = mPosition.x;
    const float y = mPosition.y;
    const float rho = mRotation;
    const float r = mInnerRadius;
    const float bigR = mOuterRadius;
    const int whole = static_cast<int>(std::floor(points));
    const float f = points - static_cast<float>(whole);
    const int count = f != 0 ? whole + 1 : whole;
    const float wholeF = static_cast<float>(whole);
    const float o = -360 / points;
    const float t = 360 / (2 * wholeF);
    // As f goes from 0 to 1 this moves from halfway between the last and first vertices to 90, the
    // place the first vertex leaves as the ring turns by f steps. With 5 whole points that is from
    // -234 to -270, the same directions as 126 and 90.
    const float partialOuter = 90 - (t * f + (360 - t));
    const float u = 90 - 2 * 90 / points;
    const float s = 360 / wholeF;
    const float partialInner = u - (s * f + (360 - s));
    const bool nudge = whole % 4 == 0;

    // Angle 90 with no rotation lands at (x, y - radius), and the negative steps go from there
    // towards smaller x.
    auto place = [&](float angle, float radius) {
        const float a = (angle + rho) * kDegree;
        return V(x - std::cos(a) * radius, y - std::sin(a) * radius);
    };
    std::vector<V> ring;
    // The capacity also covers the vertex pushed back later for a fractional polygon, which keeps
    // the references last and first valid across that push.
    ring.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        const float c = (static_cast<float>(i) + f) * o;
        V outer;
        if (i < whole) {
            outer = place(c + 90, bigR);
        } else {
            float e = r;
            if (!star) {
                // The distance from the centre to the middle of the edge the partial point grows from.
                const V m = mid(ring.front(), ring.back());
                e = std::sqrt((m.x - x) * (m.x - x) + (m.y - y) * (m.y - y));
            }
            outer = place(partialOuter, (bigR - e) * f + e);
        }
        if (!star && nudge && (i % 4 == 1 || i % 4 == 2)) {
            outer.x += 0.01f;
        }
        ring.push_back(outer);
        if (star) {
            V inner = place(i == whole ? partialInner : c + u, r);
            if (nudge && i % 2 == 1) {
                inner.x += 0.01f;
            }
            ring.push_back(inner);
        }
    }
    const float ir = mInnerRoundness / 100;
    const float orr = mOuterRoundness / 100;

    std::vector<Segment> segments;
    if (star || f == 0) {
        segments = roundRing(ring, star, f, bigR, r, ir, orr, 0);
    } else {
        // A fractional polygon is rounded twice, without and with the partial vertex, and the
        // handles are mixed by f. The partial vertex itself starts from the t = 0.5 point of the
        // closing cubic, not from the straight edge.
        const V partial = ring.back();
        ring.pop_back();
        const std::vector<Segment> back = roundRing(ring, false, 0, bigR, r, ir, orr, 0);
        const Segment& closing = back.back();
        const V& last = ring.back();
        const V& first = ring.front();
        const V m((last.x + 3 * closing.c1.x + 3 * closing.c2.x + first.x) / 8,
            (last.y + 3 * closing.c1.y + 3 * closing.c2.y + first.y) / 8);
        const V moved(m.x + f * static_cast<float>(partial.x - m.x), m.y + f * static_cast<float>(partial.y - m.y));
        ring.push_back(moved);
        const V a = place(90, bigR);
        const V b = place(90 - 360 / wholeF, bigR);
        const float extra = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)) / 2;
        std::vector<Segment> front = roundRing(ring, false, f, bigR, r, ir, orr, extra);
        const size_t l = static_cast<size_t>(whole);
        for (size_t k = 0; k + 1 < l; ++k) {
            front[k].c1 = blend(front[k].c1, back[k].c1, f);
            front[k].c2 = blend(front[k].c2, back[k].c2, f);
        }
        // Pulls the handles at last and first towards their vertices. At f = 0 each lies halfway,
        // which is where cutting the closing cubic at t = 0.5 puts it.
        const float g = 1 - f;
        V c = blend(front[l - 1].c1, closing.c1, f);
        front[l - 1].c1
            = V(c.x - g * static_cast<float>(c.x - last.x) / 2, c.y - g * static_cast<float>(c.y - last.y) / 2);
        c = blend(front[l].c2, closing.c2, f);
        front[l].c2
            = V(c.x - g * static_cast<float>(c.x - first.x) / 2, c.y - g * static_cast<float>(c.y - first.y) / 2);
        segments = std::move(front);
    }
    if (ring.empty()) {
        return;
    }
    moveTo(Vec2T<double>(ring.front()));
    for (const Segment& seg : segments) {
        cubicTo(Vec2T<double>(seg.c1), Vec2T<double>(seg.c2), Vec2T<double>(seg.end));
    }
    // The last segment already ends at the starting vertex, so only the direction is left to turn
    // round before closing.
    reversePath();
    closePath();
}

} // namespace Core
} // namespace NQVideoEngine
