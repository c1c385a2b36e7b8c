#pragma once

#include <memory>
#include <string>

#include "gl/RenderPass.h"

namespace NQVideoEngine {
namespace Core {

class GLRenderDestination;
class GLShader;

// Draws its input at twice the pass size in both directions into the caller's current destination: a
// pre-filter, then a small convolutional network on luminance (24 features from 6 x 6 taps, a 2 x 2 mapping to
// 12 channels, a 6 x 6 stride-2 transposed convolution to one, so that each position of an output 2 x 2 block
// has its own weights) whose luminance, held to the range of the 2 x 2 input texels around each pixel, replaces
// that of a Catmull-Rom enlargement of the pre-filtered picture.
// The stages run on the picture with a margin of its mirror image around it (past the picture's edges the
// network reads what its training read there), exact texels of the input; intermediate channels are packed four
// per texel into tiles of half-float textures, the picture and its margin in each; every read is clamped to its
// own tile.
//
// The weights are trained on 2x luminance pairs by tools/super_resolution_weights.py, which writes
// SuperResolutionWeights.inc.
class SuperResolutionPass : public RenderPass {
public:
    static const char* const kMatchName;
    static const char* const kVertexString;
    // The four fragment programs (GLSL 3): feature extraction, mapping, reconstruction, pre-filter.
    static const std::string& ABufferFragString();
    static const std::string& BBufferFragString();
    static const std::string& CBufferFragString();
    static const std::string& DBufferFragString();

    SuperResolutionPass(RenderLayer* layer, int width, int height);
    ~SuperResolutionPass() override;

    void prepareForFrame(const TimeUnit& time) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;

private:
    // Attaches target, binds it cleared, uses program and draws the full-screen quad with the common uniforms.
    void runStage(GLShader& program, const GLTexture& source, const GLTexture& target);

    std::shared_ptr<GLShader> mFeatureProgram;
    std::shared_ptr<GLShader> mMappingProgram;
    std::shared_ptr<GLShader> mReconstructionProgram;
    std::shared_ptr<GLShader> mPrefilterProgram;
    std::shared_ptr<GLTexture> mFeatureTexture;
    std::shared_ptr<GLTexture> mMappingTexture;
    std::shared_ptr<GLTexture> mPrefilteredTexture;
    std::shared_ptr<GLRenderDestination> mDestination;
};

} // namespace Core
} // namespace NQVideoEngine
