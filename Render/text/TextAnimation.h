#pragma once

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "properties/PerCharStyle.h"
#include "properties/TextDocument.h"

#include <memory>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class KeyframeStream;
class TimeUnit;

// The per-character result of the text animators.
struct AnimationData {
    Vec2T<float> anchor;
    Vec2T<float> position;
    Vec2T<float> scale{1, 1};
    Vec2T<float> skew;
    float rotation = 0;
    float opacity = 1;
    ColorT<float> fillColor{-1, -1, -1, -1};
    ColorT<float> strokeColor{-1, -1, -1, -1};
    double strokeWidth = 0;
    Vec2T<float> tracking;
    Vec2T<float> lineSpacing;
};

// One animatable character property: its keyframe streams, their last sampled values and how they fold into
// a character's record.
class BaseAnimation {
public:
    enum AnimationType : uint32_t {
        kDocument = 0x1,
        kAnchor = 0x2,
        kPosition = 0x4,
        kScale = 0x8,
        kSkew = 0x10,
        kRotation = 0x20,
        kOpacity = 0x40,
        kFillColor = 0x80,
        kStrokeColor = 0x100,
        kStrokeWidth = 0x200,
        kTracking = 0x400,
        kLineSpace = 0x800,
    };
    // Change marks an application reports to the text layer source.
    static constexpr int kMarkLayout = 0x4;
    static constexpr int kMarkData = 0x8;

    explicit BaseAnimation(AnimationType type)
        : mType(type)
    {
    }
    // The type only; no streams.
    BaseAnimation(const BaseAnimation& other)
        : mType(other.mType)
    {
    }
    BaseAnimation& operator=(const BaseAnimation&) = delete;
    virtual ~BaseAnimation() = default;
    virtual bool changed() const = 0;
    // Any stream with more than one keyframe, enabled or not.
    virtual bool hasAnimation() const;
    virtual void prepareForFrame(const TimeUnit& time) = 0;
    // Folds the current value into one character's record at amount a with size ratio r; returns the change
    // mark it reports (0 for the document).
    virtual int applyTo(AnimationData& record, float amount, float ratio, const PerCharStyle& style) = 0;

    AnimationType type() const { return mType; }
    const std::vector<std::shared_ptr<KeyframeStream>>& streams() const { return mStreams; }

protected:
    std::shared_ptr<KeyframeStream> addKeyframeStream(
        const std::string& matchName, const std::string& displayName, int valueType);
    std::shared_ptr<KeyframeStream> addKeyframeStreamByCopy(const std::shared_ptr<KeyframeStream>& stream);

