#pragma once

#include <memory>
#include <vector>

#include "core/Vec2T.h"
#include "properties/StreamTable.h"
#include "shapes/PLPath.h"

namespace NQVideoEngine {
namespace Core {

// An ellipse about its centre, regenerated from its streams whenever they change.
class PLEllipse : public PLPath {
public:
    static const char* const kMatchName;

    PLEllipse(const Vec2T<float>& size, const Vec2T<float>& position);
    PLEllipse(const PLEllipse& other);
    ~PLEllipse() override;

    std::shared_ptr<PLPath> copy() const override;
    void prepareForTime(const TimeUnit& time, float scale) override;

    // Each makes the value the stream's only one; a change beyond 1e-6 marks the ellipse changed.
    void setSize(const Vec2T<float>& size);
    void setPosition(const Vec2T<float>& position);
    const Vec2T<float>& size() const { return mSize; }
    const Vec2T<float>& position() const { return mPosition; }
    const std::shared_ptr<KeyframeStream>& sizeStream() const { return mSizeStream; }
    const std::shared_ptr<KeyframeStream>& positionStream() const { return mPositionStream; }

private:
    static const StreamTable<PLEllipse>& streamTable();
    void createEllipse();

    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    std::shared_ptr<KeyframeStream> mSizeStream;
    std::shared_ptr<KeyframeStream> mPositionStream;
    Vec2T<float> mSize;
    Vec2T<float> mPosition;
};

} // namespace Core
} // namespace NQVideoEngine
