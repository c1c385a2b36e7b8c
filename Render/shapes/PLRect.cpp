/*
 * Turns a size, a centre and a corner radius into a closed path of lines and cubic curves. The
 * stream table creates the keyframe streams and loads size and position from them, while
 * prepareForTime reads the roundness itself because it has to be limited first. When a value has
 * moved, createRect rebuilds the outline, and the base class then prepares it at the given scale.
 */
#include "shapes/PLRect.h"

#include <algorithm>
#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"

namespace NQVideoEngine {
namespace Core {

const char* const PLRect::kMatchName = "ADBE Vector Shape - Rect";

const StreamTable<PLRect>& PLRect::streamTable()
{
    using Row = StreamTable<PLRect>::Row;
    static const StreamTable<PLRect> table(&PLRect::mStreams,
        {
            Row("ADBE Vector Rect Size", "Size", PropertyValue::k2D, PropertyValue(Vec2T<float>(100, 100), false))
                .in(&PLRect::mSizeStream)
                .loads(&PLRect::mSize),
            Row("ADBE Vector Rect Position", "Position", PropertyValue::kSpatial2D,
                PropertyValue(Vec2T<float>(0, 0), true))
                .in(&PLRect::mPositionStream)
                .loads(&PLRect::mPosition),
            Row("ADBE Vector Rect Roundness", "Roundness", PropertyValue::kOneD, 1.0).in(&PLRect::mRoundnessStream),
        });
    return table;
}

PLRect::PLRect(const Vec2T<float>& size, const Vec2T<float>& position, float roundness)
    : PLPath(kMatchName, "", kShapeMatchName, "Path")
    , mSize(size)
    , mPosition(position)
    , mRadius(roundness)
{
    streamTable().create(*this);
}

PLRect::PLRect(const PLRect& other)
    : PLPath(other)
{
    streamTable().copy(*this, other);
}

PLRect::~PLRect() = default;

std::shared_ptr<PLPath> PLRect::copy() const
{
    return std::make_shared<PLRect>(*this);
}

void PLRect::prepareForTime(const TimeUnit& time, float scale)
{
    const long long ms = JxSeconds2Milli(time.seconds());
    const bool moved = streamTable().load(*this, ms);
    float roundness = 0;
    KeyframeStream::LoadValueForTime(mRoundnessStream, ms, &roundness, false);
    // The radius is held to half the shorter side so that neighbouring corners can't overlap: size
    // (100, 40) with roundness 30 gives 20.
    const float r = std::min(mSize.y / 2, std::min(mSize.x / 2, roundness));
    if (std::fabs(r - mRadius) > 1e-6f) {
        mRadius = r;
        createRect();
    } else if (moved || stateChanged()) {
        createRect();
    }
    // Comes last so that the base class sees the outline just rebuilt.
    PLPath::prepareForTime(time, scale);
}

void PLRect::createRect()
{
    const double x = mPosition.x;
    const double y = mPosition.y;
    const double w = mSize.x / 2.0;
    const double h = mSize.y / 2.0;
    const double r = mRadius;
    clear();
    if (r == 0) {
        moveTo({x + w, y - h});
        lineTo({x + w, y + h});
        lineTo({x - w, y + h});
        lineTo({x - w, y - h});
    } else {
        // 0.4477 is 1 - 0.5523, the usual factor for a quarter circle drawn as one cubic, measured
        // here from the corner: with r = 10 the control points lie 4.477 from the corner and 5.523
        // from the ends of the arc.
        const double k = 0.44771522283554077 * r;
        moveTo({x + w, y - h + r});
        lineTo({x + w, y + h - r});
        cubicTo({x + w, y + h - k}, {x + w - k, y + h}, {x + w - r, y + h});
        lineTo({x - w + r, y + h});
        cubicTo({x - w + k, y + h}, {x - w, y + h - k}, {x - w, y + h - r});
        lineTo({x - w, y - h + r});
        cubicTo({x - w, y - h + k}, {x - w + k, y - h}, {x - w + r, y - h});
        lineTo({x + w - r, y - h});
        cubicTo({x + w - k, y - h}, {x + w, y - h + k}, {x + w, y - h + r});
    }
    closePath();
    markChanged();
}

} // namespace Core
} // namespace NQVideoEngine