    AnimationType mType;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

class AnimateDocument : public BaseAnimation {
public:
    AnimateDocument();
    AnimateDocument(const AnimateDocument& other);
    bool changed() const override { return mChanged; }
    void prepareForFrame(const TimeUnit& time) override;
    int applyTo(AnimationData&, float, float, const PerCharStyle&) override { return 0; }
    const TextDocument& readValue();
    void setContent(const TextDocument& document);
    const std::shared_ptr<KeyframeStream>& documentStream() const { return mDocumentStream; }

private:
    bool mChanged = true;
    std::shared_ptr<KeyframeStream> mDocumentStream;
    TextDocument mDocument;
};

// Anchor, position and line spacing: a two-component offset added at the amount.
class AnimateOffset : public BaseAnimation {
public:
    AnimateOffset(const AnimateOffset& other);
    bool changed() const override { return mChanged; }
    void prepareForFrame(const TimeUnit& time) override;
    int applyTo(AnimationData& record, float amount, float ratio, const PerCharStyle& style) override;
    Vec2T<float> readValue();

protected:
    AnimateOffset(AnimationType type, const char* matchName, const char* displayName, int valueType);

private:
    bool mChanged = true;
    std::shared_ptr<KeyframeStream> mStream;
    Vec2T<float> mValue;
};

class AnimateAnchor : public AnimateOffset {
public:
    AnimateAnchor();
};

class AnimatePosition : public AnimateOffset {
public:
    AnimatePosition();
};

class AnimateLineSpace : public AnimateOffset {
public:
    AnimateLineSpace();
};

class AnimateScale : public BaseAnimation {
public:
    AnimateScale();
    AnimateScale(const AnimateScale& other);
    bool changed() const override { return mChanged; }
    void prepareForFrame(const TimeUnit& time) override;
    int applyTo(AnimationData& record, float amount, float ratio, const PerCharStyle& style) override;
    // The scale divided by 100.
    Vec2T<float> readValue();

private:
    bool mChanged = true;
    std::shared_ptr<KeyframeStream> mStream;
    Vec2T<float> mValue{100, 100};
};

class AnimateSkew : public BaseAnimation {
public:
    AnimateSkew();
    AnimateSkew(const AnimateSkew& other);
    bool changed() const override { return mChanged; }
    void prepareForFrame(const TimeUnit& time) override;
    int applyTo(AnimationData& record, float amount, float ratio, const PerCharStyle& style) override;
    // (skew, skew axis)
    Vec2T<float> readValue();

private:
    bool mChanged = true;
    std::shared_ptr<KeyframeStream> mSkewStream;
    std::shared_ptr<KeyframeStream> mAxisStream;
    float mSkew = 0;
    float mAxis = 0;
};

// Rotation, opacity and stroke width: one number.
class AnimateNumber : public BaseAnimation {
public:
    AnimateNumber(const AnimateNumber& other);
    bool changed() const override { return mChanged; }
    void prepareForFrame(const TimeUnit& time) override;
    float readValue();

protected:
    AnimateNumber(AnimationType type, const char* matchName, const char* displayName, double defaultValue, bool percent,
        float initial);
    bool mChanged = true;
    std::shared_ptr<KeyframeStream> mStream;
    bool mPercent;
    float mInitial;
    float mValue;
};

class AnimateRotation : public AnimateNumber {
public:
    AnimateRotation();
    int applyTo(AnimationData& record, float amount, float ratio, const PerCharStyle& style) override;
};

class AnimateOpacity : public AnimateNumber {
public:
    AnimateOpacity();
    int applyTo(AnimationData& record, float amount, float ratio, const PerCharStyle& style) override;
    // Clears the keyframes and makes the percentage the stream's value.
    void setOpacity(float percent);
};

class AnimateStrokeWidth : public AnimateNumber {
public:
    AnimateStrokeWidth();
    int applyTo(AnimationData& record, float amount, float ratio, const PerCharStyle& style) override;
};

// Fill and stroke colour: colour, opacity and hue, saturation and brightness offsets, each stream disabled
// until a loader enables it.
class AnimateColor : public BaseAnimation {
public:
    AnimateColor(const AnimateColor& other);
    bool changed() const override { return mChanged; }
    void prepareForFrame(const TimeUnit& time) override;
    int applyTo(AnimationData& record, float amount, float ratio, const PerCharStyle& style) override;
    ColorT<float> readValue(const ColorT<float>& base, float amount);

    const std::shared_ptr<KeyframeStream>& colorStream() const { return mColor; }
    const std::shared_ptr<KeyframeStream>& opacityStream() const { return mOpacity; }
    const std::shared_ptr<KeyframeStream>& hueStream() const { return mHue; }
    const std::shared_ptr<KeyframeStream>& saturationStream() const { return mSaturation; }
    const std::shared_ptr<KeyframeStream>& brightnessStream() const { return mBrightness; }

protected:
    AnimateColor(AnimationType type, const std::string& prefix);

private:
    void bindStreams();
    bool mChanged = true;
    std::shared_ptr<KeyframeStream> mColor;
    std::shared_ptr<KeyframeStream> mOpacity;
    std::shared_ptr<KeyframeStream> mHue;
    std::shared_ptr<KeyframeStream> mSaturation;
    std::shared_ptr<KeyframeStream> mBrightness;
    ColorT<float> mColorValue{1, 1, 1, 1};
    float mOpacityValue = 1;
    float mHueValue = 0;
    float mSaturationValue = 0;
    float mBrightnessValue = 0;
};

class AnimateFillColor : public AnimateColor {
public:
    AnimateFillColor();
};

class AnimateStrokeColor : public AnimateColor {
public:
    AnimateStrokeColor();
};

class AnimateTracking : public BaseAnimation {
public:
    AnimateTracking();
    AnimateTracking(const AnimateTracking& other);
    bool changed() const override { return mChanged; }
    void prepareForFrame(const TimeUnit& time) override;
    int applyTo(AnimationData& record, float amount, float ratio, const PerCharStyle& style) override;
    // (before, after)
    Vec2T<float> readValue();

private:
    bool mChanged = true;
    std::shared_ptr<KeyframeStream> mAmountStream;
    std::shared_ptr<KeyframeStream> mTypeStream;
    float mAmount = 0;
    int mTrackType = 1;
    Vec2T<float> mPair;
};

} // namespace Core
} // namespace NQVideoEngine
