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
    return ColorT<float>(static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
        static_cast<float>((argb >> 8) & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
        static_cast<float>((argb >> 24) & 0xFF) / 255.0f);
}

bool unset(const ColorT<float>& c)
{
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
    mStreams.push_back(stream);
    return stream;
}

std::shared_ptr<KeyframeStream> BaseAnimation::addKeyframeStreamByCopy(const std::shared_ptr<KeyframeStream>& stream)
{
    auto copy = std::make_shared<KeyframeStream>(*stream);
    mStreams.push_back(copy);
    return copy;
}

// Document.

AnimateDocument::AnimateDocument()
    : BaseAnimation(kDocument)
{
    mDocumentStream = addKeyframeStream("ADBE Text Document", "Source Text", PropertyValue::kTextDocument);
    mDocumentStream->setDefaultValue(PropertyValue(TextDocument()));
}

AnimateDocument::AnimateDocument(const AnimateDocument& other)
    : BaseAnimation(other)
{
    mDocumentStream = addKeyframeStreamByCopy(other.mDocumentStream);
}

void AnimateDocument::prepareForFrame(const TimeUnit& time)
{
    const std::shared_ptr<PropertyValue> value = mDocumentStream->progress(milliseconds(time));
    if (value != nullptr && value->document() != nullptr) {
        mDocument = *value->document();
    }
    mChanged = true;
}

const TextDocument& AnimateDocument::readValue()
{
    mChanged = false;
    return mDocument;
}

void AnimateDocument::setContent(const TextDocument& document)
{
    mDocumentStream->clearKeyframes();
    mDocumentStream->setDefaultValue(PropertyValue(document));
    mChanged = true;
}

// Offsets.

AnimateOffset::AnimateOffset(AnimationType type, const char* matchName, const char* displayName, int valueType)
    : BaseAnimation(type)
{
    mStream = addKeyframeStream(matchName, displayName, valueType);
    if (valueType == PropertyValue::k2D) {
        mStream->setDefaultValue(PropertyValue(Vec2T<float>(0, 0), false));
    } else {
        mStream->setDefaultValue(PropertyValue(Vec3T<float>(0, 0, 0), valueType == PropertyValue::kSpatial3D));
    }
}

AnimateOffset::AnimateOffset(const AnimateOffset& other)
    : BaseAnimation(other)
{
    mStream = addKeyframeStreamByCopy(other.mStream);
}

void AnimateOffset::prepareForFrame(const TimeUnit& time)
{
    mChanged = KeyframeStream::LoadValueForTime(mStream, milliseconds(time), &mValue) || mChanged;
}

Vec2T<float> AnimateOffset::readValue()
{
    mChanged = false;
    return mValue;
}

int AnimateOffset::applyTo(AnimationData& record, float a, float r, const PerCharStyle&)
{
    const Vec2T<float> v = readValue();
    Vec2T<float>& target = mType == kAnchor ? record.anchor : mType == kPosition ? record.position : record.lineSpacing;
    target.x += a * (v.x * r);
    target.y += a * (v.y * r);
    return mType == kLineSpace ? kMarkLayout : kMarkData;
}

AnimateAnchor::AnimateAnchor()
    : AnimateOffset(kAnchor, "ADBE Text Anchor Point 3D", "Anchor Point", PropertyValue::kSpatial3D)
{
}

AnimatePosition::AnimatePosition()
    : AnimateOffset(kPosition, "ADBE Text Position 3D", "Position", PropertyValue::kSpatial3D)
{
}

AnimateLineSpace::AnimateLineSpace()
    : AnimateOffset(kLineSpace, "ADBE Text Line Spacing", "Line Spacing", PropertyValue::k2D)
{
}

// Scale.

AnimateScale::AnimateScale()
    : BaseAnimation(kScale)
{
    mStream = addKeyframeStream("ADBE Text Scale 3D", "Scale", PropertyValue::k3D);
    mStream->setDefaultValue(PropertyValue(Vec3T<float>(100, 100, 100), false));
}

AnimateScale::AnimateScale(const AnimateScale& other)
    : BaseAnimation(other)
{
    mStream = addKeyframeStreamByCopy(other.mStream);
}

void AnimateScale::prepareForFrame(const TimeUnit& time)
{
    mChanged = KeyframeStream::LoadValueForTime(mStream, milliseconds(time), &mValue) || mChanged;
}

Vec2T<float> AnimateScale::readValue()
{
    mChanged = false;
    return Vec2T<float>(mValue.x / 100.0f, mValue.y / 100.0f);
}

int AnimateScale::applyTo(AnimationData& record, float a, float, const PerCharStyle&)
{
    const Vec2T<float> s = readValue();
    record.scale.x *= 1 + a * (s.x - 1);
    record.scale.y *= 1 + a * (s.y - 1);
    return kMarkData;
}

// Skew.

AnimateSkew::AnimateSkew()
    : BaseAnimation(kSkew)
{
    mSkewStream = addKeyframeStream("ADBE Text Skew", "Skew", PropertyValue::kOneD);
    mSkewStream->setDefaultValue(PropertyValue(0.0));
    mAxisStream = addKeyframeStream("ADBE Text Skew Axis", "Skew Axis", PropertyValue::kOneD);
    mAxisStream->setDefaultValue(PropertyValue(0.0));
}

