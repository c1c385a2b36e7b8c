/*
 * Builds an ellipse path of four cubic segments from a size and a position stream. The stream
 * table links each stream to the member that receives its value, and preparing for a time loads
 * both, rebuilds the outline if needed and then hands over to the base path. Size is the full
 * width and height, and position is the centre.
 */
#include "shapes/PLEllipse.h"

#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"

namespace NQVideoEngine {
namespace Core {

const char* const PLEllipse::kMatchName = "ADBE Vector Shape - Ellipse";

namespace {

bool moved(const Vec2T<float>& a, const Vec2T<float>& b)
{
    return std::fabs(a.x - b.x) > 1e-6f || std::fabs(a.y - b.y) > 1e-6f;
}

} // namespace

const StreamTable<PLEllipse>& PLEllipse::streamTable()
{
    using Row = StreamTable<PLEllipse>::Row;
    static const StreamTable<PLEllipse> table(&PLEllipse::mStreams,
        {
            Row("ADBE Vector Ellipse Size", "Size", PropertyValue::k2D)
                .in(&PLEllipse::mSizeStream)
                .loads(&PLEllipse::mSize),
            Row("ADBE Vector Ellipse Position", "Position", PropertyValue::kSpatial2D)
                .in(&PLEllipse::mPositionStream)
                .loads(&PLEllipse::mPosition),
        });
    return table;
}

PLEllipse::PLEllipse(const Vec2T<float>& size, const Vec2T<float>& position)
    : PLPath(kMatchName, "", kShapeMatchName, "Path")
{
    // The streams have to exist first, as both setters write to them.
    streamTable().create(*this);
    setSize(size);
    setPosition(position);
}

PLEllipse::PLEllipse(const PLEllipse& other)
    : PLPath(other)
{
    streamTable().copy(*this, other);
}

PLEllipse::~PLEllipse() = default;

std::shared_ptr<PLPath> PLEllipse::copy() const
{
    return std::make_shared<PLEllipse>(*this);
}

// The stream is written even when the change is too small to mark, which also removes any
// keyframes.
void PLEllipse::setSize(const Vec2T<float>& size)
{
    if (moved(size, mSize)) {
        mSize = size;
        markChanged();
    }
    mSizeStream->clearKeyframes();
    mSizeStream->setDefaultValue(PropertyValue(size, false));
}

void PLEllipse::setPosition(const Vec2T<float>& position)
{
    if (moved(position, mPosition)) {
        mPosition = position;
        markChanged();
    }
    mPositionStream->clearKeyframes();
    mPositionStream->setDefaultValue(PropertyValue(position, true));
}

// The load stands first in the condition, so the streams are read even when the path is already
// marked changed. The outline must be rebuilt before the base class prepares it.
void PLEllipse::prepareForTime(const TimeUnit& time, float scale)
{
    if (streamTable().load(*this, JxSeconds2Milli(time.seconds())) || stateChanged()) {
        createEllipse();
    }
    PLPath::prepareForTime(time, scale);
}

// Starts at the top (in a y-down frame) and goes through right, bottom and left, one cubic per
// quarter. The handles are k times the half axis: size 200 x 100 about (0, 0) gives w = 100, h =
// 50, a = 55.2 and b = 27.6, so the first cubic runs from (0, -50) with handles (55.2, -50) and
// (100, -27.6) to (100, 0).
void PLEllipse::createEllipse()
{
    const double k = 0.55228477716445923;
    const double x = mPosition.x;
    const double y = mPosition.y;
    const double w = mSize.x / 2.0;
    const double h = mSize.y / 2.0;
    const double a = w * k;
    const double b = h * k;
    clear();
    moveTo({x, y - h});
    cubicTo({x + a, y - h}, {x + w, y - b}, {x + w, y});
    cubicTo({x + w, y + b}, {x + a, y + h}, {x, y + h});
    cubicTo({x - a, y + h}, {x - w, y + b}, {x - w, y});
    cubicTo({x - w, y - b}, {x - a, y - h}, {x, y - h});
    closePath();
    markChanged();
}

} // namespace Core
} // namespace NQVideoEngine
