/*
 * Evaluates animated text properties at a frame time and blends them into a per-character
 * AnimationData record. Each animation class describes its keyframe streams in a static table,
 * which creates the streams and later loads their values into a Settings struct. A frame runs in
 * two steps: prepareForFrame() fills mSettings and raises mChanged, then applyTo() or readValue()
 * uses the settings and clears the flag. Weights scale the effect, and the returned mark tells
 * data changes from layout changes. The settingsAt() methods compute values for a time without
 * touching the stored ones.
 */
#include "text/TextAnimation.h"

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"

#include <algorithm>
#include <cmath>

namespace NQVideoEngine {
namespace Core {

namespace {
long long milliseconds(const TimeUnit& time)
{
    return JxSeconds2Milli(time.seconds());
}

ColorT<float> unpack(uint32_t argb)
{
    // Alpha sits in the top byte: 0x80FF0000 becomes red 1, green 0, blue 0 and alpha 128/255,
    // about 0.5.
    return ColorT<float>(static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
        static_cast<float>((argb >> 8) & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
        static_cast<float>((argb >> 24) & 0xFF) / 255.0f);
}

bool unset(const ColorT<float>& c)
{
    // A negative component marks a record colour that has no value yet; AnimateColor::applyTo()
    // then starts from the character's style.
    return c.r < 0 || c.g < 0 || c.b < 0 || c.a < 0;
}
} // namespace

bool BaseAnimation::hasAnimation() const
{
    return std::any_of(mStreams.begin(), mStreams.end(), [](const auto& s) { return s->hasAnimation(); });
}

std::shared_ptr<KeyframeStream> BaseAnimation::addKeyframeStream(
    const std::string& matchName, const std::string& displayName, int valueType)
{
    auto stream = std::make_shared<KeyframeStream>(matchName, displayName, valueType);
    // Streams are appended, and the classes below find theirs by index, so the order of creation
    // matters.
    mStreams.push_back(stream);
    return stream;
}

std::shared_ptr<KeyframeStream> BaseAnimation::addKeyframeStreamByCopy(const std::shared_ptr<KeyframeStream>& stream)
{
    // A new stream object is made, so the copy's keyframes are reached through its own pointer and
    // not through the source's.
    auto copy = std::make_shared<KeyframeStream>(*stream);
    mStreams.push_back(copy);
    return copy;
}

std::shared_ptr<KeyframeStream> BaseAnimation::addKeyframeStream(const StreamDeclaration& declaration)
{
    std::shared_ptr<KeyframeStream> stream
        = addKeyframeStream(declaration.matchName, declaration.name, declaration.valueType);
    // A declaration may come without a default, as the hue rows do; the stream then keeps the one
    // it was constructed with.
    if (const std::shared_ptr<PropertyValue>& value = declaration.defaultValue.value()) {
        stream->setDefaultValue(*value);
    }
    if (declaration.holdOnly) {
        stream->setHoldOnly(true);
    }
    return stream;
}

void BaseAnimation::copyStreams(const BaseAnimation& other)
{
    // Copies are appended in the source's order. Starting from an empty list, index n here matches
    // index n there, which the fixed indices in the constructors depend on.
    for (const std::shared_ptr<KeyframeStream>& stream : other.mStreams) {
        addKeyframeStreamByCopy(stream);
    }
}

// Document.

const AnimateDocument::Table& AnimateDocument::table()
{
    using Row = Table::Row;
    // Built on first use and shared by all instances. When the stream yields no document the
    // loader returns false before writing, so the previous document stays.
    static const Table table(&AnimateDocument::mStreams,
        {Row("ADBE Text Document", "Source Text", PropertyValue::kTextDocument, PropertyValue(TextDocument()))
                .loadsBy([](Settings& s, const Table::Stream& stream, long long time) {
                    const std::shared_ptr<PropertyValue> value = stream->progress(time);
                    if (value == nullptr || value->document() == nullptr) {
                        return false;
                    }
                    s.document = *value->document();
                    return true;
                })},
        &NoGroup<AnimateDocument>);
    return table;
}

AnimateDocument::AnimateDocument()
    : BaseAnimation(kDocument)
{
    createStreams(table());
    // The table has one row, so index 0 is the document stream. It exists only after
    // createStreams() has run.
    mDocumentStream = mStreams[0];
}

AnimateDocument::AnimateDocument(const AnimateDocument& other)
    : BaseAnimation(other)
{
    copyStreams(other);
    // Must point at this object's own copy; taking the pointer from other would make setContent()
    // edit the source's text.
    mDocumentStream = mStreams[0];
}

AnimateDocument::Settings AnimateDocument::settingsAt(long long time) const
{
    return table().valuesAt(*this, time);
}

void AnimateDocument::prepareForFrame(const TimeUnit& time)
{
    table().load(*this, milliseconds(time), mSettings);
    // The flag is raised whatever load() returns, unlike in the other animations, so a reader sees
    // a change after each prepared frame.
    mChanged = true;
}

const TextDocument& AnimateDocument::readValue()
{
    mChanged = false;
    return mSettings.document;
}

void AnimateDocument::setContent(const TextDocument& document)
{
    // Without keyframes the new document is the stream's only content. mSettings is not updated
    // here, so readValue() returns the new document only after the next prepareForFrame().
    mDocumentStream->clearKeyframes();
    mDocumentStream->setDefaultValue(PropertyValue(document));
    mChanged = true;
}

// Offsets.

const AnimateOffset::Table& AnimateOffset::TableFor(AnimationType type)
{
    using Row = Table::Row;
    // Builds a row whose zero default has the same shape as its value type: two components for
    // k2D, three otherwise, with the spatial flag set only for kSpatial3D.
    const auto row = [](const char* id, const char* name, int valueType) {
        const PropertyValue zero = valueType == PropertyValue::k2D
            ? PropertyValue(Vec2T<float>(0, 0), false)
            : PropertyValue(Vec3T<float>(0, 0, 0), valueType == PropertyValue::kSpatial3D);
        return Row(id, name, valueType, zero).loads(&Settings::offset);
    };
    static const Table anchor(&AnimateOffset::mStreams,
        {row("ADBE Text Anchor Point 3D", "Anchor Point", PropertyValue::kSpatial3D)}, &NoGroup<AnimateOffset>);
    static const Table position(&AnimateOffset::mStreams,
        {row("ADBE Text Position 3D", "Position", PropertyValue::kSpatial3D)}, &NoGroup<AnimateOffset>);
    static const Table lineSpace(&AnimateOffset::mStreams,
        {row("ADBE Text Line Spacing", "Line Spacing", PropertyValue::k2D)}, &NoGroup<AnimateOffset>);
    // A type other than anchor or position gets the line spacing table.
    return type == kAnchor ? anchor : type == kPosition ? position : lineSpace;
}

AnimateOffset::AnimateOffset(AnimationType type)
    : BaseAnimation(type)
    , mTable(&TableFor(type))
{
    // Needs mTable, which the initialiser list has set by now.
    createStreams(*mTable);
}

AnimateOffset::AnimateOffset(const AnimateOffset& other)
    : BaseAnimation(other)
    , mTable(other.mTable)
{
    copyStreams(other);
}

AnimateOffset::Settings AnimateOffset::settingsAt(long long time) const
{
    return mTable->valuesAt(*this, time);
}

void AnimateOffset::prepareForFrame(const TimeUnit& time)
{
    // load() stands on the left of || so that it runs even when mChanged is already true. Swapped,
    // the short circuit would leave mSettings at an older frame. The old flag is kept, so a change
    // that was not read yet is not lost.
    mChanged = mTable->load(*this, milliseconds(time), mSettings) || mChanged;
}

Vec2T<float> AnimateOffset::readValue()
{
    mChanged = false;
    return mSettings.offset;
}

int AnimateOffset::applyTo(AnimationData& record, float a, float r, const PerCharStyle&)
{
    const Vec2T<float> v = readValue();
    // The animation type picks the record field, which lets one class serve three properties.
    // Contributions add up across animations: with v.x = 10, r = 2 and a = 0.5, target.x grows by
    // 10.
    Vec2T<float>& target = mType == kAnchor ? record.anchor : mType == kPosition ? record.position : record.lineSpacing;
    target.x += a * (v.x * r);
    target.y += a * (v.y * r);
    // Line spacing asks for layout, while anchor and position only change the record's data.
    return mType == kLineSpace ? kMarkLayout : kMarkData;
}

AnimateAnchor::AnimateAnchor()
    : AnimateOffset(kAnchor)
{
}

AnimatePosition::AnimatePosition()
    : AnimateOffset(kPosition)
{
}

AnimateLineSpace::AnimateLineSpace()
    : AnimateOffset(kLineSpace)
{
}

// Scale.

const AnimateScale::Table& AnimateScale::table()
{
    using Row = Table::Row;
    // The default is 100 percent on each axis, which readValue() turns into the neutral factor 1.
    static const Table table(&AnimateScale::mStreams,
        {Row("ADBE Text Scale 3D", "Scale", PropertyValue::k3D, PropertyValue(Vec3T<float>(100, 100, 100), false))
                .loads(&Settings::scale)},
        &NoGroup<AnimateScale>);
    return table;
}

AnimateScale::AnimateScale()
    : BaseAnimation(kScale)
{
    createStreams(table());
}

AnimateScale::AnimateScale(const AnimateScale& other)
    : BaseAnimation(other)
{
    // Only the streams are copied here; the settings are filled by the next prepareForFrame().
    copyStreams(other);
}

AnimateScale::Settings AnimateScale::settingsAt(long long time) const
{
    return table().valuesAt(*this, time);
}

void AnimateScale::prepareForFrame(const TimeUnit& time)
{
    mChanged = table().load(*this, milliseconds(time), mSettings) || mChanged;
}

Vec2T<float> AnimateScale::readValue()
{
    mChanged = false;
    // Percent becomes a factor, so 150 gives 1.5. The z component is loaded but has no place in
    // the 2D result.
    return Vec2T<float>(mSettings.scale.x / 100.0f, mSettings.scale.y / 100.0f);
}

int AnimateScale::applyTo(AnimationData& record, float a, float, const PerCharStyle&)
{
    const Vec2T<float> s = readValue();
    // Scales multiply where offsets add. The weight blends from 1 towards the factor: s.x = 1.5
    // with a = 0.5 multiplies by 1.25, and a = 0 changes nothing.
    record.scale.x *= 1 + a * (s.x - 1);
    record.scale.y *= 1 + a * (s.y - 1);
    return kMarkData;
}

// Skew.

const AnimateSkew::Table& AnimateSkew::table()
{
    using Row = Table::Row;
    // Two streams feed one Settings struct, and readValue() packs them into a vector with the skew
    // in x and the axis in y.
    static const Table table(&AnimateSkew::mStreams,
        {Row("ADBE Text Skew", "Skew", PropertyValue::kOneD, 0.0).loads(&Settings::skew),
            Row("ADBE Text Skew Axis", "Skew Axis", PropertyValue::kOneD, 0.0).loads(&Settings::axis)},
        &NoGroup<AnimateSkew>);
    return table;
}

AnimateSkew::AnimateSkew()
    : BaseAnimation(kSkew)
{
    createStreams(table());
}

AnimateSkew::AnimateSkew(const AnimateSkew& other)
    : BaseAnimation(other)
{
    copyStreams(other);
}

AnimateSkew::Settings AnimateSkew::settingsAt(long long time) const
{
    return table().valuesAt(*this, time);
}

void AnimateSkew::prepareForFrame(const TimeUnit& time)
{
    mChanged = table().load(*this, milliseconds(time), mSettings) || mChanged;
}

Vec2T<float> AnimateSkew::readValue()
{
    mChanged = false;
    return Vec2T<float>(mSettings.skew, mSettings.axis);
}

int AnimateSkew::applyTo(AnimationData& record, float a, float, const PerCharStyle&)
{
    const Vec2T<float> v = readValue();
    // The amount and the axis are both weighted and summed, so several skew animations add their
    // axes too.
    record.skew.x += a * v.x;
    record.skew.y += a * v.y;
    return kMarkData;
}

// Numbers.

const AnimateNumber::Table& AnimateNumber::TableFor(AnimationType type)
{
    using Row = Table::Row;
    static const Table rotation(&AnimateNumber::mStreams,
        {Row("ADBE Text Rotation", "Rotation", PropertyValue::kOneD, 0.0).loads(&Settings::value)},
        &NoGroup<AnimateNumber>);
    // Only the opacity row passes true to loads() and has a default other than zero.
    static const Table opacity(&AnimateNumber::mStreams,
        {Row("ADBE Text Opacity", "Opacity", PropertyValue::kOneD, 100.0).loads(&Settings::value, true)},
        &NoGroup<AnimateNumber>);
    static const Table strokeWidth(&AnimateNumber::mStreams,
        {Row("ADBE Text Stroke Width", "Stroke Width", PropertyValue::kOneD, 0.0).loads(&Settings::value)},
        &NoGroup<AnimateNumber>);
    return type == kRotation ? rotation : type == kOpacity ? opacity : strokeWidth;
}

AnimateNumber::Settings AnimateNumber::InitialFor(AnimationType type)
{
    Settings initial;
    // Opacity starts at 1, so a load that writes nothing leaves the text opaque instead of
    // invisible.
    initial.value = type == kOpacity ? 1.0f : 0.0f;
    return initial;
}

AnimateNumber::AnimateNumber(AnimationType type)
    : BaseAnimation(type)
    , mTable(&TableFor(type))
    , mSettings(InitialFor(type))
{
    createStreams(*mTable);
}

AnimateNumber::AnimateNumber(const AnimateNumber& other)
    : BaseAnimation(other)
    , mTable(other.mTable)
    , mSettings(InitialFor(other.mType))
{
    copyStreams(other);
}

AnimateNumber::Settings AnimateNumber::settingsAt(long long time) const
{
    // Passes the same starting value as the constructors use, so a stream that writes nothing
    // reads alike here and in mSettings.
    return mTable->valuesAt(*this, time, InitialFor(mType));
}

void AnimateNumber::prepareForFrame(const TimeUnit& time)
{
    mChanged = mTable->load(*this, milliseconds(time), mSettings) || mChanged;
}

float AnimateNumber::readValue()
{
    mChanged = false;
    return mSettings.value;
}

AnimateRotation::AnimateRotation()
    : AnimateNumber(kRotation)
{
}

int AnimateRotation::applyTo(AnimationData& record, float a, float, const PerCharStyle&)
{
    record.rotation += readValue() * a;
    return kMarkData;
}

AnimateOpacity::AnimateOpacity()
    : AnimateNumber(kOpacity)
{
}

int AnimateOpacity::applyTo(AnimationData& record, float a, float, const PerCharStyle&)
{
    const float v = readValue();
    // Equal values are skipped, because the weighted sum of two equal floats can differ from them
    // by rounding. Otherwise it blends: from 1 towards 0 with a = 0.25 gives 0.75.
    if (v != record.opacity) {
        record.opacity = (1 - a) * record.opacity + a * v;
    }
    return kMarkData;
}

void AnimateOpacity::setOpacity(float percent)
{
    // Removes the animation and makes the percentage the constant default. The value read by
    // applyTo() follows at the next prepareForFrame().
    mStreams[0]->clearKeyframes();
    mStreams[0]->setDefaultValue(PropertyValue(static_cast<double>(percent)));
    mChanged = true;
}

AnimateStrokeWidth::AnimateStrokeWidth()
    : AnimateNumber(kStrokeWidth)
{
}

int AnimateStrokeWidth::applyTo(AnimationData& record, float a, float r, const PerCharStyle&)
{
    // Both weights scale the width, so a value of 4 with r = 1 and a = 0.5 adds 2 to the stroke.
    const float add = readValue() * r * a;
    record.strokeWidth += static_cast<double>(add);
    return kMarkData;
}

// Colours.

namespace {
// Loads stream into the field only while the stream is enabled.
template <class T>
std::function<bool(AnimateColor::Settings&, const AnimateColor::Table::Stream&, long long)> whileEnabled(
    T AnimateColor::Settings::*field, bool flag)
{
    // The member pointer and the flag are captured by value, since the returned function is kept
    // in a static table and outlives this call.
    return [field, flag](AnimateColor::Settings& s, const AnimateColor::Table::Stream& stream, long long time) {
        // Returning false reports no change and leaves the field as it is.
        if (!stream->enabled()) {
            return false;
        }
        // Chosen at compile time, so the call with the flag is compiled only for float fields.
        if constexpr (std::is_same<T, float>::value) {
            return KeyframeStream::LoadValueForTime(stream, time, &(s.*field), flag);
        } else {
            return KeyframeStream::LoadValueForTime(stream, time, &(s.*field));
        }
    };
}
} // namespace

const AnimateColor::Table& AnimateColor::TableFor(AnimationType type)
{
    using Row = Table::Row;
    // The same five rows serve fill and stroke; the prefix "Fill" gives "ADBE Text Fill Color" and
    // "Fill Color". Their order must match the indices in bindStreams().
    const auto rows = [](const std::string& prefix) {
        const std::string m = "ADBE Text " + prefix;
        return std::vector<Row>{
            Row(m + " Color", prefix + " Color", PropertyValue::kColor)
                .loadsBy([](Settings& s, const Table::Stream& stream, long long time) {
                    // The enabled state is stored even when the stream is off, because ColorFor()
                    // uses it to decide whether to mix in the colour at all.
                    s.colorEnabled = stream->enabled();
                    return s.colorEnabled && KeyframeStream::LoadValueForTime(stream, time, &s.color);
                }),
            Row(m + " Opacity", prefix + " Opacity", PropertyValue::kOneD, 100.0)
                .loadsBy(whileEnabled(&Settings::opacity, true)),
            Row(m + " Hue", prefix + " Hue", PropertyValue::kOneD).loadsBy(whileEnabled(&Settings::hue, false)),
            Row(m + " Saturation", prefix + " Saturation", PropertyValue::kOneD)
                .loadsBy(whileEnabled(&Settings::saturation, false)),
            Row(m + " Brightness", prefix + " Brightness", PropertyValue::kOneD)
                .loadsBy(whileEnabled(&Settings::brightness, false)),
        };
    };
    static const Table fill(&AnimateColor::mStreams, rows("Fill"), &NoGroup<AnimateColor>);
    static const Table stroke(&AnimateColor::mStreams, rows("Stroke"), &NoGroup<AnimateColor>);
    return type == kFillColor ? fill : stroke;
}

AnimateColor::AnimateColor(AnimationType type)
    : BaseAnimation(type)
    , mTable(&TableFor(type))
{
    createStreams(*mTable);
    for (const auto& s : mStreams) {
        // A new colour animation starts with its streams switched off, so the loaders write no
        // values until a stream is enabled.
        s->setEnable(false);
    }
    bindStreams();
}

AnimateColor::AnimateColor(const AnimateColor& other)
    : BaseAnimation(other)
    , mTable(other.mTable)
{
    copyStreams(other);
    bindStreams();
    // The settings are not copied, so the enabled state is taken from the copied stream. This
    // needs bindStreams() to have run first.
    mSettings.colorEnabled = mColor->enabled();
}

void AnimateColor::bindStreams()
{
    // The indices follow the row order in TableFor(); moving a row there means changing them here.
    mColor = mStreams[0];
    mOpacity = mStreams[1];
    mHue = mStreams[2];
    mSaturation = mStreams[3];
    mBrightness = mStreams[4];
}

AnimateColor::Settings AnimateColor::settingsAt(long long time) const
{
    return mTable->valuesAt(*this, time);
}

void AnimateColor::prepareForFrame(const TimeUnit& time)
{
    mChanged = mTable->load(*this, milliseconds(time), mSettings) || mChanged;
}

ColorT<float> AnimateColor::readValue(const ColorT<float>& base, float a)
{
    mChanged = false;
    // The calculation lives in a static function that takes its settings as an argument, so it
    // does not depend on the stored frame.
    return ColorFor(mSettings, base, a);
}

ColorT<float> AnimateColor::ColorFor(const Settings& settings, const ColorT<float>& base, float a)
{
    float r = base.r;
    float g = base.g;
    float b = base.b;
    if (settings.colorEnabled) {
        // Weighted mix of the animated and the base colour: 1 over a base of 0 with a = 0.25 gives
        // 0.25.
        r = settings.color.r * a + base.r * (1 - a);
        g = settings.color.g * a + base.g * (1 - a);
        b = settings.color.b * a + base.b * (1 - a);
    }
    ColorT<float> out(r, g, b, base.a);
    // With no shift the HSV round trip is skipped, since its whole-number steps would coarsen an
    // unchanged colour.
    if (!(settings.hue == 0 && settings.saturation == 0 && settings.brightness == 0)) {
        const float maxC = std::max({r, g, b});
        const float minC = std::min({r, g, b});
        const float d = maxC - minC;
        float h = 0;
        float s = 0;
        float v = 0;
        // Black would divide by zero, so its hue, saturation and value stay 0. A grey has d = 0
        // and keeps hue 0 for the same reason.
        if (maxC != 0) {
            if (d != 0) {
                // The largest channel selects a third of the colour circle, and the other two give
                // the position in it. Red 1, green 0.5, blue 0 gives 0.5 * 60 = 30 degrees; with
                // green and blue swapped it is -30, wrapped to 330.
                if (maxC == r) {
                    h = (g - b) / d;
                } else if (maxC == g) {
                    h = (b - r) / d + 2;
                } else {
                    h = (r - g) / d + 4;
                }
                h *= 60;
                if (h < 0) {
                    h += 360;
                }
            }
            s = d / maxC * 100;
            v = maxC * 100;
        }
        float h2 = std::fmod(h + settings.hue * a, 360.0f);
        // fmod keeps the sign of its first argument: hue 30 shifted by -90 gives -60, which
        // becomes 300.
        if (h2 < 0) {
            h2 += 360;
        }
        // Saturation and value are percentages and are clamped, while the hue wraps around.
        const float s2 = std::max(0.0f, std::min(100.0f, s + settings.saturation * a));
        const float v2 = std::max(0.0f, std::min(100.0f, v + settings.brightness * a));
        const int hi = static_cast<int>(h2);
        const int si = static_cast<int>(s2);
        const int vi = static_cast<int>(v2);
        // Back to RGB on a 0 to 255 scale: i is the highest channel, p the lowest, and j the
        // distance of the middle one from either. Hue 30 at full saturation and value gives i =
        // 255, p = 0 and j = 127.5, so sector 0 yields 255, 127.5, 0, or 1, 0.5, 0 after the
        // division.
        const float i = static_cast<float>(vi) * 2.55f;
        const float p = static_cast<float>(100 - si) * i / 100.0f;
        const int sector = hi / 60;
        const int rem = hi % 60;
        const float j = static_cast<float>(rem) * (i - p) / 60.0f;
        float rgb[3];
        switch (sector) {
        case 0:
            rgb[0] = i;
            rgb[1] = p + j;
            rgb[2] = p;
            break;
        case 1:
            rgb[0] = i - j;
            rgb[1] = i;
            rgb[2] = p;
            break;
        case 2:
            rgb[0] = p;
            rgb[1] = i;
            rgb[2] = p + j;
            break;
        case 3:
            rgb[0] = p;
            rgb[1] = i - j;
            rgb[2] = i;
            break;
        case 4:
            rgb[0] = p + j;
            rgb[1] = p;
            rgb[2] = i;
            break;
        default:
            // Takes the last sixth of the circle, from 300 degrees on, where blue falls as the hue
            // approaches red.
            rgb[0] = i;
            rgb[1] = p;
            rgb[2] = i - j;
            break;
        }
        out.r = rgb[0] / 255.0f;
        out.g = rgb[1] / 255.0f;
        out.b = rgb[2] / 255.0f;
    }
    // Opacity is blended apart from the colour and applies even when colour mixing is off. Equal
    // values are passed through to avoid rounding drift.
    out.a = settings.opacity == base.a ? base.a : (1 - a) * base.a + a * settings.opacity;
    return out;
}

int AnimateColor::applyTo(AnimationData& record, float a, float, const PerCharStyle& style)
{
    ColorT<float>& target = mType == kFillColor ? record.fillColor : record.strokeColor;
    // The first colour animation on a record starts from the style's packed colour. Later ones
    // find a set colour and build on that result, so their order matters.
    if (unset(target)) {
        target = unpack(mType == kFillColor ? style.fillColor : style.strokeColor);
    }
    target = readValue(target, a);
    return kMarkData;
}

AnimateFillColor::AnimateFillColor()
    : AnimateColor(kFillColor)
{
}

AnimateStrokeColor::AnimateStrokeColor()
    : AnimateColor(kStrokeColor)
{
}

// Tracking.

const AnimateTracking::Table& AnimateTracking::table()
{
    using Row = Table::Row;
    // Track type 1 is the default, which splits the amount evenly between the two sides.
    static const Table table(&AnimateTracking::mStreams,
        {Row("ADBE Text Tracking Amount", "Tracking Amount", PropertyValue::kOneD, 0.0).loads(&Settings::amount),
            Row("ADBE Text Track Type", "Track Type", PropertyValue::kOneD, 1.0).loads(&Settings::trackType)},
        &NoGroup<AnimateTracking>);
    return table;
}

AnimateTracking::AnimateTracking()
    : BaseAnimation(kTracking)
{
    createStreams(table());
}

AnimateTracking::AnimateTracking(const AnimateTracking& other)
    : BaseAnimation(other)
{
    copyStreams(other);
}

AnimateTracking::Settings AnimateTracking::settingsAt(long long time) const
{
    return table().valuesAt(*this, time);
}

void AnimateTracking::prepareForFrame(const TimeUnit& time)
{
    mChanged = table().load(*this, milliseconds(time), mSettings) || mChanged;
}

Vec2T<float> AnimateTracking::PairFor(const Settings& s, const Vec2T<float>& previous)
{
    // An amount of 10 gives 5 and 5 for type 1, 10 and 0 for type 2, 0 and 10 for type 3. Another
    // type keeps the previous pair.
    switch (s.trackType) {
    case 1:
        return Vec2T<float>(s.amount / 2, s.amount / 2);
    case 2:
        return Vec2T<float>(s.amount, 0);
    case 3:
        return Vec2T<float>(0, s.amount);
    default:
        return previous;
    }
}

Vec2T<float> AnimateTracking::readValue()
{
    // The pair is derived again only after a change and reused for the following characters. The
    // test has to come before the flag is cleared.
    if (mChanged) {
        mPair = PairFor(mSettings, mPair);
    }
    mChanged = false;
    return mPair;
}

int AnimateTracking::applyTo(AnimationData& record, float a, float r, const PerCharStyle&)
{
    const Vec2T<float> pair = readValue();
    // Each side is weighted and added on its own. Tracking reports a layout change, as line
    // spacing does.
    record.tracking.x += a * (pair.x * r);
    record.tracking.y += a * (pair.y * r);
    return kMarkLayout;
}

} // namespace Core
} // namespace NQVideoEngine