AnimateSkew::AnimateSkew(const AnimateSkew& other)
    : BaseAnimation(other)
{
    mSkewStream = addKeyframeStreamByCopy(other.mSkewStream);
    mAxisStream = addKeyframeStreamByCopy(other.mAxisStream);
}

void AnimateSkew::prepareForFrame(const TimeUnit& time)
{
    const long long ms = milliseconds(time);
    const bool skew = KeyframeStream::LoadValueForTime(mSkewStream, ms, &mSkew, false);
    const bool axis = KeyframeStream::LoadValueForTime(mAxisStream, ms, &mAxis, false);
    mChanged = skew || axis || mChanged;
}

Vec2T<float> AnimateSkew::readValue()
{
    mChanged = false;
    return Vec2T<float>(mSkew, mAxis);
}

int AnimateSkew::applyTo(AnimationData& record, float a, float, const PerCharStyle&)
{
    const Vec2T<float> v = readValue();
    record.skew.x += a * v.x;
    record.skew.y += a * v.y;
    return kMarkData;
}

// Numbers.

AnimateNumber::AnimateNumber(AnimationType type, const char* matchName, const char* displayName, double defaultValue,
    bool percent, float initial)
    : BaseAnimation(type)
    , mPercent(percent)
    , mInitial(initial)
    , mValue(initial)
{
    mStream = addKeyframeStream(matchName, displayName, PropertyValue::kOneD);
    mStream->setDefaultValue(PropertyValue(defaultValue));
}

AnimateNumber::AnimateNumber(const AnimateNumber& other)
    : BaseAnimation(other)
    , mPercent(other.mPercent)
    , mInitial(other.mInitial)
    , mValue(other.mInitial)
{
    mStream = addKeyframeStreamByCopy(other.mStream);
}

void AnimateNumber::prepareForFrame(const TimeUnit& time)
{
    mChanged = KeyframeStream::LoadValueForTime(mStream, milliseconds(time), &mValue, mPercent) || mChanged;
}

float AnimateNumber::readValue()
{
    mChanged = false;
    return mValue;
}

AnimateRotation::AnimateRotation()
    : AnimateNumber(kRotation, "ADBE Text Rotation", "Rotation", 0.0, false, 0.0f)
{
}

int AnimateRotation::applyTo(AnimationData& record, float a, float, const PerCharStyle&)
{
    record.rotation += readValue() * a;
    return kMarkData;
}

AnimateOpacity::AnimateOpacity()
    : AnimateNumber(kOpacity, "ADBE Text Opacity", "Opacity", 100.0, true, 1.0f)
{
}

int AnimateOpacity::applyTo(AnimationData& record, float a, float, const PerCharStyle&)
{
    const float v = readValue();
    if (v != record.opacity) {
        record.opacity = (1 - a) * record.opacity + a * v;
    }
    return kMarkData;
}

void AnimateOpacity::setOpacity(float percent)
{
    mStream->clearKeyframes();
    mStream->setDefaultValue(PropertyValue(static_cast<double>(percent)));
    mChanged = true;
}

AnimateStrokeWidth::AnimateStrokeWidth()
    : AnimateNumber(kStrokeWidth, "ADBE Text Stroke Width", "Stroke Width", 0.0, false, 0.0f)
{
}

int AnimateStrokeWidth::applyTo(AnimationData& record, float a, float r, const PerCharStyle&)
{
    const float add = readValue() * r * a;
    record.strokeWidth += static_cast<double>(add);
    return kMarkData;
}

// Colours.

AnimateColor::AnimateColor(AnimationType type, const std::string& prefix)
    : BaseAnimation(type)
{
    const std::string m = "ADBE Text " + prefix;
    mColor = addKeyframeStream(m + " Color", prefix + " Color", PropertyValue::kColor);
    mOpacity = addKeyframeStream(m + " Opacity", prefix + " Opacity", PropertyValue::kOneD);
    mOpacity->setDefaultValue(PropertyValue(100.0));
    mHue = addKeyframeStream(m + " Hue", prefix + " Hue", PropertyValue::kOneD);
    mSaturation = addKeyframeStream(m + " Saturation", prefix + " Saturation", PropertyValue::kOneD);
    mBrightness = addKeyframeStream(m + " Brightness", prefix + " Brightness", PropertyValue::kOneD);
    for (const auto& s : mStreams) {
        s->setEnable(false);
    }
}

AnimateColor::AnimateColor(const AnimateColor& other)
    : BaseAnimation(other)
{
    for (const auto& s : other.mStreams) {
        addKeyframeStreamByCopy(s);
    }
    bindStreams();
}

void AnimateColor::bindStreams()
{
    mColor = mStreams[0];
    mOpacity = mStreams[1];
    mHue = mStreams[2];
    mSaturation = mStreams[3];
    mBrightness = mStreams[4];
}

