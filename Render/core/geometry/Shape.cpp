/*
 * Builds outlines as ordered lists of heap-allocated contours, then transforms them, measures them
 * and cuts them by length. Builders draw into mCurrentPath, which is either null or the last entry
 * of mPaths; while it is null, lineTo, bezierTo and quadTo do nothing, so a contour has to be
 * begun by moveTo or by an arc. Adding or moving geometry marks the shape dirty, and getLength,
 * getBbox and split call updateCache before they read the measurements. Rectangles, ellipses and
 * arcs reduce to the basic builder calls, and the static factories run a builder on a new shape.
 */
#include "core/geometry/Shape.h"

#include <algorithm>
#include <cmath>

#include "core/corelog.h"
#include "core/geometry/GeometryUtil.h"

namespace NQVideoEngine {
namespace Core {

namespace {
using Vec2 = Vec2T<float>;

const float kTwoPi = 6.2831855f;
// Handle length of a cubic that stands in for a quarter circle of radius 1, 4/3 * (sqrt(2) - 1).
const float kKappa = 0.5522848f;

// A JSON point [x, y] of two numbers that stay finite in single precision.
bool readPoint(const rapidjson::Value& v, Vec2* out)
{
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) {
        return false;
    }
    const Vec2 p(static_cast<float>(v[0].GetDouble()), static_cast<float>(v[1].GetDouble()));
    if (!GeometryUtil::isFinite(p)) {
        return false;
    }
    *out = p;
    return true;
}

// A missing key and a value of another type, such as the number 1, both count as false. The value
// has to be a JSON object, which the caller checks first.
bool isTrue(const rapidjson::Value& object, const char* key)
{
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsTrue();
}
} // namespace

Shape::Shape() = default;

Shape::Shape(const Shape& other)
    : CacheableObject()
{
    // Only the contours are copied; the measurements stay at their defaults until the dirty mark
    // makes the next query compute them.
    copyPathsFrom(other);
    markDirty();
}

Shape& Shape::operator=(const Shape& other)
{
    // Without this test a self-assignment would delete the very contours it is about to copy.
    if (this == &other) {
        return *this;
    }
    deletePaths();
    markDirty();
    copyPathsFrom(other);
    mPathLengths.clear();
    mPathFractions.clear();
    mLength = 0;
    mBbox = RectT<float>();
    return *this;
}

Shape::~Shape()
{
    deletePaths();
}

// The shape owns its contours through raw pointers, so each one is deleted here. mCurrentPath
// points into the same list and has to be reset with it, or the builders would write to freed
// memory.
void Shape::deletePaths()
{
    for (Path* p : mPaths) {
        delete p;
    }
    mPaths.clear();
    mCurrentPath = nullptr;
}

void Shape::copyPathsFrom(const Shape& other)
{
    for (const Path* p : other.mPaths) {
        mPaths.push_back(new Path(*p));
    }
    mCurrentPath = mPaths.empty() ? nullptr : mPaths.back();
}

void Shape::clear()
{
    deletePaths();
    markDirty();
}

Shape* Shape::duplicate() const
{
    Shape* s = new Shape();
    for (const Path* p : mPaths) {
        s->mPaths.push_back(p->duplicate());
    }
    // An open contour is the last one in the list, so its counterpart in the copy is the last
    // duplicate. If no contour is open here, none is open in the copy.
    s->mCurrentPath = (mCurrentPath && !s->mPaths.empty()) ? s->mPaths.back() : nullptr;
    return s;
}

void Shape::copy(Shape* other)
{
    // Copying from itself has to stop here, since the next step deletes this shape's contours.
    if (!other || other == this) {
        return;
    }
    deletePaths();
    // Brings the source's measurements up to date before its contours and cached values are taken
    // over, which is why other is not const.
    other->updateCache();
    for (const Path* p : other->mPaths) {
        mPaths.push_back(p->duplicate());
    }
    mCurrentPath = (other->mCurrentPath && !mPaths.empty()) ? mPaths.back() : nullptr;
    mPathLengths = other->mPathLengths;
    mPathFractions = other->mPathFractions;
    mLength = other->mLength;
    mBbox = other->mBbox;
    markDirty();
}

// ---- Builders ----

void Shape::moveTo(float x, float y)
{
    moveTo(Vec2(x, y));
}

void Shape::moveTo(Vec2 p)
{
    // The previous contour is neither closed nor removed; it stays in the list as it was left, and
    // drawing goes on in the new one.
    Path* path = new Path();
    path->moveTo(p);
    mPaths.push_back(path);
    mCurrentPath = path;
    markDirty();
}

void Shape::lineTo(float x, float y)
{
    lineTo(Vec2(x, y));
}

void Shape::lineTo(Vec2 p)
{
    if (mCurrentPath) {
        mCurrentPath->lineTo(p);
        markDirty();
    }
}

void Shape::bezierTo(float c1x, float c1y, float c2x, float c2y, float x, float y)
{
    bezierTo(Vec2(c1x, c1y), Vec2(c2x, c2y), Vec2(x, y));
}

void Shape::bezierTo(Vec2 c1, Vec2 c2, Vec2 p)
{
    if (mCurrentPath) {
        mCurrentPath->bezierTo(c1, c2, p);
        markDirty();
    }
}

void Shape::quadTo(float cx, float cy, float x, float y)
{
    quadTo(Vec2(cx, cy), Vec2(x, y));
}

void Shape::quadTo(Vec2 c, Vec2 p)
{
    if (mCurrentPath) {
        mCurrentPath->quadTo(c, p);
        markDirty();
    }
}

void Shape::closePath()
{
    // Ending the contour makes later lineTo and curve calls do nothing until a new one is begun.
    if (mCurrentPath) {
        mCurrentPath->closePath();
        mCurrentPath = nullptr;
    }
}

void Shape::arc(float cx, float cy, float r, float a0, float a1, int dir)
{
    // The sweep is brought to the sign that dir asks for, then cut into near-quarter pieces, each
    // drawn as one cubic. For a0 = 0, a1 = -pi/2 and dir 2, da becomes 3*pi/2, n is 3, h is pi/4
    // and k is about 0.5523, the usual quarter-circle handle.
    float da = a1 - a0;
    if (!std::isfinite(da)) {
        return;
    }
    if (dir == 2) {
        // A difference of a full turn or more is drawn as exactly one turn. Below that, a single
        // added or subtracted turn is enough to correct the sign.
        if (std::fabs(da) >= kTwoPi) {
            da = kTwoPi;
        } else {
            while (da < 0) {
                da += kTwoPi;
            }
        }
    } else {
        if (std::fabs(da) >= kTwoPi) {
            da = -kTwoPi;
        } else {
            while (da > 0) {
                da -= kTwoPi;
            }
        }
    }
    // Rounds to the nearest number of quarter turns, with at least one piece. A sweep under 135
    // degrees is therefore one cubic, and a full turn gives four.
    const int n = std::min(5, std::max(1, static_cast<int>(std::fabs(da) / 1.5707963f + 0.5f)));
    const float h = da / static_cast<float>(n) / 2;
    const float sh = std::sin(h);
    // An empty sweep has no handles.
    float k = sh != 0 ? std::fabs(1.3333334f * (1 - std::cos(h)) / sh) : 0.0f;
    // Every direction other than clockwise sweeps counter-clockwise, with its handles turned accordingly.
    if (dir != 2) {
        k = -k;
    }
    Vec2 prevP;
    Vec2 prevT;
    for (int i = 0; i <= n; ++i) {
        const float angle = a0 + da * static_cast<float>(i) / static_cast<float>(n);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const Vec2 p(cx + c * r, cy + s * r);
        // The tangent at this angle scaled to handle length; it points towards growing angles, and
        // the negated k turns it round for the other direction.
        const Vec2 t(-s * r * k, c * r * k);
        if (i == 0) {
            // With a contour open, a straight line joins its end to the start of the arc, which
            // arcTo relies on; otherwise the arc begins a contour of its own.
            if (mCurrentPath) {
                lineTo(p);
            } else {
                moveTo(p);
            }
        } else {
            // The handle leaves the previous point along its tangent and reaches the new point
            // against its own, so neighbouring pieces join smoothly.
            bezierTo(prevP + prevT, p - t, p);
        }
        prevP = p;
        prevT = t;
    }
}

// Places a circle that touches both legs of the corner and hands the arc between the touching
// points to arc(). From (0, 0) with the corner at (10, 0), the target (10, 10) and radius 2, dist
// is 2 and the centre (8, 2); arc() first draws a line to (8, 0) and then turns to (10, 2).
void Shape::arcTo(float x1, float y1, float x2, float y2, float radius)
{
    if (!mCurrentPath) {
        return;
    }
    const Vec2 p0 = mCurrentPath->getLastPoint();
    const Vec2 p1(x1, y1);
    const Vec2 p2(x2, y2);
    // No corner can be rounded when two points coincide, the radius is almost zero or the corner
    // lies on the straight line between its neighbours, so a plain line to the corner is drawn.
    // The distances are squared: 1e-12 stands for a length of 1e-6.
    if ((p1 - p0).lengthSquare() < 1e-12f || (p2 - p1).lengthSquare() < 1e-12f || radius < 1e-6f
        || DeDistPtSegS(p1.x, p1.y, p0.x, p0.y, p2.x, p2.y) < 1e-12f) {
        lineTo(p1);
        return;
    }
    Vec2 d0 = p0 - p1;
    Vec2 d1 = p2 - p1;
    const float l0 = d0.length();
    const float l1 = d1.length();
    if (l0 > 1e-6f) {
        d0 /= l0;
    }
    if (l1 > 1e-6f) {
        d1 /= l1;
    }
    // Rounding can push the cosine of (anti)parallel directions past 1.
    const float angle = std::acos(std::min(1.0f, std::max(-1.0f, d0.dot(d1))));
    // Distance from the corner to each touching point. It grows without bound as the legs fold
    // onto each other, and the limit below turns such a corner into a plain line.
    const float dist = radius / std::tan(angle / 2);
    if (dist > 10000) {
        lineTo(p1);
        return;
    }
    Vec2 centre;
    float a0;
    float a1;
    int dir;
    // The sign of the cross product tells which way the corner turns. It decides on which side of
    // the first leg the centre lies and in which direction the arc runs; the two angles point from
    // the centre to the touching points.
    if (d1.x * d0.y - d0.x * d1.y > 0) {
        centre = p1 + d0 * dist + Vec2(d0.y, -d0.x) * radius;
        a0 = std::atan2(d0.x, -d0.y);
        a1 = std::atan2(-d1.x, d1.y);
        dir = 2;
    } else {
        centre = p1 + d0 * dist + Vec2(-d0.y, d0.x) * radius;
        a0 = std::atan2(-d0.x, d0.y);
        a1 = std::atan2(d1.x, -d1.y);
        dir = 1;
    }
    arc(centre.x, centre.y, radius, a0, a1, dir);
}

void Shape::rect(float x, float y, float w, float h)
{
    moveTo(x, y);
    lineTo(x, y + h);
    lineTo(x + w, y + h);
    lineTo(x + w, y);
    closePath();
}

void Shape::rect(const RectT<float>& r)
{
    rect(r.x, r.y, r.width, r.height);
}

void Shape::roundRect(float x, float y, float w, float h, float r, RoundRectType corners)
{
    if (r < 0.1f) {
        rect(x, y, w, h);
        return;
    }
    // The radius is limited to half the side on each axis separately, so w = 10, h = 4 and r = 3
    // give rx = 3 and ry = 2, an elliptical corner. Each takes the sign of its side, which keeps
    // the corners inside a rectangle of negative size.
    const float rx = std::min(std::fabs(w) / 2, r) * (w < 0 ? -1.0f : 1.0f);
    const float ry = std::min(std::fabs(h) / 2, r) * (h < 0 ? -1.0f : 1.0f);
    // One minus kKappa, because the handles here are measured from the corner and not from the
    // ends of the curve.
    const float K = 0.44771522f;
    // Walks down the left side, along y + h, up the right side and back. Corners missing from the
    // mask become plain points, and closePath draws what is left of the side at y.
    if (corners & RoundRectTopLeft) {
        moveTo(x + rx, y);
        bezierTo(x + rx * K, y, x, y + ry * K, x, y + ry);
    } else {
        moveTo(x, y);
    }
    if (corners & RoundRectBottomLeft) {
        lineTo(x, y + h - ry);
        bezierTo(x, y + h - ry * K, x + rx * K, y + h, x + rx, y + h);
    } else {
        lineTo(x, y + h);
    }
    if (corners & RoundRectBottomRight) {
        lineTo(x + w - rx, y + h);
        bezierTo(x + w - rx * K, y + h, x + w, y + h - ry * K, x + w, y + h - ry);
    } else {
        lineTo(x + w, y + h);
    }
    if (corners & RoundRectTopRight) {
        lineTo(x + w, y + ry);
        bezierTo(x + w, y + ry * K, x + w - rx * K, y, x + w - rx, y);
    } else {
        lineTo(x + w, y);
    }
    closePath();
}

void Shape::roundRect(const RectT<float>& rc, float r, RoundRectType corners)
{
    roundRect(rc.x, rc.y, rc.width, rc.height, r, corners);
}

void Shape::ellipse(float cx, float cy, float rx, float ry)
{
    // Four quarter curves starting at the leftmost point and passing through cy + ry first, which
    // is the same turning direction as rect for positive sizes.
    moveTo(cx - rx, cy);
    bezierTo(cx - rx, cy + ry * kKappa, cx - rx * kKappa, cy + ry, cx, cy + ry);
    bezierTo(cx + rx * kKappa, cy + ry, cx + rx, cy + ry * kKappa, cx + rx, cy);
    bezierTo(cx + rx, cy - ry * kKappa, cx + rx * kKappa, cy - ry, cx, cy - ry);
    bezierTo(cx - rx * kKappa, cy - ry, cx - rx, cy - ry * kKappa, cx - rx, cy);
    closePath();
}

void Shape::ellipse(Vec2 c, float rx, float ry)
{
    ellipse(c.x, c.y, rx, ry);
}

void Shape::circle(float cx, float cy, float r)
{
    ellipse(cx, cy, r, r);
}

void Shape::circle(Vec2 c, float r)
{
    ellipse(c.x, c.y, r, r);
}

void Shape::segmentCircle(Vec2 c, float r, int count)
{
    appendPath(Path::segmentCircle(c, r, count));
}

void Shape::lineStrip(const std::vector<Vec2>& points)
{
    appendPath(Path::lineStrip(points));
}

void Shape::smoothLineStrip(const std::vector<Vec2>& points, bool closed, float error)
{
    appendPath(Path::smoothLineStrip(points, closed, error));
}

void Shape::appendPath(Path* p)
{
    // The open contour ends even when p is null, so that drawing never continues in a contour that
    // is no longer the last one.
    mCurrentPath = nullptr;
    if (!p) {
        JXLogInfo("path is nullptr");
        return;
    }
    mPaths.push_back(p);
    markDirty();
}

// ---- Winding ----

Path2Direction Shape::getBackPathDirection() const
{
    if (mCurrentPath) {
        return mCurrentPath->getDirection();
    }
    // A shape without contours reports counter-clockwise.
    return mPaths.empty() ? Path2DirectionCCW : mPaths.back()->getDirection();
}

void Shape::setBackPathDirection()
{
    // The open contour is also the last one, so the target is the last contour in either case, or
    // none for an empty shape.
    Path* target = mCurrentPath ? mCurrentPath : (mPaths.empty() ? nullptr : mPaths.back());
    if (target) {
        target->setDirection();
        markDirty();
    }
}

void Shape::setBackPathDirection(Path2Direction d)
{
    Path* target = mCurrentPath ? mCurrentPath : (mPaths.empty() ? nullptr : mPaths.back());
    if (target) {
        target->setDirection(d);
        markDirty();
    }
}

void Shape::setPathDirection(Path2Direction d, unsigned int index)
{
    if (index < mPaths.size()) {
        mPaths[index]->setDirection(d);
        markDirty();
    }
}

// ---- Transforms ----

void Shape::applyAffine(const AffineT<float>& m)
{
    // The caches of each contour are marked as well, because the shape's length and box are
    // computed from them.
    for (Path* p : mPaths) {
        p->transform(m);
        p->markPathDirty();
    }
    markDirty();
}

void Shape::applyMatrix(Mat4T<float>* m)
{
    if (m) {
        // Takes the x and y rows of a column-major matrix, with the translation in elements 12 and
        // 13. Anything the matrix does with z or perspective is dropped.
        applyAffine(AffineT<float>(m->m[0], m->m[4], m->m[12], m->m[1], m->m[5], m->m[13]));
    }
}

void Shape::rotate(float degrees)
{
    // Degrees to radians; the rotation is about the origin, and 90 degrees takes (1, 0) to (0, 1).
    const float a = degrees * 0.017453292f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    applyAffine(AffineT<float>(c, -s, 0, s, c, 0));
}

void Shape::translate(float tx, float ty)
{
    applyAffine(AffineT<float>(1, 0, tx, 0, 1, ty));
}

void Shape::scale(float sx, float sy)
{
    applyAffine(AffineT<float>(sx, 0, 0, 0, sy, 0));
}

void Shape::transform(AffineT<float> m)
{
    for (Path* p : mPaths) {
        p->transform(m);
    }
    markDirty();
    updateCache();
}

// ---- Caches ----

void Shape::cache()
{
    const size_t n = mPaths.size();
    if (n == 0) {
        return;
    }
    mPathLengths.assign(n, 0.0f);
    mPathFractions.assign(n, 0.0f);
    GeometryUtil::measureParts(
        mPaths, [](Path* p) { return p->getBbox(); }, [](Path* p) { return p->getLength(); }, &mBbox, &mPathLengths,
        &mPathFractions, &mLength);
}

float Shape::getLength()
{
    updateCache();
    return mLength;
}

RectT<float> Shape::getBbox()
{
    updateCache();
    return mBbox;
}

bool Shape::commitShape()
{
    return updateCache();
}

// Needed after contours were edited directly through getPaths(), which the shape does not notice.
void Shape::markShapeDirty()
{
    for (Path* p : mPaths) {
        p->markPathDirty();
    }
    markDirty();
}

void Shape::markShapePathDirty(size_t index)
{
    if (index < mPaths.size()) {
        mPaths[index]->markPathDirty();
    }
    markDirty();
}

// ---- Splitting ----

std::pair<Shape*, Shape*> Shape::split(float t)
{
    // The fractions that locate t have to match the present contours.
    updateCache();
    t = GeometryUtil::clampUnit(t);
    std::pair<Shape*, Shape*> atEnd;
    if (GeometryUtil::splitAtEnd(*this, t, &atEnd)) {
        return atEnd;
    }
    const size_t n = mPaths.size();
    float u = 0;
    const int found = GeometryUtil::partAt(mPathFractions, n, t, &u);
    // A negative result means that no contour holds t; k then equals n, every contour goes to the
    // first part and the second stays empty.
    const size_t k = found < 0 ? n : static_cast<size_t>(found);
    Shape* first = new Shape();
    Shape* second = new Shape();
    for (size_t i = 0; i < k && i < n; ++i) {
        first->mPaths.push_back(mPaths[i]->duplicate());
    }
    if (k < n) {
        Path* path = mPaths[k];
        // With three contours, k = 1 and u = 0.4, contour 0 goes to the first part, contour 1 is
        // cut in two and contour 2 goes to the second. A cut exactly on a boundary copies the
        // contour whole, except for the last one, which is always split.
        if (k + 1 == n || (u > 0 && u < 1)) {
            std::pair<Path*, Path*> parts = path->split(u);
            first->mPaths.push_back(parts.first);
            second->mPaths.push_back(parts.second);
        } else if (u >= 1) {
            first->mPaths.push_back(path->duplicate());
        } else {
            // Reached only through a path of zero length: it starts the second part.
            second->mPaths.push_back(path->duplicate());
        }
        for (size_t i = k + 1; i < n; ++i) {
            second->mPaths.push_back(mPaths[i]->duplicate());
        }
    }
    first->updateCache();
    second->updateCache();
    return {first, second};
}

Shape* Shape::split(float t1, float t2)
{
    return GeometryUtil::splitBetween(*this, t1, t2);
}

// ---- Factories ----

Shape* Shape::create()
{
    // The caller owns the shape, as it does with the other factories.
    return new Shape();
}

Shape* Shape::createRect(const RectT<float>& r)
{
    return createRect(r.x, r.y, r.width, r.height);
}

Shape* Shape::createRect(float x, float y, float w, float h)
{
    Shape* s = new Shape();
    s->rect(x, y, w, h);
    return s;
}

Shape* Shape::createRoundRect(float x, float y, float w, float h, float r, RoundRectType corners)
{
    Shape* s = new Shape();
    s->roundRect(x, y, w, h, r, corners);
    return s;
}

Shape* Shape::createArc(float cx, float cy, float r, float a0, float a1, int dir)
{
    Shape* s = new Shape();
    // A new shape has no open contour, so the arc starts with moveTo and gets no joining line.
    s->arc(cx, cy, r, a0, a1, dir);
    return s;
}

Shape* Shape::createCircle(Vec2 c, float r)
{
    return createEllipse(c.x, c.y, r, r);
}

Shape* Shape::createCircle(float cx, float cy, float r)
{
    return createEllipse(cx, cy, r, r);
}

Shape* Shape::createEllipse(Vec2 c, float rx, float ry)
{
    return createEllipse(c.x, c.y, rx, ry);
}

Shape* Shape::createEllipse(float cx, float cy, float rx, float ry)
{
    Shape* s = new Shape();
    s->ellipse(cx, cy, rx, ry);
    return s;
}

Shape* Shape::createSegmentCircle(Vec2 c, float r, int count)
{
    Shape* s = new Shape();
    s->segmentCircle(c, r, count);
    return s;
}

// The contour stays open, so the caller can go on with lineTo.
Shape* Shape::createLine(const Vec2& a, const Vec2& b)
{
    Shape* s = new Shape();
    s->moveTo(a);
    s->lineTo(b);
    return s;
}

Shape* Shape::createLine(float x0, float y0, float x1, float y1)
{
    return createLine(Vec2(x0, y0), Vec2(x1, y1));
}

// ---- Outline JSON ----

void Shape::addPathFromJson(const rapidjson::Value& v)
{
    if (!v.IsArray()) {
        return;
    }
    for (const rapidjson::Value& contour : v.GetArray()) {
        if (!contour.IsObject()) {
            continue;
        }
        const auto lines = contour.FindMember("lines");
        if (lines == contour.MemberEnd() || !lines->value.IsArray()) {
            continue;
        }
        // Set by the first usable entry, so a contour without one leaves no empty path behind.
        Path* started = nullptr;
        for (const rapidjson::Value& entry : lines->value.GetArray()) {
            // Two points make a line and four make a cubic; entries of another size are passed
            // over.
            if (!entry.IsArray() || (entry.Size() != 2 && entry.Size() != 4)) {
                continue;
            }
            // Later entries start where the previous one ended; their first point is not read.
            const rapidjson::SizeType firstRead = started ? 1 : 0;
            Vec2 p[4];
            bool usable = true;
            for (rapidjson::SizeType i = firstRead; i < entry.Size() && usable; ++i) {
                usable = readPoint(entry[i], &p[i]);
            }
            // The next usable entry continues from the last accepted end. After a line to (10, 0)
            // and a bad entry, [[20, 0], [20, 10]] draws from (10, 0) to (20, 10).
            if (!usable) {
                continue;
            }
            if (!started) {
                moveTo(p[0]);
                started = mCurrentPath;
            }
            if (entry.Size() == 2) {
                started->lineTo(p[1]);
            } else {
                started->bezierTo(p[1], p[2], p[3]);
            }
            // The entry went straight to the contour, past the builders that would have marked the
            // shape.
            markDirty();
        }
        if (!started) {
            continue;
        }
        // Contours are closed unless "open" is literally true.
        if (!isTrue(contour, "open")) {
            started->closePath();
        }
        if (isTrue(contour, "hole")) {
            started->setDirection(Path2DirectionCW);
        }
    }
}

float DeDistPtSegS(float x, float y, float px, float py, float qx, float qy)
{
    const float pqx = qx - px;
    const float pqy = qy - py;
    const float d = pqx * pqx + pqy * pqy;
    float t = pqx * (x - px) + pqy * (y - py);
    if (d > 0) {
        // Position of the nearest point along the segment, clamped so that it stays between the
        // ends. For (3, 4) and (0, 0)-(10, 0), t is 0.3 and the result 16. A segment of zero
        // length keeps t at 0 and measures to its single point.
        t /= d;
    }
    t = std::min(1.0f, std::max(0.0f, t));
    const float dx = px + t * pqx - x;
    const float dy = py + t * pqy - y;
    return dx * dx + dy * dy;
}

} // namespace Core
} // namespace NQVideoEngine
