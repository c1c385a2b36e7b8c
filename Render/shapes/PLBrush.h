#pragma once

#include <memory>
#include <string>

#include "core/ColorT.h"
#include "properties/NamedStreamCollector.h"
#include "properties/StreamTable.h"
#include "shapes/PLPattern.h"
#include "shapes/PLTypeConverter.h"

namespace NQVideoEngine {
namespace Core {

class GLTexture;
class KeyframeStream;
class TimeUnit;

enum PLBrushType {
    PLBrushStroke = 0,
    PLBrushFill = 1,
};

enum PLFillRule {
    PLFillRuleNonZero = 1,
    PLFillRuleEvenOdd = 2,
};

// 2 draws a brush over what its group drew before it; anything else under it.
enum PLCompositeOrder {
    PLCompositeBelow = 1,
    PLCompositeAbove = 2,
};

// The paint of a shape item: a stroke or a fill with a solid colour, a gradient or an image. Every value is a
// keyframe stream under the host's match name; prepareForTime copies the values at a time into plain fields.
class PLBrush : public NamedStreamCollector {
public:
    static const char* const kOpacityMatchName;
    static const char* const kCompositeMatchName;
    static const char* const kBlendModeMatchName;

    ~PLBrush() override;

    virtual void prepareForTime(const TimeUnit& time);
    virtual bool valid() const = 0;
    virtual std::shared_ptr<PLBrush> copy() const = 0;

    void setCompositeOrder(PLCompositeOrder order);
    void setBlendMode(int mode);
    void setOpacity(float opacity);

    int brushType() const { return mBrushType; }
    int patternType() const { return mPatternType; }
    float opacity() const { return mOpacity; }
    const std::string& name() const { return mName; }
    int blendMode() const { return mBlendMode; }
    int compositeOrder() const { return mCompositeOrder; }
    const std::shared_ptr<KeyframeStream>& opacityStream() const { return mOpacityStream; }

protected:
    PLBrush(int brushType, int patternType, const std::string& matchName);
    PLBrush(const PLBrush& other);
    static long long millis(const TimeUnit& time);

    // Filled by the stroke and fill streams, which carry the opacity under their own match names.
    float mOpacity = 100;
    std::shared_ptr<KeyframeStream> mOpacityStream;

private:
    static const StreamTable<PLBrush>& streamTable();

    int mBrushType;
    int mPatternType;
    std::string mName;
    int mBlendMode = 0;
    int mCompositeOrder = PLCompositeAbove;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    std::shared_ptr<KeyframeStream> mCompositeStream;
    std::shared_ptr<KeyframeStream> mBlendModeStream;
};

class PLStrokeBrush : public PLBrush {
public:
    static const char* const kOpacityMatchName;
    static const char* const kWidthMatchName;
    static const char* const kCapMatchName;
    static const char* const kJoinMatchName;
    static const char* const kMiterMatchName;

    void prepareForTime(const TimeUnit& time) override;
    bool valid() const override;

    void setWidth(float width);
    void setLineCapStyle(int cap);
    void setLineJoinStyle(int join);
    void setMiterLimit(float limit);
    float strokeWidth() const { return mWidth; }
    float miterLimit() const { return mMiterLimit; }
    int capStyle() const { return mCapStyle; }
    int joinStyle() const { return mJoinStyle; }
    // How far the stroke's outline may reach beyond its path, in the path's units, with the width and miter
    // limit as loaded or as they are at time, whichever is larger; mitred joins reach out to the miter limit,
    // other joins and square caps less than twice the half width.
    float reachAt(const TimeUnit& time) const;

protected:
    PLStrokeBrush(int patternType, const std::string& matchName);
    PLStrokeBrush(const PLStrokeBrush& other);

private:
    static const StreamTable<PLStrokeBrush>& streamTable();

    std::vector<std::shared_ptr<KeyframeStream>> mStrokeStreams;
    std::shared_ptr<KeyframeStream> mWidthStream;
    std::shared_ptr<KeyframeStream> mCapStream;
    std::shared_ptr<KeyframeStream> mJoinStream;
    std::shared_ptr<KeyframeStream> mMiterStream;
    int mCapStyle = 1;
    int mJoinStyle = 1;
    float mWidth = 2;
    float mMiterLimit = 4;
};

class PLFillBrush : public PLBrush {
public:
    static const char* const kOpacityMatchName;
    static const char* const kFillRuleMatchName;