void AnimateColor::prepareForFrame(const TimeUnit& time)
{
    const long long ms = milliseconds(time);
    bool moved = false;
    if (mColor->enabled()) {
        moved = KeyframeStream::LoadValueForTime(mColor, ms, &mColorValue) || moved;
    }
    if (mOpacity->enabled()) {
        moved = KeyframeStream::LoadValueForTime(mOpacity, ms, &mOpacityValue, true) || moved;
    }
    if (mHue->enabled()) {
        moved = KeyframeStream::LoadValueForTime(mHue, ms, &mHueValue, false) || moved;
    }
    if (mSaturation->enabled()) {
        moved = KeyframeStream::LoadValueForTime(mSaturation, ms, &mSaturationValue, false) || moved;
    }
    if (mBrightness->enabled()) {
        moved = KeyframeStream::LoadValueForTime(mBrightness, ms, &mBrightnessValue, false) || moved;
    }
    mChanged = moved || mChanged;
}

ColorT<float> AnimateColor::readValue(const ColorT<float>& base, float a)
{
    mChanged = false;
    float r = base.r;
    float g = base.g;
    float b = base.b;
    if (mColor->enabled()) {
        r = mColorValue.r * a + base.r * (1 - a);
        g = mColorValue.g * a + base.g * (1 - a);
        b = mColorValue.b * a + base.b * (1 - a);
    }
    ColorT<float> out(r, g, b, base.a);
    if (!(mHueValue == 0 && mSaturationValue == 0 && mBrightnessValue == 0)) {
        const float maxC = std::max({r, g, b});
        const float minC = std::min({r, g, b});
        const float d = maxC - minC;
        float h = 0;
        float s = 0;
        float v = 0;
        if (maxC != 0) {
            if (d != 0) {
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
        float h2 = std::fmod(h + mHueValue * a, 360.0f);
        if (h2 < 0) {
            h2 += 360;
        }
        const float s2 = std::max(0.0f, std::min(100.0f, s + mSaturationValue * a));
        const float v2 = std::max(0.0f, std::min(100.0f, v + mBrightnessValue * a));
        const int hi = static_cast<int>(h2);
        const int si = static_cast<int>(s2);
        const int vi = static_cast<int>(v2);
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
            rgb[0] = i;
            rgb[1] = p;
            rgb[2] = i - j;
            break;
        }
        out.r = rgb[0] / 255.0f;
        out.g = rgb[1] / 255.0f;
        out.b = rgb[2] / 255.0f;
    }
    out.a = mOpacityValue == base.a ? base.a : (1 - a) * base.a + a * mOpacityValue;
    return out;
}

int AnimateColor::applyTo(AnimationData& record, float a, float, const PerCharStyle& style)
{
    ColorT<float>& target = mType == kFillColor ? record.fillColor : record.strokeColor;
    if (unset(target)) {
        target = unpack(mType == kFillColor ? style.fillColor : style.strokeColor);
    }
    target = readValue(target, a);
    return kMarkData;
}

AnimateFillColor::AnimateFillColor()
    : AnimateColor(kFillColor, "Fill")
{
}

AnimateStrokeColor::AnimateStrokeColor()
    : AnimateColor(kStrokeColor, "Stroke")
{
}

// Tracking.

AnimateTracking::AnimateTracking()
    : BaseAnimation(kTracking)
{
    mAmountStream = addKeyframeStream("ADBE Text Tracking Amount", "Tracking Amount", PropertyValue::kOneD);
    mAmountStream->setDefaultValue(PropertyValue(0.0));
    mTypeStream = addKeyframeStream("ADBE Text Track Type", "Track Type", PropertyValue::kOneD);
    mTypeStream->setDefaultValue(PropertyValue(1.0));
}

AnimateTracking::AnimateTracking(const AnimateTracking& other)
    : BaseAnimation(other)
{
    mAmountStream = addKeyframeStreamByCopy(other.mAmountStream);
    mTypeStream = addKeyframeStreamByCopy(other.mTypeStream);
}

void AnimateTracking::prepareForFrame(const TimeUnit& time)
{
    const long long ms = milliseconds(time);
    const bool type = KeyframeStream::LoadValueForTime(mTypeStream, ms, &mTrackType, false);
    const bool amount = KeyframeStream::LoadValueForTime(mAmountStream, ms, &mAmount, false);
    mChanged = type || amount || mChanged;
}

Vec2T<float> AnimateTracking::readValue()
{
    if (mChanged) {
        switch (mTrackType) {
        case 1:
            mPair = Vec2T<float>(mAmount / 2, mAmount / 2);
            break;
        case 2:
            mPair = Vec2T<float>(mAmount, 0);
            break;
        case 3:
            mPair = Vec2T<float>(0, mAmount);
            break;
        default:
            break;
        }
    }
    mChanged = false;
    return mPair;
}

int AnimateTracking::applyTo(AnimationData& record, float a, float r, const PerCharStyle&)
{
    const Vec2T<float> pair = readValue();
    record.tracking.x += a * (pair.x * r);
    record.tracking.y += a * (pair.y * r);
    return kMarkLayout;
}

} // namespace Core
} // namespace NQVideoEngine
