#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/AffineT.h"
#include "core/ChangeMarker.h"
#include "core/RectT.h"
#include "properties/NamedStreamCollector.h"
#include "properties/PLPathData.h"
#include "shapes/PLPathCache.h"

namespace NQVideoEngine {
namespace Core {

class KeyframeStream;
class PLFlatten;
class TimeUnit;

enum PLPathDirection : int32_t {
    PLPathDirectionNormal = 1,
    PLPathDirectionReversed = 2,
};

// An animatable outline: a direction and a path value per time, flattened into outline pieces (caches) at a
// tolerance of half a screen pixel. Paths built in code edit the path stream's default value.
class PLPath : public NamedStreamCollector {
public:
    static const char* const kMatchName;
    static const char* const kDirectionMatchName;
    static const char* const kShapeMatchName;

    PLPath();
    // A new name, copies of the streams and of scale, transform, closed flag and direction; the value and the
    // outline stay empty until the copy is evaluated.
    PLPath(const PLPath& other);
    // Stream contents, scale, closed flag and direction; name, value and outline stay.
    PLPath& operator=(const PLPath& other);
    ~PLPath() override;

    virtual std::shared_ptr<PLPath> copy() const;
    // Loads direction and path for the time, then flatten(scale).
    virtual void prepareForTime(const TimeUnit& time, float scale);
    // Flattens again when the data changed or the scale moved by more than a factor of 4 since the last
    // flattening; a non-positive or non-finite scale keeps the last one. Returns the version.
    int flatten(double scale);

    static std::shared_ptr<PLPath> emptyPath();

    // Building operations on the path stream's default value.
    void moveTo(const Vec2T<double>& p);
    void lineTo(const Vec2T<double>& p);
    void quadTo(const Vec2T<double>& control, const Vec2T<double>& end);
    void cubicTo(const Vec2T<double>& c1, const Vec2T<double>& c2, const Vec2T<double>& end);
    void closePath();
    // Removes the keyframes and the vertices; the closed flag stays.
    void clear();
    void reversePath();
    // A quarter arc from the last vertex towards control, ending at end.
    void arcQuadTo(const Vec2T<double>& control, const Vec2T<double>& end);
    // An arc of the radius tangent to the lines current point - (x1, y1) and (x1, y1) - (x2, y2).
    void arcToWithRadius(float x1, float y1, float x2, float y2, float radius);
    // An arc about (cx, cy) from a0 to a1 (radians); dir 2 runs with growing angles, any other against.
    void arc(float cx, float cy, float r, float a0, float a1, int dir);

    static std::shared_ptr<PLPath> line(const Vec2T<double>& a, const Vec2T<double>& b);
    static std::shared_ptr<PLPath> cubic(
        const Vec2T<double>& a, const Vec2T<double>& c1, const Vec2T<double>& c2, const Vec2T<double>& b);
    static std::shared_ptr<PLPath> rect(const RectT<double>& r);
    static std::shared_ptr<PLPath> ellipse(const Vec2T<double>& center, double rx, double ry);
    static std::shared_ptr<PLPath> circle(const Vec2T<double>& center, double r);
    // A regular polygon of 3 to 100 sides starting at the top.
    static std::shared_ptr<PLPath> segmentCircle(const Vec2T<double>& center, double r, int segments);
    // Null for no point; the last point is not drawn.
    static std::shared_ptr<PLPath> lineStrip(const std::vector<Vec2T<double>>& points);
    // Cubic segments fitted through the points within the squared distance error; null for no point.
    static std::shared_ptr<PLPath> smoothLineStrip(const std::vector<Vec2T<double>>& points, bool closed, double error);

    void setDirection(PLPathDirection d);
    PLPathDirection direction() const { return mDirection; }
    // Marks the path changed (not its data) when a coefficient moves by more than 1e-6.
    void setTransform(const AffineT<double>& m);
    const AffineT<double>& transform() const { return mTransform; }
    Vec2T<double> getLastPoint() const { return mCurrentPoint; }
    bool valid() const;
    RectT<double> boundingBox() const;
    RectT<float> roughlyRect() const { return mValue.box(); }
    // The outline pieces. Effectors rewrite them through the non-const form; the next evaluation then starts
    // again from a fresh copy of the flattened outline, so their edits never compound.
    std::vector<std::shared_ptr<PLPathCache>>& pathCaches()
    {
        mCachesEdited = true;
        return mCaches;
    }
    const std::vector<std::shared_ptr<PLPathCache>>& pathCaches() const { return mCaches; }
    // The outline list back to one copy of the flattener's outline.
    void restorePathCaches();

    const std::string& name() const { return mName; }
    int version() const { return mVersion.load(); }
    double lastScale() const { return mLastScale; }
    bool closed() const { return mClosedFlag; }
    bool closedFlag() const { return mClosedFlag; }
    const PLPathData& currentPathData() const { return mValue; }
    const std::shared_ptr<KeyframeStream>& directionStream() const { return mDirectionStream; }
    const std::shared_ptr<KeyframeStream>& shapeStream() const { return mPathStream; }
    const std::shared_ptr<PLFlatten>& flattener() const { return mFlattener; }

protected:
    // A path whose group and path stream carry other names (masks).
    PLPath(const std::string& matchName, const std::string& name, const std::string& shapeMatchName,
        const std::string& shapeName);
    // Replaces a stream of the group by a deep copy of source.
    std::shared_ptr<KeyframeStream> replaceByCopy(
        const std::shared_ptr<KeyframeStream>& current, const std::shared_ptr<KeyframeStream>& source);
    // The path stream's default value, edited in place.
    PLPathData& editableDefault();
    // Copies the default value into the evaluated value and marks the data changed.
    void takeDefault();

private:
    // The evaluated value when it still mirrors the default value (as the last building step left it), so
    // that a building step can be applied to both; null when the value must be copied again.
    PLPathData* mirroredValue();
    // Applies a building step to the default value and to the evaluated value, then marks the data changed.
    template <typename Step> void build(Step step);

    double mLastScale = 1.0;
    std::atomic<int> mVersion{0};
    std::shared_ptr<PLFlatten> mFlattener;
    AffineT<double> mTransform;
    std::string mName;
    Vec2T<double> mCurrentPoint;
    bool mClosedFlag = false;
    PLPathData mValue;
    // The default value mValue was last made equal to; null when mValue may differ from it.
    const PLPathData* mMirrored = nullptr;
    std::shared_ptr<KeyframeStream> mPathStream;
    PLPathDirection mDirection = PLPathDirectionNormal;
    std::shared_ptr<KeyframeStream> mDirectionStream;
    std::vector<std::shared_ptr<PLPathCache>> mCaches;
    ChangeMarker mDataMarker;
    bool mCachesEdited = false;
};

} // namespace Core
} // namespace NQVideoEngine
