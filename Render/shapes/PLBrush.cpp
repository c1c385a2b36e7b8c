/*
 * Implements the paints of shape items, where each animatable value lives twice: in a keyframe
 * stream and in a plain field that drawing code can read cheaply. Each class level describes its
 * own streams in a static table, and its constructors, copy constructors and prepareForTime run
 * that table after the level below has done its part. Call prepareForTime before reading the
 * getters or valid() for a given time. Setters write field and stream together and mark the brush
 * changed. Gradient and image brushes add a pattern as a second base class.
 */
#include "shapes/PLBrush.h"

#include <algorithm>
#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "core/Unique.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "shapes/PLTypeConverter.h"

namespace NQVideoEngine {
namespace Core {

// The rows of PLBrush do not use this name; the stroke and fill tables create the opacity stream
// under names of their own.
const char* const PLBrush::kOpacityMatchName = "ADBE Vector Opacity";
const char* const PLBrush::kCompositeMatchName = "ADBE Vector Composite Order";
const char* const PLBrush::kBlendModeMatchName = "ADBE Vector Blend Mode";
const char* const PLStrokeBrush::kOpacityMatchName = "ADBE Vector Stroke Opacity";
const char* const PLStrokeBrush::kWidthMatchName = "ADBE Vector Stroke Width";
const char* const PLStrokeBrush::kCapMatchName = "ADBE Vector Stroke Line Cap";
const char* const PLStrokeBrush::kJoinMatchName = "ADBE Vector Stroke Line Join";
const char* const PLStrokeBrush::kMiterMatchName = "ADBE Vector Stroke Miter Limit";
const char* const PLFillBrush::kOpacityMatchName = "ADBE Vector Fill Opacity";
const char* const PLFillBrush::kFillRuleMatchName = "ADBE Vector Fill Rule";
const char* const PLSolidStrokeBrush::kMatchName = "ADBE Vector Graphic - Stroke";
const char* const PLSolidStrokeBrush::kColorMatchName = "ADBE Vector Stroke Color";
const char* const PLSolidFillBrush::kMatchName = "ADBE Vector Graphic - Fill";
const char* const PLSolidFillBrush::kColorMatchName = "ADBE Vector Fill Color";
const char* const PLGradientStrokeBrush::kMatchName = "ADBE Vector Graphic - G-Stroke";
const char* const PLGradientFillBrush::kMatchName = "ADBE Vector Graphic - G-Fill";
const char* const PLImageStrokeBrush::kMatchName = "JX_Image_Strike_Brush";
const char* const PLImageFillBrush::kMatchName = "JX_Image_Fill_Brush";

namespace {

// Makes a stream constant. Keyframes left in place would override the value at the next load.
void setOnly(const std::shared_ptr<KeyframeStream>& stream, const PropertyValue& value)
{
    stream->clearKeyframes();
    stream->setDefaultValue(value);
}

} // namespace

// ---- PLBrush ----

const StreamTable<PLBrush>& PLBrush::streamTable()
{
    using Row = StreamTable<PLBrush>::Row;
    // Built once, on the first call, and shared by all brushes: the rows hold member pointers, so
    // create, copy and load act on whichever brush they are given. The default 2 matches
    // PLCompositeAbove, the initial value of the field.
    static const StreamTable<PLBrush> table(&PLBrush::mStreams,
        {
            Row(kCompositeMatchName, "Composite", PropertyValue::kOneD, 2)
                .in(&PLBrush::mCompositeStream)
                .loads(&PLBrush::mCompositeOrder),
            Row(kBlendModeMatchName, "Blend Mode", PropertyValue::kOneD, 0)
                .in(&PLBrush::mBlendModeStream)
                .loads(&PLBrush::mBlendMode),
        });
    return table;
}

PLBrush::PLBrush(int brushType, int patternType, const std::string& matchName)
    : NamedStreamCollector(matchName, "")
    , mBrushType(brushType)
    , mPatternType(patternType)
    , mName("brush_" + Unique::getUniqueCounter())
{
    // Only this level's streams are made here. The derived constructors run later and add theirs,
    // so mOpacityStream is still null at this point.
    streamTable().create(*this);
}

// A copy gets a fresh unique name instead of sharing the other brush's. The opacity value is taken
// over here, but its stream is left to the stroke or fill copy constructor, whose table has the
// row for it.
PLBrush::PLBrush(const PLBrush& other)
    : NamedStreamCollector(other)
    , mOpacity(other.mOpacity)
    , mBrushType(other.mBrushType)
    , mPatternType(other.mPatternType)
    , mName("brush_" + Unique::getUniqueCounter())
{
    streamTable().copy(*this, other);
}

PLBrush::~PLBrush() = default;

long long PLBrush::millis(const TimeUnit& time)
{
    return JxSeconds2Milli(time.seconds());
}

// Loads the blend mode and composite order only; overrides must call this first and then load
// their own tables. The brush is marked changed only when a load returns true.
void PLBrush::prepareForTime(const TimeUnit& time)
{
    if (streamTable().load(*this, millis(time))) {
        markChanged();
    }
}

// The field makes the getter right at once, and the stream makes the next prepareForTime load the
// same value instead of undoing the call. The other setters follow the same pattern, and they mark
// a change even when the value is the same as before.
void PLBrush::setCompositeOrder(PLCompositeOrder order)
{
    mCompositeOrder = order;
    setOnly(mCompositeStream, PropertyValue(static_cast<double>(order)));
    markChanged();
}

void PLBrush::setBlendMode(int mode)
{
    mBlendMode = mode;
    setOnly(mBlendModeStream, PropertyValue(static_cast<double>(mode)));
    markChanged();
}

// Relies on the stream that the stroke or fill constructor creates, so it must not be called from
// a PLBrush constructor.
void PLBrush::setOpacity(float opacity)
{
    mOpacity = opacity;
    setOnly(mOpacityStream, PropertyValue(static_cast<double>(opacity)));
    markChanged();
}

// ---- stroke ----

const StreamTable<PLStrokeBrush>& PLStrokeBrush::streamTable()
{
    using Row = StreamTable<PLStrokeBrush>::Row;
    // The opacity row names float explicitly because mOpacity is declared in PLBrush: the member
    // pointer has the base class's type, and the compiler could not deduce the argument for a
    // PLStrokeBrush row. The defaults for width, cap, join and miter limit equal the field
    // initialisers in the header; keep the two in step.
    static const StreamTable<PLStrokeBrush> table(&PLStrokeBrush::mStrokeStreams,
        {
            Row(kOpacityMatchName, "Opacity", PropertyValue::kOneD, 100)
                .in(&PLStrokeBrush::mOpacityStream)
                .loads<float>(&PLStrokeBrush::mOpacity),
            Row(kWidthMatchName, "Stroke Width", PropertyValue::kOneD, 2)
                .in(&PLStrokeBrush::mWidthStream)
                .loads(&PLStrokeBrush::mWidth),
            Row(kCapMatchName, "Line Cap", PropertyValue::kOneD, 1)
                .in(&PLStrokeBrush::mCapStream)
                .loads(&PLStrokeBrush::mCapStyle),
            Row(kJoinMatchName, "Line Join", PropertyValue::kOneD, 1)
                .in(&PLStrokeBrush::mJoinStream)
                .loads(&PLStrokeBrush::mJoinStyle),
            Row(kMiterMatchName, "Miter Limit", PropertyValue::kOneD, 4)
                .in(&PLStrokeBrush::mMiterStream)
                .loads(&PLStrokeBrush::mMiterLimit),
        });
    return table;
}

PLStrokeBrush::PLStrokeBrush(int patternType, const std::string& matchName)
    : PLBrush(PLBrushStroke, patternType, matchName)
{
    streamTable().create(*this);
}

// Width and miter limit start at 0 and are not taken from the other brush's fields. Run
// prepareForTime on a copy before relying on them.
PLStrokeBrush::PLStrokeBrush(const PLStrokeBrush& other)
    : PLBrush(other)
    , mWidth(0)
    , mMiterLimit(0)
{
    streamTable().copy(*this, other);
}

// The opacity, although stored in PLBrush, is loaded by this table and not by the base call.
void PLStrokeBrush::prepareForTime(const TimeUnit& time)
{
    PLBrush::prepareForTime(time);
    if (streamTable().load(*this, millis(time))) {
        markChanged();
    }
}

// Works on local copies, so asking about another time changes neither the loaded fields nor the
// change mark. With a loaded width of 10, a width of 6 at time and a miter limit of 4, a mitred
// stroke reaches 5 * 4 = 20 and a round one 5 * 2 = 10.
float PLStrokeBrush::reachAt(const TimeUnit& time) const
{
    float width = mWidth;
    float miter = mMiterLimit;
    int join = mJoinStyle;
    // Without the streams, the locals keep the loaded values and the result rests on those alone.
    if (mWidthStream && mMiterStream && mJoinStream) {
        KeyframeStream::LoadValueForTime(mWidthStream, millis(time), &width, false);
        KeyframeStream::LoadValueForTime(mMiterStream, millis(time), &miter, false);
        KeyframeStream::LoadValueForTime(mJoinStream, millis(time), &join, false);
    }
    // Absolute values keep a negative width from giving a negative reach.
    const float half = std::max(std::fabs(width), std::fabs(mWidth)) / 2;
    const bool mitred = join == PLLineJoinMiter || mJoinStyle == PLLineJoinMiter;
    // The floor of 2 also covers square caps, whose corners lie about 1.41 half widths from the
    // end of the path, and holds when the miter limit is below 2.
    const float reach = mitred ? std::max({miter, mMiterLimit, 2.0f}) : 2.0f;
    return half * reach;
}

// Judges the fields as last loaded, so an animated stroke can be valid at one time and not at
// another.
bool PLStrokeBrush::valid() const
{
    return mWidth > 0 && opacity() > 0;
}

void PLStrokeBrush::setWidth(float width)
{
    mWidth = width;
    setOnly(mWidthStream, PropertyValue(static_cast<double>(width)));
    markChanged();
}

// Cap and join are whole numbers but travel through the stream as doubles, like every
// one-dimensional value here.
void PLStrokeBrush::setLineCapStyle(int cap)
{
    mCapStyle = cap;
    setOnly(mCapStream, PropertyValue(static_cast<double>(cap)));
    markChanged();
}

void PLStrokeBrush::setLineJoinStyle(int join)
{
    mJoinStyle = join;
    setOnly(mJoinStream, PropertyValue(static_cast<double>(join)));
    markChanged();
}

void PLStrokeBrush::setMiterLimit(float limit)
{
    mMiterLimit = limit;
    setOnly(mMiterStream, PropertyValue(static_cast<double>(limit)));
    markChanged();
}

// ---- fill ----

const StreamTable<PLFillBrush>& PLFillBrush::streamTable()
{
    using Row = StreamTable<PLFillBrush>::Row;
    // The field starts as PLFillRuleEvenOdd, yet loading an unset stream can replace it with 0,
    // which is neither enum value. Code that reads fillRule() has to cope with 0 too.
    static const StreamTable<PLFillBrush> table(&PLFillBrush::mFillStreams,
        {
            Row(kOpacityMatchName, "Opacity", PropertyValue::kOneD, 100)
                .in(&PLFillBrush::mOpacityStream)
                .loads<float>(&PLFillBrush::mOpacity),
            // No default of its own: a rule never set reads 0.
            Row(kFillRuleMatchName, "Fill Rule", PropertyValue::kOneD)
                .in(&PLFillBrush::mFillRuleStream)
                .loads(&PLFillBrush::mFillRule),
        });
    return table;
}

PLFillBrush::PLFillBrush(int patternType, const std::string& matchName)
    : PLBrush(PLBrushFill, patternType, matchName)
{
    streamTable().create(*this);
}

PLFillBrush::PLFillBrush(const PLFillBrush& other)
    : PLBrush(other)
{
    streamTable().copy(*this, other);
}

// As with strokes, the opacity arrives with this table, after the base values.
void PLFillBrush::prepareForTime(const TimeUnit& time)
{
    PLBrush::prepareForTime(time);
    if (streamTable().load(*this, millis(time))) {
        markChanged();
    }
}

// Unlike a stroke, a fill has no width to check, so opacity alone decides.
bool PLFillBrush::valid() const
{
    return opacity() > 0;
}

void PLFillBrush::setFillRule(int rule)
{
    mFillRule = rule;
    setOnly(mFillRuleStream, PropertyValue(static_cast<double>(rule)));
    markChanged();
}

// ---- solid ----

const StreamTable<PLSolidStrokeBrush>& PLSolidStrokeBrush::streamTable()
{
    using Row = StreamTable<PLSolidStrokeBrush>::Row;
    // The row has no default colour; the constructor supplies one per brush.
    static const StreamTable<PLSolidStrokeBrush> table(&PLSolidStrokeBrush::mColorStreams,
        {
            Row(kColorMatchName, "Color", PropertyValue::kColor)
                .in(&PLSolidStrokeBrush::mColorStream)
                .loads(&PLSolidStrokeBrush::mColor),
        });
    return table;
}

PLSolidStrokeBrush::PLSolidStrokeBrush(float r, float g, float b)
    : PLStrokeBrush(PLPatternSolid, kMatchName)
    , mColor(r, g, b, 1)
{
    streamTable().create(*this);
    // Must follow create, which makes the stream. Without it the next load would replace the
    // constructor's colour with the stream's own default.
    mColorStream->setDefaultValue(PropertyValue(mColor));
}

// White is only a starting value for the field; the colour stream is handled by the table copy.
PLSolidStrokeBrush::PLSolidStrokeBrush(const PLSolidStrokeBrush& other)
    : PLStrokeBrush(other)
    , mColor(1, 1, 1, 1)
{
    streamTable().copy(*this, other);
}

// Three tables run in turn for one call: the common values, the stroke values, then the colour.
void PLSolidStrokeBrush::prepareForTime(const TimeUnit& time)
{
    PLStrokeBrush::prepareForTime(time);
    if (streamTable().load(*this, millis(time))) {
        markChanged();
    }
}

// Copies through the concrete type, so a caller holding only a PLBrush still gets a complete solid
// stroke with its own name.
std::shared_ptr<PLBrush> PLSolidStrokeBrush::copy() const
{
    return std::make_shared<PLSolidStrokeBrush>(*this);
}

// Alpha is fixed at 1; transparency is set through setOpacity.
void PLSolidStrokeBrush::setColor(float r, float g, float b)
{
    mColor = ColorT<float>(r, g, b, 1);
    setOnly(mColorStream, PropertyValue(mColor));
    markChanged();
}

const StreamTable<PLSolidFillBrush>& PLSolidFillBrush::streamTable()
{
    using Row = StreamTable<PLSolidFillBrush>::Row;
    // Separate from the stroke's table because the rows point at members of this class, though
    // both have the same shape.
    static const StreamTable<PLSolidFillBrush> table(&PLSolidFillBrush::mColorStreams,
        {
            Row(kColorMatchName, "Color", PropertyValue::kColor)
                .in(&PLSolidFillBrush::mColorStream)
                .loads(&PLSolidFillBrush::mColor),
        });
    return table;
}

PLSolidFillBrush::PLSolidFillBrush(float r, float g, float b)
    : PLFillBrush(PLPatternSolid, kMatchName)
    , mColor(r, g, b, 1)
{
    streamTable().create(*this);
    // Same order as in the solid stroke: the stream has to exist before it can take the colour.
    mColorStream->setDefaultValue(PropertyValue(mColor));
}

PLSolidFillBrush::PLSolidFillBrush(const PLSolidFillBrush& other)
    : PLFillBrush(other)
    , mColor(1, 1, 1, 1)
{
    streamTable().copy(*this, other);
}

// Runs the fill's own load first, so opacity and fill rule are up to date along with the colour.
void PLSolidFillBrush::prepareForTime(const TimeUnit& time)
{
    PLFillBrush::prepareForTime(time);
    if (streamTable().load(*this, millis(time))) {
        markChanged();
    }
}

std::shared_ptr<PLBrush> PLSolidFillBrush::copy() const
{
    return std::make_shared<PLSolidFillBrush>(*this);
}

void PLSolidFillBrush::setColor(float r, float g, float b)
{
    mColor = ColorT<float>(r, g, b, 1);
    setOnly(mColorStream, PropertyValue(mColor));
    markChanged();
}

// ---- gradient ----

PLGradientStrokeBrush::PLGradientStrokeBrush()
    : PLStrokeBrush(PLPatternGradient, kMatchName)
{
    // The pattern base has made these streams by now, but no brush table knows them. Adding them
    // to the root stream puts them beside the stroke's own.
    for (const auto& stream : patternStreams()) {
        rootStream()->addStream(stream);
    }
}

PLGradientStrokeBrush::PLGradientStrokeBrush(const PLGradientStrokeBrush& other)
    : PLStrokeBrush(other)
    , PLGradientPattern(other)
{
    // The copied pattern has its own list of streams, which has to be attached to this brush's
    // root in the same way.
    for (const auto& stream : patternStreams()) {
        rootStream()->addStream(stream);
    }
}

// The stroke and its pattern keep separate change marks; either one is enough to count as a
// change.
bool PLGradientStrokeBrush::stateChanged() const
{
    return PLStrokeBrush::stateChanged() || patternMarker().stateChanged();
}

// Both marks have to be handled, or the one left out would keep stateChanged() true.
void PLGradientStrokeBrush::handleChanged()
{
    PLStrokeBrush::handleChanged();
    patternMarker().handleChanged();
}

// Neither base calls the other, so both are called by name; leaving out the second would freeze
// the gradient at its earlier values.
void PLGradientStrokeBrush::prepareForTime(const TimeUnit& time)
{
    PLStrokeBrush::prepareForTime(time);
    PLGradientPattern::prepareForTime(time);
}

// Needs a usable gradient as well as a visible stroke.
bool PLGradientStrokeBrush::valid() const
{
    return PLGradientPattern::valid() && PLStrokeBrush::valid();
}

std::shared_ptr<PLBrush> PLGradientStrokeBrush::copy() const
{
    return std::make_shared<PLGradientStrokeBrush>(*this);
}

PLGradientFillBrush::PLGradientFillBrush()
    : PLFillBrush(PLPatternGradient, kMatchName)
{
    // Attaches the gradient's streams to the fill's root, as the gradient stroke does.
    for (const auto& stream : patternStreams()) {
        rootStream()->addStream(stream);
    }
}

PLGradientFillBrush::PLGradientFillBrush(const PLGradientFillBrush& other)
    : PLFillBrush(other)
    , PLGradientPattern(other)
{
    for (const auto& stream : patternStreams()) {
        rootStream()->addStream(stream);
    }
}

// Without this override, a change in the gradient alone would go unnoticed.
bool PLGradientFillBrush::stateChanged() const
{
    return PLFillBrush::stateChanged() || patternMarker().stateChanged();
}

void PLGradientFillBrush::handleChanged()
{
    PLFillBrush::handleChanged();
    patternMarker().handleChanged();
}

// Fill values and gradient values are loaded for the same time, so they stay in step.
void PLGradientFillBrush::prepareForTime(const TimeUnit& time)
{
    PLFillBrush::prepareForTime(time);
    PLGradientPattern::prepareForTime(time);
}

bool PLGradientFillBrush::valid() const
{
    return PLGradientPattern::valid() && PLFillBrush::valid();
}

std::shared_ptr<PLBrush> PLGradientFillBrush::copy() const
{
    return std::make_shared<PLGradientFillBrush>(*this);
}

// ---- image ----

PLImageStrokeBrush::PLImageStrokeBrush(std::shared_ptr<GLTexture> texture)
    : PLStrokeBrush(PLPatternImage, kMatchName)
    , PLImagePattern(std::move(texture))
{
}

// The default is enough here: this class has no table or pattern streams of its own to attach, and
// the base copy constructors do the rest.
PLImageStrokeBrush::PLImageStrokeBrush(const PLImageStrokeBrush& other) = default;

// A brush may be built with a null texture; it then simply counts as not valid.
bool PLImageStrokeBrush::valid() const
{
    return PLStrokeBrush::valid() && texture() != nullptr;
}

std::shared_ptr<PLBrush> PLImageStrokeBrush::copy() const
{
    return std::make_shared<PLImageStrokeBrush>(*this);
}

PLImageFillBrush::PLImageFillBrush(std::shared_ptr<GLTexture> texture)
    : PLFillBrush(PLPatternImage, kMatchName)
    , PLImagePattern(std::move(texture))
{
}

PLImageFillBrush::PLImageFillBrush(const PLImageFillBrush& other) = default;

// Opacity comes from the fill and the texture from the pattern; both must be present.
bool PLImageFillBrush::valid() const
{
    return PLFillBrush::valid() && texture() != nullptr;
}

std::shared_ptr<PLBrush> PLImageFillBrush::copy() const
{
    return std::make_shared<PLImageFillBrush>(*this);
}

// PLBrush has no link to the pattern class, so the two concrete gradient brushes are tried in
// turn. The pointer casts give null on a mismatch instead of throwing. The result points into the
// brush and must not outlive it.
const PLGradientPattern* PLBrushGradient(const PLBrush& brush)
{
    if (const auto* stroke = dynamic_cast<const PLGradientStrokeBrush*>(&brush)) {
        return stroke;
    }
    return dynamic_cast<const PLGradientFillBrush*>(&brush);
}

// Same approach for images; a non-null result does not mean that the pattern has a texture.
const PLImagePattern* PLBrushImage(const PLBrush& brush)
{
    if (const auto* stroke = dynamic_cast<const PLImageStrokeBrush*>(&brush)) {
        return stroke;
    }
    return dynamic_cast<const PLImageFillBrush*>(&brush);
}

} // namespace Core
} // namespace NQVideoEngine
