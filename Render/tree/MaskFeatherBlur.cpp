/*
 * Blurs a coverage texture in two one-dimensional GPU passes, copies textures, and multiplies a
 * source by the blurred coverage. setSigma turns two sigmas into one kernel per axis and has to
 * run before draw; until then the default kernels make draw a plain copy. draw, blit and combine
 * share one pattern: check the inputs, switch blending off, point the layer's current destination
 * at a texture, draw a quad, and restore the destination. Shaders are made on first use and kept
 * until unprepare.
 */
#include "tree/MaskFeatherBlur.h"

#include <algorithm>
#include <cmath>

#include "gl/GLDrawState.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// With this radius the taper in buildKernel is 1 for tap 13 (13.5 - 12.5) and 0 for tap 14, so at
// most 13 taps survive and seven pairs hold them. A larger radius without a larger kMaxPairs would
// end the blur abruptly at tap 14 instead of fading out.
const float kMaxRadius = 13.5f;
const int kMaxTaps = 2 * MaskFeatherBlur::kMaxPairs;

const char kCopyVertex[] = "attribute vec2 position;\n"
                           "attribute vec2 input_uv;\n"
                           "uniform lowp float flip;\n"
                           "varying vec2 uv;\n"
                           "void main()\n"
                           "{\n"
                           "    uv = vec2(input_uv.x, input_uv.y * sign(flip) + step(flip, 0.0));\n"
                           "    gl_Position = vec4(position, 0.0, 1.0);\n"
                           "}\n";

const char kCopyFragment[] = "varying vec2 uv;\n"
                             "uniform sampler2D videoTexture;\n"
                             "void main()\n"
                             "{\n"
                             "    gl_FragColor = texture2D(videoTexture, uv);\n"
                             "}\n";

// Coverage is looked up by target pixel, not by uv, so the source's flip does not affect it. This
// needs viewSize to be the size of the target. All four channels are scaled, colour as well as
// alpha.
const char kCombineFragment[] = "varying vec2 uv;\n"
                                "uniform sampler2D videoTexture;\n"
                                "uniform sampler2D coverageTexture;\n"
                                "uniform vec2 viewSize;\n"
                                "void main()\n"
                                "{\n"
                                "    gl_FragColor = texture2D(videoTexture, uv)"
                                " * texture2D(coverageTexture, gl_FragCoord.xy / viewSize).a;\n"
                                "}\n";

// Every program gets the same two attribute slots, so all of them fit one vertex layout. The
// caller owns the result; unprepare deletes those kept in members.
GLShader* makeProgram(const std::string& vertex, const std::string& fragment)
{
    auto* shader = new GLShader(vertex, fragment, GLShaderTypeES2);
    shader->addAttributeBinding("position", 0);
    shader->addAttributeBinding("input_uv", 1);
    return shader;
}

float flipOf(const std::shared_ptr<GLTexture>& texture)
{
    return texture ? PassDrawing::flipValue(*texture) : 1.0f;
}

// Checks everything the passes later dereference without a test of their own. Callers with a third
// texture (tmp, coverage) test that one themselves.
bool usable(RenderLayer* layer, const std::shared_ptr<GLTexture>& src, const std::shared_ptr<GLTexture>& dst)
{
    return layer != nullptr && src && dst && layer->glGlobalSettings() && layer->frameBufferManager()
        && layer->frameBufferManager()->currentDestination();
}

} // namespace

MaskFeatherBlur::MaskFeatherBlur()
    : mSigma(-1, -1)
{
}

MaskFeatherBlur::~MaskFeatherBlur()
{
    unprepare();
}

void MaskFeatherBlur::unprepare()
{
    for (auto& entry : mPrograms) {
        delete entry.second;
    }
    mPrograms.clear();
    delete mCombineProgram;
    mCombineProgram = nullptr;
    // The impossible sigma makes the next setSigma build its kernels again instead of taking the
    // early return.
    mSigma = Vec2T<float>(-1, -1);
}

// Weights one side of the gaussian, normalises it and merges neighbouring taps. For sigma 1 the
// radius is 3, taps 1 to 3 weigh about 0.607, 0.135 and 0.0056 (halved by the taper), and the sum
// over both sides is about 2.495. That gives a centre weight of about 0.401 and two pairs. A sigma
// up to 1/6 leaves no taps: the centre weighs 1 and one pair of weight 0 remains.
void MaskFeatherBlur::buildKernel(float sigma, Kernel& kernel)
{
    const float radius = std::min(3.0f * sigma, kMaxRadius);
    float weights[kMaxTaps + 1] = {0};
    int taps = 0;
    for (int i = 1; i <= kMaxTaps; ++i) {
        // The outermost tap fades in as the radius grows, so an animated sigma does not make the
        // blur jump when a tap is added. At radius 3, tap 3 gets 0.5 and tap 4 gets 0.
        const float taper = std::max(0.0f, std::min(1.0f, radius - (static_cast<float>(i) - 0.5f)));
        if (taper <= 0) {
            break;
        }
        weights[i] = std::exp(-static_cast<float>(i * i) / (2.0f * sigma * sigma)) * taper;
        taps = i;
    }
    float sum = 1.0f;
    for (int i = 1; i <= taps; ++i) {
        sum += 2.0f * weights[i];
    }
    kernel.centerWeight = 1.0f / sum;
    kernel.pairCount = std::max(1, (taps + 1) / 2);
    // Fills all slots, not just pairCount, because draw may run this kernel in a program with more
    // pairs, and because values of an earlier, wider sigma must not survive.
    for (int k = 0; k < kMaxPairs; ++k) {
        const int a = 2 * k + 1;
        const int b = 2 * k + 2;
        const float wa = a <= taps ? weights[a] : 0.0f;
        const float wb = b <= taps ? weights[b] : 0.0f;
        kernel.pairWeights[k] = (wa + wb) / sum;
        // A linearly filtered fetch at the weighted mean position returns both texels in the ratio
        // of their weights. For sigma 1 the first pair lies at about 1.18 texels. The textures
        // therefore need linear filtering.
        kernel.pairOffsets[k] = wa + wb > 0 ? (static_cast<float>(a) * wa + static_cast<float>(b) * wb) / (wa + wb)
                                            : static_cast<float>(a);
    }
}

