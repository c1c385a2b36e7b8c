#pragma once

#include <memory>
#include <vector>

#include "core/Mat4T.h"
#include "core/Vec2i.h"
#include "gl/GLPassRunner.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Motion blur along one direction and length; the layer grows by the rounded length on every side.
class DirectionalBlurEffect : public RenderEffect {
public:
    static const char* const kMatchName;
    // Grown sizes above this are warned about.
    static constexpr int kWarnSize = 4096;
    // Samples per side of the centre at most; longer blurs spread their samples wider.
    static constexpr int kMaxSamples = 1024;

    explicit DirectionalBlurEffect(RenderLayer* host);
    DirectionalBlurEffect(const DirectionalBlurEffect& other);
    ~DirectionalBlurEffect() override;

    // Loads both streams, then grows the layer's size record for the frame.
    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, without input, for a length of at most 1, without a program, or when the grown size
    // does not fit a texture.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;
    // Grows data by the rounded length on every side; false (no growth) for collapsed and adjustment layers,
    // lengths below one half and grown sizes beyond the GL texture limit (logged).
    bool willExtendLayerSize(LayerSizeExtendData& data, const TimeUnit& time) override;

    // Rounds half away from zero; NaN stays NaN.
    static float RoundHalfAway(float value);

    float direction() const { return mDirection; }
    float blurLength() const { return mBlurLength; }
    const Mat4T<float>& projection() const { return mProjection; }

private:
    static const StreamTable<DirectionalBlurEffect>& streamTable();
    void release();

    std::shared_ptr<GLShader> mShader;
    GLPassRunner mRunner;
    Vec2i mTargetSize;
    Mat4T<float> mProjection;
    float mDirection = 0.0f;
    float mBlurLength = 0.0f;
    bool mTooLarge = false;
    std::shared_ptr<KeyframeStream> mDirectionStream;
    std::shared_ptr<KeyframeStream> mLengthStream;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
