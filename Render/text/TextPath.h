#pragma once

#include "core/ChangeMarker.h"
#include "core/Vec2T.h"
#include "properties/StreamTable.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class KeyframeStream;
class NamedGroupStream;
class PLPath;
class TimeUnit;

// One vertex of a text path.
struct PathPoint {
    Vec2T<float> position;
    float length = 0;
    float angle = 0;
    float reverseAngle = 0;
};

// A polyline with the distance of every vertex from the start and a direction per vertex: where a point at a
// distance along the path and an offset across it lies, and at which angle.
class TextPath {
public:
    TextPath(std::vector<Vec2T<double>>& points, bool closed, bool vertical);

    void initPathPoints(std::vector<Vec2T<double>>& points);
    void setProPerty(bool reverse, bool perpendicular, bool forceAlign, float firstMargin, float lastMargin);
    void setReversePath(bool reverse);
    void setPerpendicularToPath(bool perpendicular);
    void prepareData() { cacAngle(); }
    float getPathLength() const { return mPathLength; }
    // (x, y, angle, reverse angle) of the point at distance p.x along the path and p.y across it.
    std::array<float, 4> getPathPosition(const Vec2T<float>& p);
    Vec2T<float> getAngleLenPos(const PathPoint& point, float distance) const;
    float getLengthInPath(const float& distance) const;
    int getIndexFromHeadLength(float distance) const;
    static float getAngle(PathPoint a, PathPoint b);
    static float getModeAngle(float angle);

    bool vertical() const { return mVertical; }
    void setVertical(bool v)
    {
        mVertical = v;
        mAnglesDirty = true;
    }
    const std::vector<PathPoint>& points() const { return mPoints; }
    bool closed() const { return mClosed; }
    bool forceAlign() const { return mForceAlign; }
    float firstMargin() const { return mFirstMargin; }
    float lastMargin() const { return mLastMargin; }

private:
    void cacAngle();
    int segmentFor(float s) const;

    float mPathLength = 0;
    bool mAnglesDirty = true;
    bool mVertical = false;
    std::vector<PathPoint> mPoints;
    bool mClosed = false;
    bool mReversed = false;
    bool mPerpendicular = false;
    bool mForceAlign = false;
    float mFirstMargin = 0;
    float mLastMargin = 0;
};

// The layer masks a text path may follow: mask index and shape path of each, in order.
struct TextPathMask {
    int maskIndex = 0;
    std::shared_ptr<PLPath> path;
};
using TextPathMaskSource = std::function<std::vector<TextPathMask>()>;

// The "ADBE Text Path Options" group: which mask the text follows, reverse, perpendicular, force alignment and
// the margins, with the text path built from the chosen mask.
class TextPathOptions : public ChangeMarker {
public:
    // The streams' values at one time.
    struct Settings {
        int pathIndex = 0;
        bool reversePath = false;
        bool perpendicularToPath = false;
        bool forceAlignPath = false;
        float firstMargin = 0;
        float lastMargin = 0;
    };

    TextPathOptions();
    TextPathOptions(const TextPathOptions& other);
    TextPathOptions& operator=(const TextPathOptions&) = delete;
    ~TextPathOptions() override;

    int textPathIndex() const { return mSettings.pathIndex; }
    bool reversePath() const { return mSettings.reversePath; }
    bool perpendicularToPath() const { return mSettings.perpendicularToPath; }
    bool forceAlignPath() const { return mSettings.forceAlignPath; }
    float firstMargin() const { return mSettings.firstMargin; }
    float lastMargin() const { return mSettings.lastMargin; }
    // The streams' values at time (milliseconds).
    Settings settingsAt(long long time) const;
    void setTextPathIndex(int index);
    void setReversePath(bool value);
    void setPerpendicularToPath(bool value);
    void setForceAlignPath(bool value);
    void setFirstMargin(float value);
    void setLastMargin(float value);
    // The layer's masks, handed down by the layer above.
    void setMaskGroup(TextPathMaskSource masks) { mMaskGroup = std::move(masks); }
    void setIsVertical(bool vertical) { mIsVertical = vertical; }
    void prepareForTime(const TimeUnit& time);

    const std::shared_ptr<NamedGroupStream>& group() const { return mGroup; }
    const std::shared_ptr<TextPath>& textPath() const { return mTextPath; }

private:
    static const StreamTable<TextPathOptions, Settings>& streamTable();
    static NamedGroupStream* groupOf(TextPathOptions& options) { return options.mGroup.get(); }

    std::shared_ptr<NamedGroupStream> mGroup;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    std::shared_ptr<KeyframeStream> mPath;
    std::shared_ptr<KeyframeStream> mReverse;
    std::shared_ptr<KeyframeStream> mPerpendicular;
    std::shared_ptr<KeyframeStream> mForceAlign;
    std::shared_ptr<KeyframeStream> mFirst;
    std::shared_ptr<KeyframeStream> mLast;
    Settings mSettings;
    bool mIsVertical = false;
    TextPathMaskSource mMaskGroup;
    std::shared_ptr<TextPath> mTextPath;
};

// The "ADBE Text More Options" group; only the render order is evaluated.
class TextMoreOptions {
public:
    TextMoreOptions();
    TextMoreOptions(const TextMoreOptions& other);
    TextMoreOptions& operator=(const TextMoreOptions&) = delete;
    void prepareForFrame(const TimeUnit& time);
    int renderOrder() const { return mSettings.renderOrder; }
    const std::shared_ptr<NamedGroupStream>& group() const { return mGroup; }

private:
    // The one value read: the render order menu, zero-based.
    struct Settings {
        int renderOrder = 0;
    };
    static const StreamTable<TextMoreOptions, Settings>& streamTable();
    static NamedGroupStream* groupOf(TextMoreOptions& options) { return options.mGroup.get(); }

    std::shared_ptr<NamedGroupStream> mGroup;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    Settings mSettings;
};

} // namespace Core
} // namespace NQVideoEngine
