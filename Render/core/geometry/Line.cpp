#include "core/geometry/Line.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/Bezier.h"

namespace NQVideoEngine {
namespace Core {

namespace {
float smoothstep(float u)
{
    return (3.0f - 2.0f * u) * u * u;
}

// Normalised position of x in [from, to] (from < to), clamped; a zero-width range gives 0.
float unitPosition(float x, float from, float to)
{
    if (!(to > from)) {
        return 0.0f;
    }
    return std::min(1.0f, std::max(0.0f, (x - from) / (to - from)));
}
} // namespace

Line::Line() = default;

Line::Line(float x1, float y1, float x2, float y2)
    : Line(Vec2T<float>(x1, y1), Vec2T<float>(x2, y2))
{
}

Line::Line(const Vec2T<float>& a, const Vec2T<float>& b)
    : mPoints{a, b}
{
}

Line::Line(std::vector<Vec2T<float>>* points)
    : mPoints{(*points)[0], (*points)[1]}
{
}

Line::~Line() = default;

void Line::cache()
{
    if (mPoints.size() < 2) {
        mBbox = RectT<float>();
        mLength = 0;
        return;
    }
    const Vec2T<float> a = mPoints[0];
    const Vec2T<float> b = mPoints[1];
    const float x = std::min(a.x, b.x);
    const float y = std::min(a.y, b.y);
    mBbox = RectT<float>(x, y, std::max(a.x, b.x) - x, std::max(a.y, b.y) - y);
    mLength = (lastPoint() - startPoint()).length();
}

RectT<float> Line::getBbox()
{
    updateCache();
    return mBbox;
}

Vec2T<float> Line::get(float t) const
{
    if (t == 0) {
        return mPoints[0];
    }
    if (t == 1) {
        return mPoints[mOrder];
    }
    return mPoints[0] * (1 - t) + mPoints[1] * t;
}

Vec2T<float> Line::point(int i) const
{
    return mPoints[i];
}

Line* Line::duplicate() const
{
    return new Line(*this);
}

bool Line::on(Vec2T<float> p, float* t, float error)
{
    const float d1 = (p - startPoint()).length();
    const float d2 = (p - lastPoint()).length();
    const float len = length();
    if (!(std::fabs(d1 + d2 - len) < std::sqrt(error))) {
        return false;
    }
    if (t) {
        *t = len > 0 ? d1 / len : 0.0f;
    }
    return true;
}

Vec2T<float> Line::project(Vec2T<float> p, float* t, float* distance)
{
    const Vec2T<float> first = startPoint();
    const Vec2T<float> d = lastPoint() - first;
    const float dd = d.dot(d);
    // A zero-length line projects everything onto its point.
    const float s = dd > 0 ? (p - first).dot(d) / dd : 0.0f;
    const Vec2T<float> foot = first + d * s;
    if (t) {
        *t = s;
    }
    if (distance) {
        *distance = (p - foot).length();
    }
    return foot;
}

Vec2T<float> Line::normal(float t) const
{
    const Vec2T<float> p = get(t);
    return Vec2T<float>(-p.y, p.x);
}

bool Line::overlaps(Line* other)
{
    const RectT<float> a = getBbox();
    const RectT<float> b = other->getBbox();
    return a.x < b.x + b.width && a.y < b.y + b.height && b.x < a.x + a.width && b.y < a.y + a.height;
}

float Line::length()
{
    updateCache();
    return mLength;
}

std::pair<Line*, Line*> Line::split(float t) const
{
    const Vec2T<float> p = get(t);
    const float mid = mT1 + t * (mT2 - mT1);
    Line* left = new Line(startPoint(), p);
    Line* right = new Line(p, lastPoint());
    left->mT1 = mT1;
    left->mT2 = mid;
    right->mT1 = mid;
    right->mT2 = mT2;
    return {left, right};
}

Line* Line::subline(float from, float to) const
{
    std::pair<Line*, Line*> first = split(from);
    // A cut at the very end leaves a point-sized remainder; keep its parameter finite.
    const float rest = 1 - from;
    const float s = rest != 0 ? (to - from) / rest : 0.0f;
    std::pair<Line*, Line*> second = first.second->split(s);
    delete first.first;
    delete first.second;
    delete second.second;
    return second.first;
}

void Line::mapPoints(const AffineT<float>& m)
{
    for (Vec2T<float>& p : mPoints) {
        p = Vec2T<float>(m.a * p.x + m.b * p.y + m.tx, m.c * p.x + m.d * p.y + m.ty);
    }
}

bool Line::offsetPoints(Vec2T<float> d)
{
    if (d.x == 0 && d.y == 0) {
        return false;
    }
    for (Vec2T<float>& p : mPoints) {
        p += d;
    }
    return true;
}

bool Line::rotatePoints(Vec2T<float> centre, float degrees)
{
    if (degrees == 0) {
        return false;
    }
    const float a = degrees * 0.017453292f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    for (Vec2T<float>& p : mPoints) {
        const Vec2T<float> v = p - centre;
        p = centre + Vec2T<float>(v.x * c - v.y * s, v.x * s + v.y * c);
    }
    return true;
}

bool Line::scalePoints(float factor)
{
    if (factor == 1) {
        return false;
    }
    for (Vec2T<float>& p : mPoints) {
        p *= factor;
    }
    return true;
}

void Line::transform(const AffineT<float>& m)
{
    mapPoints(m);
    markDirty();
}

void Line::offset(Vec2T<float> d)
{
    if (offsetPoints(d)) {
        markDirty();
    }
}

void Line::rotate(Vec2T<float> centre, float degrees)
{
    if (rotatePoints(centre, degrees)) {
        markDirty();
    }
}

void Line::scale(float factor)
{
    if (scalePoints(factor)) {
        markDirty();
    }
}

float Line::getTForX(float x, int /*tableSize*/)
{
    const float a = startPoint().x;
    const float b = lastPoint().x;
    if (a <= b) {
        if (x < a) {
            return -1;
        }
        if (x > b) {
            return 2;
        }
        return smoothstep(unitPosition(x, a, b));
    }
    if (x < b) {
        return -1;
    }
    if (x > a) {
        return 2;
    }
    return 1 - smoothstep(unitPosition(x, b, a));
}

void Line::intersects(Line* other, std::vector<Vec2T<float>>* results)
{
    if (!other || !results) {
        return;
    }
    const Vec2T<float> p0 = startPoint();
    const Vec2T<float> p1 = lastPoint();
    if (other->getOrder() == 1) {
        const Vec2T<float> q0 = other->point(0);
        const Vec2T<float> q1 = other->point(1);
        const Vec2T<float> d = p1 - p0;
        const Vec2T<float> e = q1 - q0;
        const float den = d.x * e.y - d.y * e.x;
        if (den == 0) {
            return;
        }
        const Vec2T<float> w = q0 - p0;
        const float s = (w.x * e.y - w.y * e.x) / den;
        const float u = (w.x * d.y - w.y * d.x) / den;
        if (s >= 0 && s <= 1 && u >= 0 && u <= 1) {
            results->push_back(p0 + d * s);
        }
        return;
    }
    if (Bezier* curve = dynamic_cast<Bezier*>(other)) {
        curve->lineCurveIntersects(p0, p1, results);
    }
}

bool Line::isCurveSegment() const
{
    return false;
}

} // namespace Core
} // namespace NQVideoEngine
