#pragma once

#include <memory>
#include <vector>

#include "core/Vec3T.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Pushes each colour channel towards 1 (positive push) or 0 (negative push), then mixes with the luma by the
// saturation, in one pass on the straight colour.
class ColorChannelAdjustment : public RenderEffect {
public:
    static const char* const kMatchName;

    explicit ColorChannelAdjustment(RenderLayer* host);
    ColorChannelAdjustment(const ColorChannelAdjustment& other);
    ~ColorChannelAdjustment() override;

    // Default values of "Saturations" and "Channels"; keyframes, if any, still apply.
    void setSaturation(float saturation);
    void setChannel(const Vec3T<float>& channel);

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;
    bool hasAnimation() override;

    const Vec3T<float>& channel() const { return mChannel; }
    float saturation() const { return mSaturation; }
    static const char* fragmentSource();

private:
    static const StreamTable<ColorChannelAdjustment>& streamTable();

    std::shared_ptr<GLShader> mShader;
    std::shared_ptr<KeyframeStream> mChannelStream;
    std::shared_ptr<KeyframeStream> mSaturationStream;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    Vec3T<float> mChannel{0.0f, 0.0f, 0.0f};
    float mSaturation = 1.0f;
};

} // namespace Core
} // namespace NQVideoEngine
