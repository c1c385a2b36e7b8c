#pragma once

#include <memory>
#include <string>

#include "core/Vec2i.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class GLTexture;
class RenderLayer;

// The single-channel twin of the separable gaussian blur used on bevel height maps: it blurs the red channel in
// two passes and writes (m, m, 1, alpha), m being the blurred height, multiplied by the alpha in the second pass.
class BevelGaussianBlurRender {
public:
    explicit BevelGaussianBlurRender(bool thresholdMode);
    ~BevelGaussianBlurRender();
    BevelGaussianBlurRender(const BevelGaussianBlurRender&) = delete;
    BevelGaussianBlurRender& operator=(const BevelGaussianBlurRender&) = delete;

    void setBlurScale(float scale);
    void calculateSampleRadiusAndSigmaFromPixel(float scale);
    void setTempTexture(const std::shared_ptr<GLTexture>& texture);
    int radius() const { return static_cast<int>(mBlurScale); }
    long long sampleRadius() const { return mSampleRadius; }

    // Blurs input into the layer's current destination; false without input, destination or program.
    bool draw(RenderLayer* layer, const Vec2i& size, const std::shared_ptr<GLTexture>& input, float threshold);

    std::string getVertexFunction() const;
    std::string getFragmentFunction() const;

private:
    bool ensureProgram();

    GLShader* mShader = nullptr;
    std::shared_ptr<GLTexture> mTempTexture;
    long long mSampleRadius = 4;
    float mSigma = 2.0f;
    float mBlurScale = 2.0f;
    bool mNeedsRebuild = true;
    bool mThresholdMode;
};

} // namespace Core
} // namespace NQVideoEngine
