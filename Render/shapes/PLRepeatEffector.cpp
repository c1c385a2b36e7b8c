/*
 * Replaces the outlines of a list of paths with moved copies of them. prepareForTime loads the
 * streams and builds the step transform, which runEffector then applies over and over, so it has
 * to run first for the frame. copiesMade sets the number of copies for both runEffector and the
 * workPoints estimate, so the two agree on the limits. The result goes to the last path as one
 * list, and the other paths are left empty.
 */
#include "shapes/PLRepeatEffector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "core/corelog.h"
#include "shapes/PLPath.h"
#include "shapes/PLPathCache.h"

namespace NQVideoEngine {
namespace Core {

const char* const PLRepeatEffector::kMatchName = "ADBE Vector Filter - Repeater";
const char* const PLRepeatEffector::kTransformMatchName = "ADBE Vector Repeater Transform";

namespace {

// o first, then m.
AffineT<double> compose(const AffineT<double>& m, const AffineT<double>& o)
{
    return m * o;
}

AffineT<double> inverse(const AffineT<double>& m)
{
    // The matrix maps x to a*x + b*y + tx and y to c*x + d*y + ty. The negated comparison also
    // catches a NaN determinant, and a step that can't be inverted, such as one with a scale of 0,
    // gives the identity.
    const double det = m.a * m.d - m.c * m.b;
    if (!(std::fabs(det) >= 1e-6)) {
        return AffineT<double>();
    }
    AffineT<double> out(m.d / det, -m.b / det, 0, -m.c / det, m.a / det, 0);
    // Uses the inverted linear part written just above, so these two lines have to follow it.
    out.tx = -(out.a * m.tx + out.b * m.ty);
    out.ty = -(out.c * m.tx + out.d * m.ty);
    return out;
}

bool finite(const AffineT<double>& m)
{
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.tx) && std::isfinite(m.c) && std::isfinite(m.d)
        && std::isfinite(m.ty);
}

// s applied count times, by repeated squaring so that a huge offset costs a few dozen products.
AffineT<double> power(const AffineT<double>& s, long long count)
{
    // Starts from the identity, which is also the result for count 0. For count 5 (binary 101)
    // result takes s, base grows to s^2 and s^4, and result ends as s^4 * s = s^5.
    AffineT<double> result;
    AffineT<double> base = s;
    while (count > 0) {
        if (count & 1) {
            result = compose(base, result);
        }
        count >>= 1;
        // Skips the squaring after the last bit, whose product nobody would use.
        if (count > 0) {
            base = compose(base, base);
        }
    }
    return result;
}

} // namespace

const StreamTable<PLRepeatEffector>& PLRepeatEffector::streamTable()
{
    using Row = StreamTable<PLRepeatEffector>::Row;
    static const StreamTable<PLRepeatEffector> table(&PLRepeatEffector::mStreams,
        {
            Row("ADBE Vector Repeater Copies", "Copies", PropertyValue::kOneD)
                .in(&PLRepeatEffector::mCopiesStream)
                .loads(&PLRepeatEffector::mCopies),
            Row("ADBE Vector Repeater Offset", "Offset", PropertyValue::kOneD)
                .in(&PLRepeatEffector::mOffsetStream)
                .loads(&PLRepeatEffector::mOffset),
            Row("ADBE Vector Repeater Order", "Composite", PropertyValue::kOneD)
                .in(&PLRepeatEffector::mOrderStream)
                .loads(&PLRepeatEffector::mOrder, true),
        });
    return table;
}

const StreamTable<PLRepeatEffector::Transform>& PLRepeatEffector::transformTable()
{
    using Row = StreamTable<Transform>::Row;
    static const StreamTable<Transform> table(&Transform::streams,
        {
            Row("ADBE Vector Repeater Anchor", "Anchor Point", PropertyValue::kSpatial2D)
                .in(&Transform::anchorStream)
                .loads(&Transform::anchor),
            Row("ADBE Vector Repeater Position", "Position", PropertyValue::kSpatial2D)
                .in(&Transform::positionStream)
                .loads(&Transform::position),
            Row("ADBE Vector Repeater Scale", "", PropertyValue::k2D, PropertyValue(Vec2T<float>(100, 100), false))
                .in(&Transform::scaleStream)
                .loads(&Transform::scale),
            Row("ADBE Vector Repeater Rotation", "Rotation", PropertyValue::kOneD)
                .in(&Transform::rotationStream)
                .loads(&Transform::rotation),
            Row("ADBE Vector Repeater Opacity 1", "Start Opacity", PropertyValue::kOneD, 100.0)
                .in(&Transform::startOpacityStream)
                .loads(&Transform::startOpacity, true),
            Row("ADBE Vector Repeater Opacity 2", "End Opacity", PropertyValue::kOneD, 100.0)
                .in(&Transform::endOpacityStream)
                .loads(&Transform::endOpacity, true),
        });
    return table;
}

PLRepeatEffector::PLRepeatEffector()
    : PLEffector(kMatchName)
{
    streamTable().create(*this);
    // The group has to exist before transformTable().create, since Transform::rootStream() returns
    // it.
    mTransform.group = std::make_shared<NamedGroupStream>(kTransformMatchName, "Transform");
    transformTable().create(mTransform);
    rootStream()->addStream(mTransform.group);
}

PLRepeatEffector::PLRepeatEffector(const PLRepeatEffector& other)
    : PLEffector(other)
{
    streamTable().copy(*this, other);
    // The copy gets a group of its own, made before the table copies the streams, and hangs it
    // under its own root. The loaded values and mStep are not copied; they keep their defaults
    // until prepareForTime.
    mTransform.group = std::make_shared<NamedGroupStream>(*other.mTransform.group);
    transformTable().copy(mTransform, other.mTransform);
    rootStream()->addStream(mTransform.group);
}

PLRepeatEffector::~PLRepeatEffector() = default;

std::shared_ptr<PLEffector> PLRepeatEffector::copy() const
{
    return std::make_shared<PLRepeatEffector>(*this);
}

void PLRepeatEffector::prepareForTime(const TimeUnit& time)
{
    const long long ms = JxSeconds2Milli(time.seconds());
    const int previousCopies = mCopies;
    streamTable().load(*this, ms);
    transformTable().load(mTransform, ms);
    // Compared with the previous value so that a steady excessive value is logged once and not
    // every frame.
    if (mCopies > kMaxCopies && mCopies != previousCopies) {
        JXLogError("PLRepeatEffector: %d copies asked for, %d made", mCopies, kMaxCopies);
    }
    const double sx = mTransform.scale.x / 100.0;
    const double sy = mTransform.scale.y / 100.0;
    const double theta = mTransform.rotation * 0.01745329238474369;
    const double c = std::cos(theta);
    const double n = std::sin(theta);
    const double ax = mTransform.anchor.x;
    const double ay = mTransform.anchor.y;
    // Moves the anchor to the origin, scales, rotates and then moves to position, so the anchor
    // point itself lands on position. With anchor (10, 0), position (100, 0), scale 100 and no
    // rotation, each step shifts by 90 in x.
    mStep = AffineT<double>(sx * c, -sy * n, mTransform.position.x - ax * sx * c + ay * sy * n, sx * n, sy * c,
        mTransform.position.y - ax * sx * n - ay * sy * c);
}

int PLRepeatEffector::copiesMade(size_t outlines) const
{
    const int copies = std::min(std::max(mCopies, 0), kMaxCopies);
    // 300 outlines with 1000 copies would leave 300000, so 100000 / 300 = 333 copies are made. At
    // least one copy survives the cut even when the outlines alone exceed the limit; a copies
    // value of 0 never gets here and stays 0.
    if (outlines > 0 && outlines * static_cast<size_t>(copies) > kMaxOutlines) {
        return static_cast<int>(std::max<size_t>(kMaxOutlines / outlines, 1));
    }
    return copies;
}

size_t PLRepeatEffector::workPoints() const
{
    size_t outlines = 0;
    for (const std::shared_ptr<PLPath>& path : mPaths) {
        outlines += static_cast<const PLPath&>(*path).pathCaches().size();
    }
    // The extra 1 stands for the source outlines, which are read as well.
    return outlinePoints() * (static_cast<size_t>(copiesMade(outlines)) + 1);
}

void PLRepeatEffector::runEffector()
{
    // Holds shared references, so the sources stay alive when the paths' lists are cleared at the
    // end.
    std::vector<std::shared_ptr<PLPathCache>> collected;
    for (const std::shared_ptr<PLPath>& path : mPaths) {
        for (const std::shared_ptr<PLPathCache>& c : path->pathCaches()) {
            collected.push_back(c);
        }
    }
    const int asked = std::min(std::max(mCopies, 0), kMaxCopies);
    const int copies = copiesMade(collected.size());
    if (copies < asked) {
        const size_t outlines = collected.size() * static_cast<size_t>(asked);
        // Only a total different from the last one logged is reported, as this runs again and
        // again with the same values.
        if (outlines != mLoggedOutlineCut) {
            mLoggedOutlineCut = outlines;
            JXLogError("PLRepeatEffector: %d copies of %zu outlines are above %zu outlines; %d copies made", asked,
                collected.size(), kMaxOutlines, copies);
        }
    }
    std::vector<std::shared_ptr<PLPathCache>> result;
    if (copies >= 1 && !collected.empty()) {
        AffineT<double> s = mOffset >= 0 ? mStep : inverse(mStep);
        if (!finite(s)) {
            JXLogError("PLRepeatEffector: the step transform is not finite; copies are not moved");
            s = AffineT<double>();
        }
        // The first copy already sits |offset| steps along the chain: offset 2 with 3 copies gives
        // steps 2, 3 and 4. Widening before llabs keeps the most negative int from overflowing.
        AffineT<double> t = power(s, std::llabs(static_cast<long long>(mOffset)));
        result.reserve(collected.size() * static_cast<size_t>(copies));
        // Copy i of an outline of copy g of an inner repeater is copy i * groups + g.
        size_t groups = 1;
        for (const std::shared_ptr<PLPathCache>& c : collected) {
            // One more than the highest group in use, so the numbers of different copies don't
            // collide: with inner groups 0 to 2, groups is 3 and copy 1 of group 2 becomes 5.
            groups = std::max(groups, c->group + 1);
        }
        for (int i = 0; i < copies; ++i) {
            // The first outline's own transform is applied before the step, and the same product
            // places every outline of this copy.
            const AffineT<double> placed = compose(t, collected.front()->transform);
            const size_t before = result.size();
            bool inPlane = finite(placed);
            for (size_t k = 0; inPlane && k < collected.size(); ++k) {
                // Works on a clone, so each copy starts from the unmoved points and rounding
                // doesn't build up in them.
                auto piece = std::make_shared<PLPathCache>(*collected[k]);
                piece->group = static_cast<size_t>(i) * groups + collected[k]->group;
                for (Vec2T<double>& p : piece->points) {
                    p = placed.apply(p);
                    inPlane = inPlane && std::isfinite(p.x) && std::isfinite(p.y);
                }
                result.push_back(piece);
            }
            if (!inPlane) {
                // Drops the outlines already added for this copy, so that a copy is either whole
                // or absent.
                result.resize(before);
                JXLogError("PLRepeatEffector: copy %d leaves the finite plane; no further copies", i);
                break;
            }
            t = compose(s, t);
        }
        // Reverses the whole list, the outlines within a copy included: A0 B0 A1 B1 becomes B1 A1
        // B0 A0.
        if (mOrder != 1) {
            std::reverse(result.begin(), result.end());
        }
    }
    // Runs even when result is empty, so a copies value of 0 removes the outlines.
    for (const std::shared_ptr<PLPath>& path : mPaths) {
        path->pathCaches().clear();
        path->markChanged();
    }
    if (!mPaths.empty()) {
        mPaths.back()->pathCaches() = std::move(result);
    }
}

} // namespace Core
} // namespace NQVideoEngine