void MaskFeatherBlur::setSigma(float sx, float sy)
{
    if (sx == mSigma.x && sy == mSigma.y) {
        return;
    }
    buildKernel(std::max(1e-4f, sx), mXKernel);
    buildKernel(std::max(1e-4f, sy), mYKernel);
    // Keeps the values as passed, before the lower limit is applied, so that repeating a sigma of
    // 0 still matches the test above.
    mSigma = Vec2T<float>(sx, sy);
    ++mKernelBuilds;
}

// Computes the sample positions per vertex, so the fragment shader only reads them. Entry 0 is the
// centre and pair i uses entries 2i+1 and 2i+2 on either side of it; 7 pairs need 15 entries. The
// fragment shader must be generated for the same pair count.
std::string MaskFeatherBlur::generateVertexFunction(int pairs)
{
    const std::string n = std::to_string(pairs);
    const std::string coordinates = std::to_string(2 * pairs + 1);
    std::string s = "attribute vec2 position;\n"
                    "attribute vec2 input_uv;\n"
                    "uniform vec2 texelOffset;\n"
                    "uniform vec2 viewSize;\n"
                    "uniform lowp float flip;\n"
                    "uniform float pairOffset["
        + n
        + "];\n"
          "varying vec2 uv;\n"
          "varying vec2 blurCoordinates["
        + coordinates
        + "];\n"
          "void main()\n"
          "{\n"
          "    vec2 coords = vec2(input_uv.x, input_uv.y * sign(flip) + step(flip, 0.0));\n"
          "    vec2 stepSize = texelOffset / viewSize;\n"
          "    blurCoordinates[0] = coords;\n";
    for (int i = 0; i < pairs; ++i) {
        const std::string k = std::to_string(i);
        s += "    blurCoordinates[" + std::to_string(2 * i + 1) + "] = coords + stepSize * pairOffset[" + k + "];\n";
        s += "    blurCoordinates[" + std::to_string(2 * i + 2) + "] = coords - stepSize * pairOffset[" + k + "];\n";
    }
    s += "    uv = coords;\n"
         "    gl_Position = vec4(position, 0.0, 1.0);\n"
         "}\n";
    return s;
}

// Each pair weight is applied to both sides, matching a kernel in which the centre plus twice the
// pair weights is 1. An evenly covered area thus keeps its value.
std::string MaskFeatherBlur::generateFragmentFunction(int pairs)
{
    const std::string n = std::to_string(pairs);
    std::string s = "uniform sampler2D videoTexture;\n"
                    "uniform vec2 texelOffset;\n"
                    "uniform vec2 viewSize;\n"
                    "uniform float centerWeight;\n"
                    "uniform float pairWeight["
        + n
        + "];\n"
          "varying vec2 uv;\n"
          "varying vec2 blurCoordinates["
        + std::to_string(2 * pairs + 1)
        + "];\n"
          "void main()\n"
          "{\n"
          "    vec4 sum = texture2D(videoTexture, blurCoordinates[0]) * centerWeight;\n";
    for (int i = 0; i < pairs; ++i) {
        s += "    sum += (texture2D(videoTexture, blurCoordinates[" + std::to_string(2 * i + 1)
            + "]) + texture2D(videoTexture, blurCoordinates[" + std::to_string(2 * i + 2) + "])) * pairWeight["
            + std::to_string(i) + "];\n";
    }
    s += "    gl_FragColor = sum;\n"
         "}\n";
    return s;
}

// Zero pairs selects the plain copy program. The map keeps ownership, so the returned pointer is
// valid only until unprepare.
GLShader* MaskFeatherBlur::shaderForPairs(int pairs)
{
    auto found = mPrograms.find(pairs);
    if (found != mPrograms.end()) {
        return found->second;
    }
    GLShader* program = pairs < 1 ? makeProgram(kCopyVertex, kCopyFragment)
                                  : makeProgram(generateVertexFunction(pairs), generateFragmentFunction(pairs));
    mPrograms[pairs] = program;
    return program;
}

