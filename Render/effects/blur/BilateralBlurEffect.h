#pragma once

#include <memory>
#include <string>
#include <vector>

#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// The normal density of x for sigma, the weights of the bilateral kernel.
float normpdf(float x, float sigma);

// Edge-preserving blur: each pixel becomes the mean of a square neighbourhood weighted by a gaussian of the pixel
// distance and one of the colour difference from the centre, from a program generated for the kernel size.
class BilateralBlurEffect : public RenderEffect {
public:
    static const char* const kMatchName;
    // Kernel sizes above this are drawn with this size, bounding the taps per pixel.
    static constexpr int kMaxKernelSize = 49;
    // Taps of one frame at most (kernel side squared times the pixels drawn); larger layers get a narrower
    // kernel, logged.
    static constexpr long long kMaxTapsPerFrame = 1LL << 28;
    // The kernel side drawn for a requested size (at most kMaxKernelSize) on pixels drawn pixels; odd sides
    // stay odd.
    static int BoundedKernelSize(int kernelSize, long long pixels);

    // The streams' values at one time.
    struct Settings {
        float blurScale = 0.0f;
    };
    // The kernel side a blur scale asks for: truncated towards zero, 0 (a copy) for non-finite and non-positive
    // scales, at most kMaxKernelSize.
    static int RequestedKernelSize(float blurScale);

    explicit BilateralBlurEffect(RenderLayer* host);
    BilateralBlurEffect(const BilateralBlurEffect& other);
    ~BilateralBlurEffect() override;

    // The streams' values at time (milliseconds).
    Settings settingsAt(long long time) const;
    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, without input, destination or a program that builds.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    bool hasAnimation() override;

    void setBlurScale(float scale);
    // Generates the program for the kernel size (0 and below: a copy) and clears the rebuild flag.
    void rebuildShader(int kernelSize, int sigma);
    // The fragment source for a kernel size and spatial sigma.
    static std::string FragmentSource(int kernelSize, int sigma);

    float blurScale() const { return mSettings.blurScale; }
    bool needsRebuild() const { return mRebuild; }
    int shaderBuilds() const { return mShaderBuilds; }
    // The kernel side of the program in use (-1 before the first draw).
    int builtKernel() const { return mBuiltKernel; }

private:
    static const StreamTable<BilateralBlurEffect, Settings>& streamTable();

    std::unique_ptr<GLShader> mShader;
    std::shared_ptr<KeyframeStream> mBlurScaleStream;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    Settings mSettings;
    bool mRebuild = true;
    int mShaderBuilds = 0;
    int mBuiltKernel = -1;
};

} // namespace Core
} // namespace NQVideoEngine
