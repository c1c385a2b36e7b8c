#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/Vec2T.h"
#include "core/Vec2i.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class GLTexture;
class RenderLayer;

// Softens mask coverage with a separable gaussian whose taps are merged in pairs into linearly filtered
// fetches, and combines the blurred coverage with a source. Programs are generated per pair count.
class MaskFeatherBlur {
public:
    static constexpr int kMaxPairs = 7;

    // One axis of the blur.
    struct Kernel {
        int pairCount = 1;
        float centerWeight = 1;
        float pairWeights[kMaxPairs] = {0, 0, 0, 0, 0, 0, 0};
        float pairOffsets[kMaxPairs] = {0, 0, 0, 0, 0, 0, 0};
    };

    MaskFeatherBlur();
    ~MaskFeatherBlur();
    MaskFeatherBlur(const MaskFeatherBlur&) = delete;
    MaskFeatherBlur& operator=(const MaskFeatherBlur&) = delete;

    // Builds both kernels unless the values equal the current ones exactly; sigmas below 1e-4 count as 1e-4.
    void setSigma(float sx, float sy);
    // Vertical pass src -> tmp, then horizontal pass tmp -> dst; size is the texture size.
    void draw(RenderLayer* layer, const Vec2i& size, const std::shared_ptr<GLTexture>& src,
        const std::shared_ptr<GLTexture>& tmp, const std::shared_ptr<GLTexture>& dst);
    void blit(RenderLayer* layer, const Vec2i& size, const std::shared_ptr<GLTexture>& src,
        const std::shared_ptr<GLTexture>& dst);
    // dst = source times the coverage's alpha.
    void combine(RenderLayer* layer, const Vec2i& size, const std::shared_ptr<GLTexture>& source,
        const std::shared_ptr<GLTexture>& coverage, const std::shared_ptr<GLTexture>& dst);
    // Deletes every program and forgets the kernels' sigma.
    void unprepare();

    static void buildKernel(float sigma, Kernel& kernel);
    static std::string generateVertexFunction(int pairs);
    static std::string generateFragmentFunction(int pairs);
    GLShader* shaderForPairs(int pairs);

    const Kernel& xKernel() const { return mXKernel; }
    const Kernel& yKernel() const { return mYKernel; }
    const Vec2T<float>& sigma() const { return mSigma; }
    size_t programCount() const { return mPrograms.size(); }
    // How many times the kernels were built (for tests of the sigma cache).
    int kernelBuilds() const { return mKernelBuilds; }

private:
    void drawPass(GLShader* program, int pairs, RenderLayer* layer, const Vec2i& size,
        const std::shared_ptr<GLTexture>& src, float tx, float ty, const std::shared_ptr<GLTexture>& dst,
        const Kernel* kernel);
    // Attaches dst to the layer's current destination (state saved), binds and clears it.
    static bool beginTarget(RenderLayer* layer, const std::shared_ptr<GLTexture>& dst);
    static void endTarget(RenderLayer* layer);

    std::map<int, GLShader*> mPrograms;
    GLShader* mCombineProgram = nullptr;
    Kernel mXKernel;
    Kernel mYKernel;
    Vec2T<float> mSigma;
    int mKernelBuilds = 0;
};

} // namespace Core
} // namespace NQVideoEngine