bool MaskFeatherBlur::beginTarget(RenderLayer* layer, const std::shared_ptr<GLTexture>& dst)
{
    std::shared_ptr<GLFrameBufferManager> framebuffers = layer->frameBufferManager();
    std::shared_ptr<GLRenderDestination> destination = framebuffers->currentDestination();
    // Saving has to come before setTexture, or endTarget would restore dst instead of the caller's
    // attachment.
    destination->save();
    destination->setTexture(dst);
    framebuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
    return true;
}

void MaskFeatherBlur::endTarget(RenderLayer* layer)
{
    layer->frameBufferManager()->currentDestination()->restore();
}

void MaskFeatherBlur::drawPass(GLShader* program, int pairs, RenderLayer* layer, const Vec2i& size,
    const std::shared_ptr<GLTexture>& src, float tx, float ty, const std::shared_ptr<GLTexture>& dst,
    const Kernel* kernel)
{
    // The target is cleared even when the program cannot be used, so a failed pass leaves dst
    // transparent. src must not be dst, since GL leaves reading a texture while rendering into it
    // undefined.
    beginTarget(layer, dst);
    if (program->useProgram()) {
        program->setUniform2f("viewSize", static_cast<float>(size.x), static_cast<float>(size.y));
        program->setUniform2f("texelOffset", tx, ty);
        program->setUniformTexture("videoTexture", GL_TEXTURE_2D, static_cast<int>(src->id), 0);
        program->setUniform1f("flip", flipOf(src));
        if (kernel != nullptr) {
            // A kernel with fewer pairs than the program contributes zero weights for the rest.
            const int count = std::min(pairs, kMaxPairs);
            program->setUniform1f("centerWeight", kernel->centerWeight);
            program->setUniform1fv("pairWeight", kernel->pairWeights, count);
            program->setUniform1fv("pairOffset", kernel->pairOffsets, count);
        }
        PassDrawing::drawQuad(*program, layer->glGlobalSettings()->quadBuffer(), GL_TRIANGLE_FAN);
        program->unuseProgram();
        GLUnbindTextures(1);
    }
    endTarget(layer);
}

void MaskFeatherBlur::draw(RenderLayer* layer, const Vec2i& size, const std::shared_ptr<GLTexture>& src,
    const std::shared_ptr<GLTexture>& tmp, const std::shared_ptr<GLTexture>& dst)
{
    if (!usable(layer, src, dst) || !tmp) {
        return;
    }
    layer->glGlobalSettings()->disableBlend();
    // One program serves both axes, sized for the wider kernel. With 2 pairs in x and 5 in y it
    // has 5, and the x pass sends zero weights for the last 3.
    const int pairs = std::max(mXKernel.pairCount, mYKernel.pairCount);
    GLShader* program = shaderForPairs(pairs);
    // The vertical step (0, 1) goes with the y kernel, the horizontal one with the x kernel. tmp
    // must differ from both other textures, but dst may be src, which is no longer read in the
    // second pass.
    drawPass(program, pairs, layer, size, src, 0, 1, tmp, &mYKernel);
    drawPass(program, pairs, layer, size, tmp, 1, 0, dst, &mXKernel);
}

void MaskFeatherBlur::blit(
    RenderLayer* layer, const Vec2i& size, const std::shared_ptr<GLTexture>& src, const std::shared_ptr<GLTexture>& dst)
{
    if (!usable(layer, src, dst)) {
        return;
    }
    layer->glGlobalSettings()->disableBlend();
    drawPass(shaderForPairs(0), 0, layer, size, src, 0, 0, dst, nullptr);
}

void MaskFeatherBlur::combine(RenderLayer* layer, const Vec2i& size, const std::shared_ptr<GLTexture>& source,
    const std::shared_ptr<GLTexture>& coverage, const std::shared_ptr<GLTexture>& dst)
{
    if (!usable(layer, source, dst) || !coverage) {
        return;
    }
    layer->glGlobalSettings()->disableBlend();
    // Kept outside mPrograms, so programCount does not include it and unprepare deletes it
    // separately.
    if (mCombineProgram == nullptr) {
        mCombineProgram = makeProgram(kCopyVertex, kCombineFragment);
    }
    beginTarget(layer, dst);
    if (mCombineProgram->useProgram()) {
        mCombineProgram->setUniform2f("viewSize", static_cast<float>(size.x), static_cast<float>(size.y));
        mCombineProgram->setUniformTexture("videoTexture", GL_TEXTURE_2D, static_cast<int>(source->id), 0);
        mCombineProgram->setUniformTexture("coverageTexture", GL_TEXTURE_2D, static_cast<int>(coverage->id), 1);
        mCombineProgram->setUniform1f("flip", flipOf(source));
        PassDrawing::drawQuad(*mCombineProgram, layer->glGlobalSettings()->quadBuffer(), GL_TRIANGLE_FAN);
        mCombineProgram->unuseProgram();
        // Two texture units were bound here, against one in drawPass.
        GLUnbindTextures(2);
    }
    endTarget(layer);
}

} // namespace Core
} // namespace NQVideoEngine
