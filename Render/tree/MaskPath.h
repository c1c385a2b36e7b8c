#pragma once

#include <memory>

#include "core/Vec2T.h"
#include "shapes/PLBrush.h"
#include "shapes/PLPath.h"

namespace NQVideoEngine {
namespace Core {

class KeyframeStream;
class TimeUnit;

// One mask of an AV layer: an animatable outline with a mode, an inverse flag, a feather and an expansion.
class MaskPath : public PLPath {
public:
    static const char* const kMatchName;
    static const char* const kShapeMatchName;
    static const char* const kFeatherMatchName;
    static const char* const kOpacityMatchName;
    static const char* const kOffsetMatchName;

    // Mask modes as templates number them.
    enum Mode { kModeNone = 0, kModeAdd, kModeSubtract, kModeIntersect, kModeLighten, kModeDarken, kModeDifference };

    MaskPath();
    // Copies of the streams, the inverse flag, the mode, the fill rule, the content size and the mask id.
    MaskPath(const MaskPath& other);
    // Copies the path part and the streams; mode, fill rule, inverse flag, mask id and content size stay.
    MaskPath& operator=(const MaskPath& other);
    ~MaskPath() override;

    std::shared_ptr<PLPath> copy() const override;
    // Loads opacity, expansion and feather for the time (each change marks the mask changed), then the outline.
    void prepareForTime(const TimeUnit& time, float scale) override;

    // Setters that also make the value the stream's only value.
    void setFeather(const Vec2T<float>& feather);
    void setOpacity(float opacity);
    void setExpansion(float expansion);
    void setInverse(bool inverse);
    void setMaskMode(int mode);
    // Marks the mask changed only when it is inverted.
    void setContentSize(int width, int height);
    // The default outline becomes a copy of the path's outline at time 0.
    void setPathData(const std::shared_ptr<PLPath>& path);
    void setMaskId(int id) { mMaskId = id; }
    // What the outline covers where it crosses itself: PLFillRuleEvenOdd (the default) or PLFillRuleNonZero.
    void setFillRule(PLFillRule rule);

    const Vec2T<float>& feather() const { return mFeather; }
    float opacity() const { return mOpacity; }
    float expansion() const { return mExpansion; }
    bool inverse() const { return mInverse; }
    int maskMode() const { return mMaskMode; }
    int maskId() const { return mMaskId; }
    PLFillRule fillRule() const { return mFillRule; }
    int contentWidth() const { return mContentWidth; }
    int contentHeight() const { return mContentHeight; }
    const std::shared_ptr<KeyframeStream>& featherStream() const { return mFeatherStream; }
    const std::shared_ptr<KeyframeStream>& opacityStream() const { return mOpacityStream; }
    const std::shared_ptr<KeyframeStream>& offsetStream() const { return mOffsetStream; }

private:
    void addMaskStreams();

    std::shared_ptr<KeyframeStream> mFeatherStream;
    std::shared_ptr<KeyframeStream> mOpacityStream;
    std::shared_ptr<KeyframeStream> mOffsetStream;
    Vec2T<float> mFeather;
    float mOpacity = 100;
    float mExpansion = 0;
    int mMaskId = 0;
    bool mInverse = false;
    int mMaskMode = kModeAdd;
    PLFillRule mFillRule = PLFillRuleEvenOdd;
    int mContentWidth = 0;
    int mContentHeight = 0;
};

} // namespace Core
} // namespace NQVideoEngine
