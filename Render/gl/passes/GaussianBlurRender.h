#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ColorT.h"
#include "core/RectT.h"
#include "core/Vec2i.h"
#include "gl/GLPassRunner.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class GLTexture;
class RenderLayer;

// Two-pass separable gaussian blur of one texture into the layer's current render destination: a vertical pass
// into an intermediate texture, then a horizontal pass into the destination. Neighbouring kernel texels are read
// in pairs with one linearly filtered fetch; the weights and offsets are written into a program generated
// whenever the rounded blur scale changes. In threshold mode the first pass keeps only texels brighter than a
// luma threshold. In plain mode large scales blur a half-size copy of the input and enlarge the result, which
// stays within three levels (half a level on average) of the full-size blur at a fraction of its cost. A plain
// blur may be limited to a clip rectangle and may draw a fill colour by the blurred alpha. The passes are drawn
// by the pass runner.
class GaussianBlurRender {
public:
    // Pairs sampled at coordinates interpolated from the vertex stage; further pairs are computed per fragment.
    static constexpr int kVaryingPairs = 7;
    // Scales round into 0..kMaxScale before the radius rule.
    static constexpr float kMaxScale = 103.0f;
    // The scale whose radius the rule makes largest; larger scales keep that radius.
    static constexpr float kPeakScale = 62.0f;
    // The smallest rounded scale a plain blur runs at half size for (while its radius reaches a sigma).
    static constexpr float kHalfSizeScale = 8.0f;

    // The kernel of sample radius R and sigma: centre weight and one weight and texel offset per pair of
    // texels beyond the centre (R / 2 pairs), normalised to a sum of 1.
    struct Kernel {
        float centre = 1.0f;
        std::vector<float> pairWeights;
        std::vector<float> pairOffsets;
    };

    explicit GaussianBlurRender(bool thresholdMode);
    virtual ~GaussianBlurRender();
    GaussianBlurRender(const GaussianBlurRender&) = delete;
    GaussianBlurRender& operator=(const GaussianBlurRender&) = delete;

    // Rounds the scale; a new rounded value sets the radius and sigma by the radius rule and asks for a new
    // program. Non-finite scales count as 0.
    void setBlurScale(float scale);
    // The radius rule applied unconditionally, without asking for a new program.
    void calculateSampleRadiusAndSigmaFromPixel(float scale);
    // The intermediate texture of pass 1 (of the converted draw size); null returns to pooled ones.
    void setTempTexture(const std::shared_ptr<GLTexture>& texture);
    // The stored rounded blur scale, truncated.
    int radius() const { return static_cast<int>(mBlurScale); }
    long long sampleRadius() const { return mSampleRadius; }
    float sigma() const { return mSigma; }
    bool thresholdMode() const { return mThresholdMode; }
    // How many programs were generated so far.
    int programBuilds() const { return mProgramBuilds; }
    // Whether large scales may blur at a reduced size (the default); off, every blur runs at full size.
    void setReducedSizeAllowed(bool allowed) { mReducedSizeAllowed = allowed; }
    // The divisor of the size the next draw blurs at: 1 or 2 (1 while a clip rectangle is set).
    int reductionFactor() const;
    // Limits both passes to a rectangle given as fractions of the drawn size, from the top-left corner; pixels
    // outside it stay transparent. An empty rectangle draws everything.
    void setClip(const RectT<float>& fraction);
    // A plain blur whose output is the colour times the blurred alpha (a shadow); a colour with a negative
    // component turns the fill off. Switching it on or off asks for a new program.
    void setFillColor(const ColorT<float>& color);
    bool fillOn() const { return mFill; }
    // Drops the programs; the next draw generates them again.
    void releasePrograms();

    // Blurs input into the current destination of the layer's frame-buffer manager, replacing its contents.
    // size is in composition pixels (converted by the layer's resolution ratio); threshold matters only in
    // threshold mode. False, drawing nothing, without input, destination or a program that builds.
    bool draw(RenderLayer* layer, const Vec2i& size, const std::shared_ptr<GLTexture>& input, float threshold);

    std::string getVertexFunction() const;
    std::string getFragmentFunction() const;

    // Rounds to the nearest integer with halves away from zero, within 0..kMaxScale magnitude; 0 when not finite.
    static float RoundScale(float scale);
    // The even sample radius of a rounded scale: 0 below 1, growing with the scale up to kPeakScale's, then that.
    static long long SampleRadiusForScale(float roundedScale);
    static Kernel BuildKernel(long long sampleRadius, float sigma);
    // The same with the texels beyond lastTap weighted 0 (the kernel is normalised over the rest).
    static Kernel BuildKernel(long long sampleRadius, float sigma, long long lastTap);
    // A GLSL float literal of value with the given significant digits (general notation); always carries a
    // decimal point or an exponent, and non-finite values are written as 0.0.
    static std::string FormatNumber(double value, int digits);

protected:
    // What a variant of the blur changes in the generated program: where the blur coordinates start in the
    // vertex stage; in the fragment stage further declarations, the first sample, the channel summed and the
    // output.
    struct Variant {
        const char* coordinateOrigin = "c";
        const char* declarations = "";
        const char* firstSample = "    vec4 sum = readTexture(videoTexture, blurCoordinates[0]) * ";
        const char* channel = "";
        const char* output = "    gl_FragColor = sum;\n";
    };

    GaussianBlurRender(bool thresholdMode, const Variant& variant);
    // Sets further uniforms of pass 0 (vertical) or 1 (horizontal) before it draws.
    virtual void setPassUniforms(GLShader& shader, int pass) const { }

private:
    // The kernel a program is generated from.
    struct KernelShape {
        long long radius = 0;
        float sigma = 0.0f;
        long long lastTap = 0;
    };
    KernelShape reducedShape(int factor) const;
    std::string vertexSource(const KernelShape& shape) const;
    std::string fragmentSource(const KernelShape& shape) const;
    bool ensureProgram();
    bool ensureReducedPrograms(int factor);
    bool drawReduced(RenderLayer* layer, const Vec2i& scaled, const std::shared_ptr<GLTexture>& input, int factor);
    // A pass of program from input into output (the current destination when null) of that size.
    GLPass pass(GLShader* program, const std::shared_ptr<GLTexture>& input, const std::shared_ptr<GLTexture>& output,
        const Vec2i& size) const;

    Variant mVariant;

    GLShader* mShader = nullptr;
    // The reduced-size blur, its factor, and the copy program that shrinks and enlarges.
    GLShader* mReducedShader = nullptr;
    KernelShape mReducedShape;
    GLShader* mCopyShader = nullptr;
    bool mReducedSizeAllowed = true;
    // Only the plain program, not a variant's, blurs at a reduced size.
    bool mPlainVariant;
    std::shared_ptr<GLTexture> mTempTexture;
    long long mSampleRadius = 4;
    float mSigma = 2.0f;
    float mBlurScale = 2.0f;
    bool mNeedsRebuild = true;
    bool mThresholdMode;
    int mProgramBuilds = 0;
    RectT<float> mClip;
    bool mFill = false;
    ColorT<float> mFillColor{0.0f, 0.0f, 0.0f, 0.0f};
    GLPassRunner mRunner;
};

} // namespace Core
} // namespace NQVideoEngine
