#pragma once

#include <memory>
#include <vector>

#include "core/Vec2T.h"
#include "properties/StreamTable.h"
#include "shapes/PLPath.h"

namespace NQVideoEngine {
namespace Core {

// A star or regular polygon about its centre with optional rounding and a fractional point count (a partial
// point), regenerated from its streams whenever they change.
class PLPolyStar : public PLPath {
public:
    static const char* const kMatchName;
    // Point counts are clamped to kMinPolygonPoints (polygons) or kMinStarPoints (stars) and kMaxPoints, with an
    // error logged.
    static constexpr float kMinPolygonPoints = 2;
    static constexpr float kMinStarPoints = 1;
    static constexpr float kMaxPoints = 1000;

    enum PLPolyStarType { PLPolyStarTypeStar = 1, PLPolyStarTypePolygon = 2 };

    PLPolyStar(PLPolyStarType type, float points, const Vec2T<float>& position, float innerRadius, float outerRadius);
    PLPolyStar(const PLPolyStar& other);
    ~PLPolyStar() override;

    std::shared_ptr<PLPath> copy() const override;
    void prepareForTime(const TimeUnit& time, float scale) override;

    // Each makes the value the stream's only one and marks the shape changed when the value differs.
    void setPolyStarType(PLPolyStarType type);
    void setPointSize(float points);
    void setPosition(const Vec2T<float>& position);
    void setRotation(float degrees);
    void setInnerRadius(float radius);
    void setOuterRadius(float radius);
    void setInnerRoundness(float percent);
    void setOuterRoundness(float percent);

    int polyStarType() const { return mType; }
    float points() const { return mPoints; }
    const Vec2T<float>& position() const { return mPosition; }
    float rotation() const { return mRotation; }
    float innerRadius() const { return mInnerRadius; }
    float outerRadius() const { return mOuterRadius; }
    float innerRoundness() const { return mInnerRoundness; }
    float outerRoundness() const { return mOuterRoundness; }
    const std::vector<std::shared_ptr<KeyframeStream>>& streams() const { return mStreams; }

private:
    static const StreamTable<PLPolyStar>& streamTable();
    void createRoundStar();

    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    std::shared_ptr<KeyframeStream> mTypeStream;
    std::shared_ptr<KeyframeStream> mPointsStream;
    std::shared_ptr<KeyframeStream> mPositionStream;
    std::shared_ptr<KeyframeStream> mRotationStream;
    std::shared_ptr<KeyframeStream> mInnerRadiusStream;
    std::shared_ptr<KeyframeStream> mOuterRadiusStream;
    std::shared_ptr<KeyframeStream> mInnerRoundnessStream;
    std::shared_ptr<KeyframeStream> mOuterRoundnessStream;
    int mType = PLPolyStarTypeStar;
    Vec2T<float> mPosition;
    float mPoints = 5;
    float mRotation = 0;
    float mInnerRadius = 50;
    float mOuterRadius = 100;
    float mInnerRoundness = 0;
    float mOuterRoundness = 0;
};

} // namespace Core
} // namespace NQVideoEngine
