#pragma once

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "properties/PerCharStyle.h"
#include "properties/StreamTable.h"
#include "properties/TextDocument.h"

#include <memory>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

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
    // A stream per row of table, in row order, belonging to no group.
    template <class Table> void createStreams(const Table& table)
    {
        for (const auto& row : table.rows()) {
            addKeyframeStream(row);
        }
    }
    std::shared_ptr<KeyframeStream> addKeyframeStream(const StreamDeclaration& declaration);
    // Deep copies of other's streams, in order.
    void copyStreams(const BaseAnimation& other);
    // The group of a table whose streams belong to none: such a table declares and loads, it never creates.
    template <class Owner> static NamedGroupStream* NoGroup(Owner&) { return nullptr; }

    AnimationType mType;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

class AnimateDocument : public BaseAnimation {
public:
    struct Settings {
        TextDocument document;
    };
    using Table = StreamTable<AnimateDocument, Settings>;

    AnimateDocument();
    AnimateDocument(const AnimateDocument& other);
    bool changed() const override { return mChanged; }
    void prepareForFrame(const TimeUnit& time) override;
    int applyTo(AnimationData&, float, float, const PerCharStyle&) override { return 0; }
    const TextDocument& readValue();
    void setContent(const TextDocument& document);
    const std::shared_ptr<KeyframeStream>& documentStream() const { return mDocumentStream; }
    // The document at time (milliseconds).
    Settings settingsAt(long long time) const;
    static const Table& table();

private:
    bool mChanged = true;
    std::shared_ptr<KeyframeStream> mDocumentStream;
    Settings mSettings;
};

// Anchor, position and line spacing: a two-component offset added at the amount.
class AnimateOffset : public BaseAnimation {
public:
    struct Settings {
        Vec2T<float> offset;
    };
    using Table = StreamTable<AnimateOffset, Settings>;

    AnimateOffset(const AnimateOffset& other);
    bool changed() const override { return mChanged; }
    void prepareForFrame(const TimeUnit& time) override;
    int applyTo(AnimationData& record, float amount, float ratio, const PerCharStyle& style) override;
    Vec2T<float> readValue();
    // The offset at time (milliseconds).
    Settings settingsAt(long long time) const;
    // The table of kAnchor, kPosition or kLineSpace.
    static const Table& TableFor(AnimationType type);

protected:
    explicit AnimateOffset(AnimationType type);

private:
    const Table* mTable;
    bool mChanged = true;
    Settings mSettings;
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
    struct Settings {
        // Percent.
        Vec2T<float> scale{100, 100};
    };
    using Table = StreamTable<AnimateScale, Settings>;

    AnimateScale();
    AnimateScale(const AnimateScale& other);
    bool changed() const override { return mChanged; }
    void prepareForFrame(const TimeUnit& time) override;
    int applyTo(AnimationData& record, float amount, float ratio, const PerCharStyle& style) override;
    // The scale divided by 100.
    Vec2T<float> readValue();
    Settings settingsAt(long long time) const;
    static const Table& table();

private:
    bool mChanged = true;
    Settings mSettings;
};

class AnimateSkew : public BaseAnimation {
public:
    struct Settings {
        float skew = 0;
        float axis = 0;
    };
    using Table = StreamTable<AnimateSkew, Settings>;

    AnimateSkew();
    AnimateSkew(const AnimateSkew& other);
    bool changed() const override { return mChanged; }
    void prepareForFrame(const TimeUnit& time) override;
    int applyTo(AnimationData& record, float amount, float ratio, const PerCharStyle& style) override;
    // (skew, skew axis)
    Vec2T<float> readValue();
    Settings settingsAt(long long time) const;
    static const Table& table();

private:
    bool mChanged = true;
    Settings mSettings;
};

// Rotation, opacity and stroke width: one number.
class AnimateNumber : public BaseAnimation {
public:
    struct Settings {
        // Opacity as a fraction.
        float value = 0;
    };
    using Table = StreamTable<AnimateNumber, Settings>;

    AnimateNumber(const AnimateNumber& other);
    bool changed() const override { return mChanged; }
    void prepareForFrame(const TimeUnit& time) override;
    float readValue();
    // The number at time (milliseconds), loaded over the type's initial value.
    Settings settingsAt(long long time) const;
    // The table of kRotation, kOpacity or kStrokeWidth.
    static const Table& TableFor(AnimationType type);
    // The value before the first load: 1 for the opacity, else 0.
    static Settings InitialFor(AnimationType type);

protected:
    explicit AnimateNumber(AnimationType type);
    const Table* mTable;
    bool mChanged = true;
    Settings mSettings;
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
    // A disabled stream is not read: its field keeps the value it had.
    struct Settings {
        bool colorEnabled = false;
        ColorT<float> color{1, 1, 1, 1};
        // A fraction.
        float opacity = 1;
        float hue = 0;
        float saturation = 0;
        float brightness = 0;
    };
    using Table = StreamTable<AnimateColor, Settings>;

    AnimateColor(const AnimateColor& other);
    bool changed() const override { return mChanged; }
    void prepareForFrame(const TimeUnit& time) override;
    int applyTo(AnimationData& record, float amount, float ratio, const PerCharStyle& style) override;
    ColorT<float> readValue(const ColorT<float>& base, float amount);
    // base blended at amount towards the colour of settings, offset in hue, saturation and brightness.
    static ColorT<float> ColorFor(const Settings& settings, const ColorT<float>& base, float amount);
    // The values at time (milliseconds) loaded over the initial ones.
    Settings settingsAt(long long time) const;
    // The table of kFillColor or kStrokeColor.
    static const Table& TableFor(AnimationType type);

    const std::shared_ptr<KeyframeStream>& colorStream() const { return mColor; }
    const std::shared_ptr<KeyframeStream>& opacityStream() const { return mOpacity; }
    const std::shared_ptr<KeyframeStream>& hueStream() const { return mHue; }
    const std::shared_ptr<KeyframeStream>& saturationStream() const { return mSaturation; }
    const std::shared_ptr<KeyframeStream>& brightnessStream() const { return mBrightness; }

protected:
    explicit AnimateColor(AnimationType type);

private:
    void bindStreams();
    const Table* mTable;
    bool mChanged = true;
    std::shared_ptr<KeyframeStream> mColor;
    std::shared_ptr<KeyframeStream> mOpacity;
    std::shared_ptr<KeyframeStream> mHue;
    std::shared_ptr<KeyframeStream> mSaturation;
    std::shared_ptr<KeyframeStream> mBrightness;
    Settings mSettings;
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
    struct Settings {
        float amount = 0;
        // 1 both sides, 2 before, 3 after.
        int trackType = 1;
    };
    using Table = StreamTable<AnimateTracking, Settings>;

    AnimateTracking();
    AnimateTracking(const AnimateTracking& other);
    bool changed() const override { return mChanged; }
    void prepareForFrame(const TimeUnit& time) override;
    int applyTo(AnimationData& record, float amount, float ratio, const PerCharStyle& style) override;
    // (before, after)
    Vec2T<float> readValue();
    Settings settingsAt(long long time) const;
    // The (before, after) pair of settings; previous for an unknown track type.
    static Vec2T<float> PairFor(const Settings& settings, const Vec2T<float>& previous);
    static const Table& table();

private:
    bool mChanged = true;
    Settings mSettings;
    Vec2T<float> mPair;
};

} // namespace Core
} // namespace NQVideoEngine
