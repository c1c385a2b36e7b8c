/*
 * Keeps a mask's feather, opacity and expansion twice: as streams that can be animated and as
 * plain members holding the values for the current time. prepareForTime loads the members from the
 * streams and then lets PLPath do the same for the outline. The setters go the other way, writing
 * member and stream together. A value that differs from the member marks the mask changed.
 */
#include "tree/MaskPath.h"

#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"

namespace NQVideoEngine {
namespace Core {

const char* const MaskPath::kMatchName = "ADBE Mask Atom";
const char* const MaskPath::kShapeMatchName = "ADBE Mask Shape";
const char* const MaskPath::kFeatherMatchName = "ADBE Mask Feather";
const char* const MaskPath::kOpacityMatchName = "ADBE Mask Opacity";
const char* const MaskPath::kOffsetMatchName = "ADBE Mask Offset";

namespace {

// Drops the keyframes before setting the default, so that no animated value is left to take
// precedence over it.
void makeOnlyValue(const std::shared_ptr<KeyframeStream>& stream, const PropertyValue& value)
{
    stream->clearKeyframes();
    stream->setDefaultValue(value);
}

} // namespace

MaskPath::MaskPath()
    : PLPath(kMatchName, "Mask", kShapeMatchName, "Mask Path")
{
    addMaskStreams();
}

// The PLPath part comes first because its root stream has to exist before the three streams are
// added to it. The streams are copied rather than shared, so editing one mask leaves the other
// alone.
MaskPath::MaskPath(const MaskPath& other)
    : PLPath(other)
    , mMaskId(other.mMaskId)
    , mInverse(other.mInverse)
    , mMaskMode(other.mMaskMode)
    , mFillRule(other.mFillRule)
    , mContentWidth(other.mContentWidth)
    , mContentHeight(other.mContentHeight)
{
    mFeatherStream = rootStream()->addKeyframeStreamByCopy(other.mFeatherStream);
    mOpacityStream = rootStream()->addKeyframeStreamByCopy(other.mOpacityStream);
    mOffsetStream = rootStream()->addKeyframeStreamByCopy(other.mOffsetStream);
}

MaskPath& MaskPath::operator=(const MaskPath& other)
{
    // Self-assignment returns before the streams are replaced by copies of themselves.
    if (this == &other) {
        return *this;
    }
    PLPath::operator=(other);
    mFeatherStream = replaceByCopy(mFeatherStream, other.mFeatherStream);
    mOpacityStream = replaceByCopy(mOpacityStream, other.mOpacityStream);
    mOffsetStream = replaceByCopy(mOffsetStream, other.mOffsetStream);
    return *this;
}

MaskPath::~MaskPath() = default;

// The defaults for opacity (100) and offset (0) equal the initial values of mOpacity and
// mExpansion, so an untouched mask starts with members and streams in agreement. The copy
// constructor doesn't come here; it adds copies instead.
void MaskPath::addMaskStreams()
{
    mFeatherStream = rootStream()->addKeyframeStream(kFeatherMatchName, "Mask Feather", PropertyValue::k2D);
    mFeatherStream->setDefaultValue(PropertyValue(Vec2T<float>(0, 0), false));
    mOpacityStream = rootStream()->addKeyframeStream(kOpacityMatchName, "Mask Opacity", PropertyValue::kOneD);
    mOpacityStream->setDefaultValue(PropertyValue(100.0));
    mOffsetStream = rootStream()->addKeyframeStream(kOffsetMatchName, "Mask Offset", PropertyValue::kOneD);
    mOffsetStream->setDefaultValue(PropertyValue(0.0));
}

std::shared_ptr<PLPath> MaskPath::copy() const
{
    return std::make_shared<MaskPath>(*this);
}

void MaskPath::prepareForTime(const TimeUnit& time, float scale)
{
    const long long ms = JxSeconds2Milli(time.seconds());
    // Three separate tests, not one joined condition: a change found in one stream must not keep
    // the others from being loaded.
    if (KeyframeStream::LoadValueForTime(mOpacityStream, ms, &mOpacity, false)) {
        markChanged();
    }
    if (KeyframeStream::LoadValueForTime(mOffsetStream, ms, &mExpansion, false)) {
        markChanged();
    }
    if (KeyframeStream::LoadValueForTime(mFeatherStream, ms, &mFeather)) {
        markChanged();
    }
    PLPath::prepareForTime(time, scale);
}

void MaskPath::setFeather(const Vec2T<float>& feather)
{
    // Differences up to 1e-6 on both axes count as equal: going from 0 to 0.0000005 leaves the
    // mask unchanged, going to 0.5 marks it. The stream is written in both cases.
    if (std::fabs(feather.x - mFeather.x) > 1e-6f || std::fabs(feather.y - mFeather.y) > 1e-6f) {
        mFeather = feather;
        markChanged();
    }
    makeOnlyValue(mFeatherStream, PropertyValue(feather, false));
}

void MaskPath::setOpacity(float opacity)
{
    if (opacity != mOpacity) {
        mOpacity = opacity;
        markChanged();
    }
    // Runs even when the member is already equal. With opacity animated from 0 to 100 and now at
    // 50, setOpacity(50) marks nothing, yet the keyframes must still go.
    makeOnlyValue(mOpacityStream, PropertyValue(static_cast<double>(opacity)));
}

void MaskPath::setExpansion(float expansion)
{
    if (expansion != mExpansion) {
        mExpansion = expansion;
        markChanged();
    }
    makeOnlyValue(mOffsetStream, PropertyValue(static_cast<double>(expansion)));
}

void MaskPath::setInverse(bool inverse)
{
    if (inverse != mInverse) {
        mInverse = inverse;
        markChanged();
    }
}

void MaskPath::setMaskMode(int mode)
{
    if (mode != mMaskMode) {
        mMaskMode = mode;
        markChanged();
    }
}

void MaskPath::setFillRule(PLFillRule rule)
{
    if (rule != mFillRule) {
        mFillRule = rule;
        markChanged();
    }
}

void MaskPath::setContentSize(int width, int height)
{
    if (width == mContentWidth && height == mContentHeight) {
        return;
    }
    mContentWidth = width;
    mContentHeight = height;
    // The size is stored in any case; inverting the mask later marks the change itself.
    if (mInverse) {
        markChanged();
    }
}

void MaskPath::setPathData(const std::shared_ptr<PLPath>& path)
{
    if (!path) {
        return;
    }
    // Evaluates the given path itself at time 0 and scale 1, so its current outline is different
    // afterwards if it was prepared for another time.
    path->prepareForTime(TimeUnit(0LL, 1.0), 1.0f);
    shapeStream()->setDefaultValue(PropertyValue(path->currentPathData()));
}

} // namespace Core
} // namespace NQVideoEngine
