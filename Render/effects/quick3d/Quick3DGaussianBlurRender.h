#pragma once

#include <memory>
#include <string>

#include "core/Vec2i.h"
#include "gl/GLPassRunner.h"
#include "gl/passes/GaussianBlurRender.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class GLTexture;
class RenderLayer;

// Separable gaussian blur of all four channels with GLSL 3 programs generated for the rounded blur scale: a
// vertical pass into an intermediate texture, then a horizontal pass into the layer's current destination. The
// kernel, its pairing of texels and the radius rule are those of GaussianBlurRender. The size is used as given
// (map pixels, no resolution conversion). Without a sample radius one pass copies the input premultiplied.
class Quick3DGaussianBlurRender {
public:
    Quick3DGaussianBlurRender() = default;
    ~Quick3DGaussianBlurRender();
    Quick3DGaussianBlurRender(const Quick3DGaussianBlurRender&) = delete;
    Quick3DGaussianBlurRender& operator=(const Quick3DGaussianBlurRender&) = delete;

    // A new rounded scale sets radius and sigma by the radius rule and asks for new programs.
    void setBlurScale(float scale);
    // The radius rule applied unconditionally, without asking for new programs; returns the sample radius.
    long long calculateSampleRadiusAndSigmaFromPixel(float scale);
    void setTempTexture(const std::shared_ptr<GLTexture>& texture) { mTempTexture = texture; }
    long long sampleRadius() const { return mSampleRadius; }
    float sigma() const { return mSigma; }
    int radius() const { return static_cast<int>(mBlurScale); }
    int programBuilds() const { return mProgramBuilds; }

    // Blurs input into the current destination of the layer's frame-buffer manager. False, drawing nothing,
    // without input, destination or a program that builds.
    bool draw(RenderLayer* layer, const Vec2i& size, const std::shared_ptr<GLTexture>& input);

    std::string getVertexFunction() const;
    std::string getFragmentFunction() const;

private:
    GLShader* mShader = nullptr;
    std::shared_ptr<GLTexture> mTempTexture;
    long long mSampleRadius = 4;
    float mSigma = 2.0f;
    float mBlurScale = 2.0f;
    bool mNeedsRebuild = true;
    int mProgramBuilds = 0;
    GLPassRunner mRunner;
};

// The blur of the red channel alone (GLSL 1.00): the output keeps the centre texel's green, blue and alpha.
class Quick3DGaussianBlur2Render : public GaussianBlurRender {
public:
    Quick3DGaussianBlur2Render();

    using GaussianBlurRender::draw;
    bool draw(RenderLayer* layer, const Vec2i& size, const std::shared_ptr<GLTexture>& input)
    {
        return GaussianBlurRender::draw(layer, size, input, 0.0f);
    }
};

// The blur the 3-D neon outline glows with; in threshold mode its first pass keeps texels brighter than
// 1 - threshold. It always blurs at full size.
class Neon3DGaussianBlurRender : public GaussianBlurRender {
public:
    explicit Neon3DGaussianBlurRender(bool thresholdMode);
};

} // namespace Core
} // namespace NQVideoEngine
