#pragma once

#include <memory>
#include <vector>

#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class BlendRender;
class GaussianBlurPyramid;
class MergeRender;

// Makes the bright parts of a layer glow: a blur pyramid of the texels above a luma threshold, its levels added
// with weights set by size and intensity, composited over the layer with one of five glow blend modes.
class GlowEffect : public RenderEffect {
public:
    static const char* const kMatchName;

    explicit GlowEffect(RenderLayer* host);
    GlowEffect(const GlowEffect& other);
    ~GlowEffect() override;

    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, without input or GL settings.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;

    // The owned pyramid when it was made for exactly width x height, else a new one.
    GaussianBlurPyramid* getPyramid(int width, int height);
    // Two floats per level: the weight, then 0.
    static void ComputeWeights(std::vector<float>& weights, int levels, float intensity, float size);

    int blendMode() const { return mBlendMode; }
    float threshold() const { return mThreshold; }
    float intensity() const { return mIntensity; }
    float size() const { return mSize; }
    const GaussianBlurPyramid* pyramid() const { return mPyramid; }

private:
    static const StreamTable<GlowEffect>& streamTable();
    void release();

    int mBlendMode = 1;
    float mThreshold = 0.8f;
    float mIntensity = 0.5f;
    float mSize = 0.5f;
    std::shared_ptr<KeyframeStream> mThresholdStream;
    std::shared_ptr<KeyframeStream> mIntensityStream;
    std::shared_ptr<KeyframeStream> mSizeStream;
    std::shared_ptr<KeyframeStream> mBlendModeStream;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    MergeRender* mMerge = nullptr;
    BlendRender* mBlend = nullptr;
    int mBaseBlurScale = 2;
    GaussianBlurPyramid* mPyramid = nullptr;
};

} // namespace Core
} // namespace NQVideoEngine