    void prepareForTime(const TimeUnit& time) override;
    bool valid() const override;

    void setFillRule(int rule);
    int fillRule() const { return mFillRule; }

protected:
    PLFillBrush(int patternType, const std::string& matchName);
    PLFillBrush(const PLFillBrush& other);

private:
    static const StreamTable<PLFillBrush>& streamTable();

    std::vector<std::shared_ptr<KeyframeStream>> mFillStreams;
    std::shared_ptr<KeyframeStream> mFillRuleStream;
    int mFillRule = PLFillRuleEvenOdd;
};

class PLSolidStrokeBrush : public PLStrokeBrush {
public:
    static const char* const kMatchName;
    static const char* const kColorMatchName;

    PLSolidStrokeBrush(float r, float g, float b);
    PLSolidStrokeBrush(const PLSolidStrokeBrush& other);

    void prepareForTime(const TimeUnit& time) override;
    std::shared_ptr<PLBrush> copy() const override;

    void setColor(float r, float g, float b);
    const ColorT<float>& color() const { return mColor; }

private:
    static const StreamTable<PLSolidStrokeBrush>& streamTable();

    std::vector<std::shared_ptr<KeyframeStream>> mColorStreams;
    std::shared_ptr<KeyframeStream> mColorStream;
    ColorT<float> mColor;
};

class PLSolidFillBrush : public PLFillBrush {
public:
    static const char* const kMatchName;
    static const char* const kColorMatchName;

    PLSolidFillBrush(float r, float g, float b);
    PLSolidFillBrush(const PLSolidFillBrush& other);

    void prepareForTime(const TimeUnit& time) override;
    std::shared_ptr<PLBrush> copy() const override;

    void setColor(float r, float g, float b);
    const ColorT<float>& color() const { return mColor; }

private:
    static const StreamTable<PLSolidFillBrush>& streamTable();

    std::vector<std::shared_ptr<KeyframeStream>> mColorStreams;
    std::shared_ptr<KeyframeStream> mColorStream;
    ColorT<float> mColor;
};

class PLGradientStrokeBrush : public PLStrokeBrush, public PLGradientPattern {
public:
    static const char* const kMatchName;

    PLGradientStrokeBrush();
    PLGradientStrokeBrush(const PLGradientStrokeBrush& other);

    using PLStrokeBrush::stateChanged;
    bool stateChanged() const override;
    void handleChanged() override;
    void prepareForTime(const TimeUnit& time) override;
    bool valid() const override;
    std::shared_ptr<PLBrush> copy() const override;
};

class PLGradientFillBrush : public PLFillBrush, public PLGradientPattern {
public:
    static const char* const kMatchName;

    PLGradientFillBrush();
    PLGradientFillBrush(const PLGradientFillBrush& other);

    using PLFillBrush::stateChanged;
    bool stateChanged() const override;
    void handleChanged() override;
    void prepareForTime(const TimeUnit& time) override;
    bool valid() const override;
    std::shared_ptr<PLBrush> copy() const override;
};

class PLImageStrokeBrush : public PLStrokeBrush, public PLImagePattern {
public:
    static const char* const kMatchName;

    explicit PLImageStrokeBrush(std::shared_ptr<GLTexture> texture);
    PLImageStrokeBrush(const PLImageStrokeBrush& other);

    bool valid() const override;
    std::shared_ptr<PLBrush> copy() const override;
};

class PLImageFillBrush : public PLFillBrush, public PLImagePattern {
public:
    static const char* const kMatchName;

    explicit PLImageFillBrush(std::shared_ptr<GLTexture> texture);
    PLImageFillBrush(const PLImageFillBrush& other);

    bool valid() const override;
    std::shared_ptr<PLBrush> copy() const override;
};

// The gradient pattern of a gradient brush, or null.
const PLGradientPattern* PLBrushGradient(const PLBrush& brush);
// The image pattern of an image brush, or null.
const PLImagePattern* PLBrushImage(const PLBrush& brush);

} // namespace Core
} // namespace NQVideoEngine
