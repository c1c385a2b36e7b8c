#pragma once

#include <memory>
#include <vector>

#include "core/Vec2T.h"
#include "properties/StreamTable.h"
#include "shapes/PLPath.h"

namespace NQVideoEngine {
namespace Core {

// A rectangle with rounded corners about its centre, regenerated from its streams whenever they change.
class PLRect : public PLPath {
public:
    static const char* const kMatchName;

    // The fields take the arguments; the streams start at size (100, 100), position (0, 0), roundness 1.
    PLRect(const Vec2T<float>& size, const Vec2T<float>& position, float roundness);
    PLRect(const PLRect& other);
    ~PLRect() override;

    std::shared_ptr<PLPath> copy() const override;
    void prepareForTime(const TimeUnit& time, float scale) override;

    const Vec2T<float>& size() const { return mSize; }
    const Vec2T<float>& position() const { return mPosition; }
    float radius() const { return mRadius; }
    const std::shared_ptr<KeyframeStream>& sizeStream() const { return mSizeStream; }
    const std::shared_ptr<KeyframeStream>& positionStream() const { return mPositionStream; }
    const std::shared_ptr<KeyframeStream>& roundnessStream() const { return mRoundnessStream; }

private:
    static const StreamTable<PLRect>& streamTable();
    void createRect();

    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    std::shared_ptr<KeyframeStream> mSizeStream;
    std::shared_ptr<KeyframeStream> mPositionStream;
    std::shared_ptr<KeyframeStream> mRoundnessStream;
    Vec2T<float> mSize;
    Vec2T<float> mPosition;
    float mRadius = 0;
};

} // namespace Core
} // namespace NQVideoEngine
