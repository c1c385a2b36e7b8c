#pragma once

#include <memory>

#include "core/Vec3T.h"
#include "effects/color/SinglePassEffect.h"

namespace NQVideoEngine {
namespace Core {

// Pushes each colour channel towards 1 (positive push) or 0 (negative push), then mixes with the luma by the
// saturation, in one pass on the straight colour.
class ColorChannelAdjustment : public StreamedSinglePassEffect<ColorChannelAdjustment> {
public:
    static const char* const kMatchName;

    explicit ColorChannelAdjustment(RenderLayer* host);
    ColorChannelAdjustment(const ColorChannelAdjustment& other);
    ~ColorChannelAdjustment() override;

    // Default values of "Saturations" and "Channels"; keyframes, if any, still apply.
    void setSaturation(float saturation);
    void setChannel(const Vec3T<float>& channel);

    const Vec3T<float>& channel() const { return mChannel; }
    float saturation() const { return mSaturation; }
    static const char* fragmentSource();

private:
    friend class StreamedSinglePassEffect<ColorChannelAdjustment>;
    static const StreamTable<ColorChannelAdjustment>& streamTable();
    void setUniforms(GLShader& shader) const override;

    std::shared_ptr<KeyframeStream> mChannelStream;
    std::shared_ptr<KeyframeStream> mSaturationStream;
    Vec3T<float> mChannel{0.0f, 0.0f, 0.0f};
    float mSaturation = 1.0f;
};

} // namespace Core
} // namespace NQVideoEngine
