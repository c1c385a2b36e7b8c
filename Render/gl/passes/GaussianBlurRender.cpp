/*
 * Blurs a texture with a Gaussian split into a vertical and a horizontal pass, whose weights and
 * offsets are written as constants into generated shader text. A blur scale gives a sigma and a
 * sample radius, BuildKernel turns these into weights, and the two source functions unroll them
 * into GLSL. A change of scale therefore means a new program, while direction, threshold and fill
 * colour are uniforms. For draw the caller must have a current destination; the blur goes there
 * either at full size or, for large plain blurs, by way of a half-size copy. Programs are built
 * when a draw needs them.
 */
#include "gl/passes/GaussianBlurRender.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

namespace {

constexpr float kPi = 3.14159265358979f;

std::string index(long long i)
{
    return std::to_string(i);
}

// The caller owns the returned shader. Slot 1 has two names because the generated vertex text
// calls the coordinates input_uv and the plain quad text calls them inCoords.
GLShader* newProgram(const std::string& vertex, const std::string& fragment)
{
    GLShader* shader = new GLShader(vertex, fragment, GLShaderTypeES2);
    shader->addAttributeBinding("position", 0);
    shader->addAttributeBinding("input_uv", 1);
    // The pass-through quad stage of a kernel without taps.
    shader->addAttributeBinding("inCoords", 1);
    return shader;
}

} // namespace

GaussianBlurRender::GaussianBlurRender(bool thresholdMode)
    : GaussianBlurRender(thresholdMode, Variant())
{
    // Half-size drawing and the fill colour depend on this flag, as both assume the default
    // sampling and output text.
    mPlainVariant = true;
}

GaussianBlurRender::GaussianBlurRender(bool thresholdMode, const Variant& variant)
    : mVariant(variant)
    , mPlainVariant(false)
    , mThresholdMode(thresholdMode)
{
}

GaussianBlurRender::~GaussianBlurRender()
{
    // The three programs are raw pointers owned by this object; deleting one that was never made
    // is harmless, since it is null.
    delete mShader;
    delete mReducedShader;
    delete mCopyShader;
}

float GaussianBlurRender::RoundScale(float scale)
{
    if (!std::isfinite(scale)) {
        return 0.0f;
    }
    // Rounding to whole numbers limits how many different programs a changing scale can cause: 4.2
    // and 4.4 both become 4. Halves round away from zero, so 2.5 becomes 3.
    return std::round(std::max(-kMaxScale, std::min(scale, kMaxScale)));
}

long long GaussianBlurRender::SampleRadiusForScale(float s)
{
    // Written as a negated comparison so that NaN also ends up with radius 0.
    if (!(s >= 1.0f)) {
        return 0;
    }
    // The rule peaks near kPeakScale and falls to nothing at 102: larger scales keep the peak radius.
    s = std::min(s, kPeakScale);
    // This is the distance at which the Gaussian's weight has fallen to 1/256. For s = 2 the
    // square root of 2 pi s^2 is about 5.01, the logarithm about -3.93 and the result about 5.6,
    // which is floored to 5 and then raised to 6.
    const float value = std::sqrt(-2.0f * s * s * std::log(std::sqrt(2.0f * kPi * s * s) / 256.0f));
    if (!std::isfinite(value)) {
        return 0;
    }
    long long radius = static_cast<long long>(std::floor(value));
    // Odd radii go up by one because BuildKernel merges the taps two by two.
    return radius + radius % 2;
}

GaussianBlurRender::Kernel GaussianBlurRender::BuildKernel(long long sampleRadius, float sigma)
{
    return BuildKernel(sampleRadius, sigma, sampleRadius);
}

GaussianBlurRender::Kernel GaussianBlurRender::BuildKernel(long long sampleRadius, float sigma, long long lastTap)
{
    Kernel kernel;
    // A kernel without pairs is returned for an empty radius or a sigma that is zero, negative or
    // NaN.
    if (sampleRadius <= 0 || !(sigma > 0.0f)) {
        return kernel;
    }
    // One side of the symmetric kernel is held, index 0 being the centre. Off-centre weights count
    // twice in the sum, so after the division the whole kernel adds up to 1 and the blur keeps the
    // brightness.
    std::vector<float> w(static_cast<size_t>(sampleRadius) + 1);
    float sum = 0.0f;
    for (long long i = 0; i <= sampleRadius; ++i) {
        const float fi = static_cast<float>(i);
        w[static_cast<size_t>(i)] = i > lastTap
            ? 0.0f
            : std::exp(-(fi * fi) / (2.0f * sigma * sigma)) / std::sqrt(2.0f * kPi * sigma * sigma);
        sum += i == 0 ? w[0] : 2.0f * w[static_cast<size_t>(i)];
    }
    for (float& weight : w) {
        weight /= sum;
    }
    kernel.centre = w[0];
    // Two neighbouring taps become one read between them, which linear filtering turns into their
    // weighted sum. For radius 2 and sigma 1 the normalised weights 0.244 and 0.054 merge into one
    // of about 0.30 at offset 1.18. An odd radius would lose its last tap here, so callers pass
    // even ones.
    for (long long p = 0; p < sampleRadius / 2; ++p) {
        const float a = w[static_cast<size_t>(2 * p + 1)];
        const float b = w[static_cast<size_t>(2 * p + 2)];
        const float weight = a + b;
        kernel.pairWeights.push_back(weight);
        // A pair whose weights are both zero, as happens beyond lastTap, keeps its odd offset to
        // avoid dividing by zero.
        kernel.pairOffsets.push_back(weight > 0.0f
                ? (static_cast<float>(2 * p + 1) * a + static_cast<float>(2 * p + 2) * b) / weight
                : static_cast<float>(2 * p + 1));
    }
    return kernel;
}

std::string GaussianBlurRender::FormatNumber(double value, int digits)
{
    if (!std::isfinite(value)) {
        return "0.0";
    }
    char text[64];
    std::snprintf(text, sizeof(text), "%.*g", digits, value);
    std::string out(text);
    // GLSL ES does not convert integer literals to float, so 2 is written as 2.0. Text that
    // already has a point or an exponent, such as 1e-05, is a float literal as it stands.
    if (out.find_first_of(".e") == std::string::npos) {
        out += ".0";
    }
    return out;
}

void GaussianBlurRender::setBlurScale(float scale)
{
    const float rounded = RoundScale(scale);
    // The rounded values are compared, so going from 4 to 4.3 costs no new program.
    if (rounded == mBlurScale) {
        return;
    }
    calculateSampleRadiusAndSigmaFromPixel(scale);
    mNeedsRebuild = true;
}

void GaussianBlurRender::calculateSampleRadiusAndSigmaFromPixel(float scale)
{
    // Sets the three values and nothing else; marking the program as outdated is done by
    // setBlurScale.
    const float rounded = RoundScale(scale);
    mBlurScale = rounded;
    mSigma = rounded;
    mSampleRadius = SampleRadiusForScale(rounded);
}

void GaussianBlurRender::setTempTexture(const std::shared_ptr<GLTexture>& texture)
{
    mTempTexture = texture;
}

int GaussianBlurRender::reductionFactor() const
{
    // Where the radius rule falls short of a sigma the kernel is nearly a box with hard ends, which a half-size
    // blur rounds off by several levels.
    const bool large = mSigma >= kHalfSizeScale && static_cast<float>(mSampleRadius) >= mSigma;
    // Half size needs every condition at once. A supplied temp texture rules it out because
    // drawReduced makes its own small textures, and threshold mode because that path has no use
    // for the caller's threshold.
    return mReducedSizeAllowed && mPlainVariant && !mThresholdMode && !mTempTexture && mClip.isEmpty() && large ? 2 : 1;
}

void GaussianBlurRender::setClip(const RectT<float>& fraction)
{
    mClip = fraction.isEmpty() ? RectT<float>() : fraction;
}

void GaussianBlurRender::setFillColor(const ColorT<float>& color)
{
    // One negative component is enough to switch the fill off.
    const bool on = color.r >= 0.0f && color.g >= 0.0f && color.b >= 0.0f && color.a >= 0.0f;
    mFillColor = color;
    // Switching the fill on or off changes the shader text and discards the programs; a new colour
    // alone travels as a uniform. Variants with their own text keep mFill as it is.
    if (on != mFill && mPlainVariant) {
        mFill = on;
        releasePrograms();
    }
}

// The pointers are cleared after the deletes, so the ensure functions create new programs and the
// destructor does not delete the old ones twice.
void GaussianBlurRender::releasePrograms()
{
    delete mShader;
    mShader = nullptr;
    delete mReducedShader;
    mReducedShader = nullptr;
    delete mCopyShader;
    mCopyShader = nullptr;
    mNeedsRebuild = true;
    mRunner.release();
}

// At half size the taps lie two texels apart. Shrinking (a 2 x 2 box) and enlarging (linear interpolation) blur
// by themselves, with variances (f^2 - 1) / 12 and f^2 / 6 for f = 2; the reduced kernel's sigma leaves room for
// them. Taps beyond the full kernel's radius stay out, so both kernels end at the same distance.
GaussianBlurRender::KernelShape GaussianBlurRender::reducedShape(int factor) const
{
    const float f = static_cast<float>(factor);
    // For f = 2 this is 3 / 12 + 4 / 6, about 0.92. A sigma of 20 thus becomes the square root of
    // 399.08 divided by 2, about 9.99 small texels.
    const float extra = (f * f - 1.0f) / 12.0f + f * f / 6.0f;
    KernelShape shape;
    shape.sigma = std::sqrt(std::max(mSigma * mSigma - extra, 1.0f)) / f;
    shape.lastTap = mSampleRadius / factor;
    // A full radius of 38 gives a last tap of 19 and a radius of 20; the extra tap gets weight 0
    // and just completes the pair.
    shape.radius = shape.lastTap + shape.lastTap % 2;
    return shape;
}

std::string GaussianBlurRender::getVertexFunction() const
{
    return vertexSource({mSampleRadius, mSigma, mSampleRadius});
}

std::string GaussianBlurRender::getFragmentFunction() const
{
    return fragmentSource({mSampleRadius, mSigma, mSampleRadius});
}

std::string GaussianBlurRender::vertexSource(const KernelShape& shape) const
{
    // Without taps the plain quad stage is used, which goes with the copy text that fragmentSource
    // returns for the same shape.
    if (shape.radius <= 0) {
        return GLPassRunner::kQuadVertex;
    }
    const Kernel kernel = BuildKernel(shape.radius, shape.sigma, shape.lastTap);
    const long long pairs = static_cast<long long>(kernel.pairWeights.size());
    // Varyings are a scarce resource in GLSL ES, so only the first pairs get interpolated
    // coordinates. The array holds the centre at 0 and pair p at 2p + 1 and 2p + 2, so three pairs
    // need 7 entries. fragmentSource must use the same size and numbering, or the two stages do
    // not fit together.
    const long long varying = std::min<long long>(pairs, kVaryingPairs);
    const std::string origin = mVariant.coordinateOrigin;
    std::string s = "attribute vec2 position;\n"
                    "attribute vec2 input_uv;\n"
                    "uniform vec2 texelOffset;\n"
                    "uniform vec2 viewSize;\n"
                    "uniform lowp float flip;\n"
                    "varying vec2 uv;\n"
                    "varying vec2 blurCoordinates["
        + index(2 * varying + 1)
        + "];\n"
          "void main()\n"
          "{\n"
          "    gl_Position = vec4(position, 0.0, 1.0);\n"
          "    vec2 c = vec2(input_uv.x, input_uv.y * sign(flip) + step(flip, 0.0));\n"
          "    vec2 d = texelOffset / viewSize;\n"
          "    blurCoordinates[0] = "
        + origin + ";\n";
    // The variant's origin expression stands after c and d in the text, so it can refer to both.
    // Dividing the step by viewSize turns offsets counted in texels into texture coordinates: 1.18
    // texels at a width of 100 is 0.0118.
    for (long long p = 0; p < varying; ++p) {
        const std::string offset = FormatNumber(kernel.pairOffsets[static_cast<size_t>(p)], 6);
        s += "    blurCoordinates[" + index(2 * p + 1) + "] = " + origin + " + d * " + offset + ";\n";
        s += "    blurCoordinates[" + index(2 * p + 2) + "] = " + origin + " - d * " + offset + ";\n";
    }
    return s + "    uv = c;\n}\n";
}

std::string GaussianBlurRender::fragmentSource(const KernelShape& shape) const
{
    if (shape.radius <= 0) {
        // With a fill the picture gives just its alpha, and the colour is multiplied by it to stay
        // premultiplied.
        if (mFill) {
            return "uniform sampler2D videoTexture;\n"
                   "uniform vec4 fillColor;\n"
                   "varying vec2 uv;\n"
                   "void main()\n"
                   "{\n"
                   "    vec4 sum = texture2D(videoTexture, uv);\n"
                   "    gl_FragColor = vec4(fillColor.rgb * sum.a, sum.a);\n"
                   "}\n";
        }
        return "uniform sampler2D videoTexture;\n"
               "varying vec2 uv;\n"
               "void main()\n"
               "{\n"
               "    gl_FragColor = texture2D(videoTexture, uv);\n"
               "}\n";
    }
    const Kernel kernel = BuildKernel(shape.radius, shape.sigma, shape.lastTap);
    const long long pairs = static_cast<long long>(kernel.pairWeights.size());
    const long long varying = std::min<long long>(pairs, kVaryingPairs);
    // The variant's firstSample has to declare sum and end where a factor can follow, because the
    // centre weight and the semicolon are appended directly to it and the loops then add to sum.
    // readTexture is declared early since its body comes after main.
    std::string s = "uniform sampler2D videoTexture;\n"
                    "uniform highp vec2 texelOffset;\n"
                    "uniform highp vec2 viewSize;\n"
                    "uniform float threshold;\n"
        + std::string(mFill ? "uniform vec4 fillColor;\n" : "") + mVariant.declarations
        + "varying vec2 uv;\n"
          "varying vec2 blurCoordinates["
        + index(2 * varying + 1)
        + "];\n"
          "const vec3 lumaWeight = vec3(0.299, 0.587, 0.114);\n"
          "vec4 readTexture(sampler2D sampler, vec2 coordinate);\n"
          "void main()\n"
          "{\n"
        + mVariant.firstSample + FormatNumber(kernel.centre, 6) + ";\n";
    const std::string channel = mVariant.channel;
    for (long long p = 0; p < varying; ++p) {
        const std::string weight = FormatNumber(kernel.pairWeights[static_cast<size_t>(p)], 6);
        s += "    sum += readTexture(videoTexture, blurCoordinates[" + index(2 * p + 1) + "])" + channel + " * "
            + weight + ";\n";
        s += "    sum += readTexture(videoTexture, blurCoordinates[" + index(2 * p + 2) + "])" + channel + " * "
            + weight + ";\n";
    }
    // The remaining pairs compute their coordinates in the fragment stage, from the same centre
    // and step as the interpolated ones. These need highp, as the steps are small fractions.
    if (pairs > kVaryingPairs) {
        s += "    highp vec2 singlStepOffset = texelOffset / viewSize;\n";
        for (long long p = kVaryingPairs; p < pairs; ++p) {
            const std::string weight = FormatNumber(kernel.pairWeights[static_cast<size_t>(p)], 6);
            const std::string offset = FormatNumber(kernel.pairOffsets[static_cast<size_t>(p)], 6);
            s += "    sum += readTexture(videoTexture, blurCoordinates[0] + singlStepOffset * " + offset + ")" + channel
                + " * " + weight + ";\n";
            s += "    sum += readTexture(videoTexture, blurCoordinates[0] - singlStepOffset * " + offset + ")" + channel
                + " * " + weight + ";\n";
        }
    }
    // The fill text reads sum.a and so needs a four-component sum, which is why mFill is left
    // alone for custom variants.
    s += mFill ? "    gl_FragColor = vec4(fillColor.rgb * sum.a, sum.a);\n" : mVariant.output;
    s += "}\n"
         "vec4 readTexture(sampler2D sampler, vec2 coordinate)\n"
         "{\n"
         "    vec4 texel = texture2D(sampler, coordinate);\n";
    // Texels fade in over a luma range of 0.01: with a threshold of 0.8, luma 0.8 gives 0 and 0.81
    // gives the full texel. A threshold of -1 lies below any luma from 0 upwards and lets
    // everything through.
    if (mThresholdMode) {
        s += "    return texel * smoothstep(threshold, threshold + 0.01, dot(texel.rgb, lumaWeight));\n";
    } else {
        s += "    return texel;\n";
    }
    return s + "}\n";
}

bool GaussianBlurRender::ensureProgram()
{
    // One program serves both directions, which differ in the texelOffset uniform. mProgramBuilds
    // counts the programs created, not the draws.
    if (mNeedsRebuild || mShader == nullptr) {
        delete mShader;
        mShader = newProgram(getVertexFunction(), getFragmentFunction());
        mNeedsRebuild = false;
        ++mProgramBuilds;
    }
    return mShader->buildShader();
}

bool GaussianBlurRender::ensureReducedPrograms(int factor)
{
    const KernelShape shape = reducedShape(factor);
    // The shape is compared directly instead of using mNeedsRebuild, which belongs to the
    // full-size program. A fill change needs no test here, as releasePrograms has already cleared
    // the pointer.
    if (mReducedShader == nullptr || shape.radius != mReducedShape.radius || shape.sigma != mReducedShape.sigma
        || shape.lastTap != mReducedShape.lastTap) {
        delete mReducedShader;
        mReducedShader = newProgram(vertexSource(shape), fragmentSource(shape));
        mReducedShape = shape;
        ++mProgramBuilds;
    }
    // This program contains no kernel values, so it survives changes of scale. The scaling comes
    // before the flip, so it is measured from the same side of the quad whichever way the texture
    // is stored.
    if (mCopyShader == nullptr) {
        // The copy pair with the coordinates scaled, so that texel centres of the two sizes line up.
        mCopyShader = newProgram("attribute vec2 position;\n"
                                 "attribute vec2 input_uv;\n"
                                 "uniform lowp float flip;\n"
                                 "uniform vec2 uvScale;\n"
                                 "varying vec2 uv;\n"
                                 "void main()\n"
                                 "{\n"
                                 "    gl_Position = vec4(position, 0.0, 1.0);\n"
                                 "    vec2 c = input_uv * uvScale;\n"
                                 "    uv = vec2(c.x, c.y * sign(flip) + step(flip, 0.0));\n"
                                 "}\n",
            fragmentSource(KernelShape()));
    }
    return mReducedShader->buildShader() && mCopyShader->buildShader();
}

GLPass GaussianBlurRender::pass(GLShader* program, const std::shared_ptr<GLTexture>& input,
    const std::shared_ptr<GLTexture>& output, const Vec2i& size) const
{
    GLPass p;
    p.shader = program;
    p.inputs = {GLPassInput("videoTexture", input, 0)};
    p.output = output;
    if (mFill) {
        p.values.push_back(GLPassValue::Color("fillColor", mFillColor));
    }
    if (!mClip.isEmpty()) {
        // The pixels whose centres lie in the rectangle, rows counted from the bottom.
        const float w = static_cast<float>(size.x);
        const float h = static_cast<float>(size.y);
        // Pixel i has its centre at i + 0.5, so the first one inside is the edge minus 0.5,
        // rounded up. With width 10, x 0.25 and a clip width of 0.5, x0 is 2 and x1 is 7, which
        // gives pixels 2 to 6. For y the fraction is measured from the top: y 0 and height 0.3 at
        // 10 rows give rows 7 to 9.
        const int x0 = static_cast<int>(std::ceil(w * mClip.x - 0.5f));
        const int x1 = static_cast<int>(std::ceil(w * (mClip.x + mClip.width) - 0.5f));
        const int y0 = static_cast<int>(std::ceil(h * (1.0f - mClip.y - mClip.height) - 0.5f));
        const int y1 = static_cast<int>(std::ceil(h * (1.0f - mClip.y) - 0.5f));
        p.clip = RectT<int>(x0, y0, x1 - x0, y1 - y0);
        if (p.clip.isEmpty()) {
            // No pixel centre lies inside: the pass is cut to a pixel outside the output.
            p.clip = RectT<int>(-1, -1, 1, 1);
        }
    }
    return p;
}

// Shrinks the input to 1/factor with linear filtering (a box average at half size), blurs it there in two passes
// and enlarges the result into the destination with linear filtering.
bool GaussianBlurRender::drawReduced(
    RenderLayer* layer, const Vec2i& scaled, const std::shared_ptr<GLTexture>& input, int factor)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(layer);
    if (!ensureReducedPrograms(factor)) {
        return false;
    }
    // Rounding up keeps the last odd column or row. A width of 101 becomes 51 small texels that
    // stand for 102, so coverX is 102 / 101; enlarging uses the inverse, and the picture does not
    // shift.
    const Vec2i smallSize(std::max((scaled.x + factor - 1) / factor, 1), std::max((scaled.y + factor - 1) / factor, 1));
    std::shared_ptr<GLTexture> small = GLPassRunner::Texture(settings.get(), smallSize.x, smallSize.y);
    std::shared_ptr<GLTexture> temp = GLPassRunner::Texture(settings.get(), smallSize.x, smallSize.y);
    if (!small || !temp) {
        return false;
    }
    // The small copy covers factor times its size of the input, its last texels clamped at odd sizes.
    const float coverX = static_cast<float>(smallSize.x * factor) / static_cast<float>(std::max(scaled.x, 1));
    const float coverY = static_cast<float>(smallSize.y * factor) / static_cast<float>(std::max(scaled.y, 1));
    GLPass shrink = pass(mCopyShader, input, small, smallSize);
    shrink.values.push_back(GLPassValue::Float("uvScale", coverX, coverY));
    // Vertical from the small copy into temp, then horizontal back into the small copy.
    GLPass vertical = pass(mReducedShader, small, temp, smallSize);
    // Two textures are needed because GL leaves it undefined to read a texture while drawing into
    // it. By this pass the shrunken picture in small has been used up and may be overwritten.
    GLPass horizontal = pass(mReducedShader, temp, small, smallSize);
    for (GLPass* blur : {&vertical, &horizontal}) {
        const bool first = blur == &vertical;
        blur->flipFromInput = false;
        blur->values.push_back(
            GLPassValue::Float("viewSize", static_cast<float>(smallSize.x), static_cast<float>(smallSize.y)));
        // The step is one small texel, matching a kernel whose sigma and radius are already in
        // half-size units.
        blur->values.push_back(GLPassValue::Float("texelOffset", first ? 0.0f : 1.0f, first ? 1.0f : 0.0f));
        blur->values.push_back(GLPassValue::Float("threshold", -1.0f));
    }
    GLPass enlarge = pass(mCopyShader, small, nullptr, scaled);
    enlarge.values.push_back(GLPassValue::Float("uvScale", 1.0f / coverX, 1.0f / coverY));
    // The order matters, as each pass reads what the one before it wrote. The last has no output
    // of its own and draws into the current destination.
    return mRunner.run(settings.get(), {shrink, vertical, horizontal, enlarge});
}

bool GaussianBlurRender::draw(
    RenderLayer* layer, const Vec2i& size, const std::shared_ptr<GLTexture>& input, float threshold)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(layer);
    std::shared_ptr<GLFrameBufferManager> framebuffers = settings ? settings->frameBufferManager() : nullptr;
    std::shared_ptr<GLRenderDestination> destination = framebuffers ? framebuffers->currentDestination() : nullptr;
    // Missing settings also end here, because the destination is then null; the code below can use
    // settings without another check.
    if (!input || !destination) {
        return false;
    }
    const Vec2i scaled = PassDrawing::scaledByResolution(*layer, size);
    const int factor = reductionFactor();
    if (factor > 1) {
        return drawReduced(layer, scaled, input, factor);
    }
    if (!ensureProgram()) {
        return false;
    }
    std::shared_ptr<GLTexture> temp = mTempTexture;
    // A texture set by the caller is preferred, and otherwise one of the scaled size is obtained
    // for this draw.
    if (!temp) {
        temp = GLPassRunner::Texture(settings.get(), scaled.x, scaled.y);
    }
    if (!temp) {
        return false;
    }
    // The last pass needs the real size of its target to place the clip rectangle; the attached
    // texture's size is used when there is one.
    const Vec2i target = destination->texture() ? Vec2i(destination->texture()->width, destination->texture()->height)
                                                : Vec2i(destination->width(), destination->height());
    GLPass vertical = pass(mShader, input, temp, Vec2i(temp->width, temp->height));
    vertical.values.push_back(
        GLPassValue::Float("viewSize", static_cast<float>(scaled.x), static_cast<float>(scaled.y)));
    vertical.values.push_back(GLPassValue::Float("texelOffset", 0.0f, 1.0f));
    // The caller's value is turned round: 0.2 lets through texels brighter than about 0.8, so a
    // larger value admits more of the picture.
    vertical.values.push_back(GLPassValue::Float("threshold", 1.0f - threshold));
    // The lambda holds a bare this pointer and must run while this object exists. The number tells
    // setPassUniforms which pass it is serving, 0 for vertical and 1 for horizontal.
    vertical.uniforms = [this](GLShader& shader) { setPassUniforms(shader, 0); };
    GLPass horizontal = pass(mShader, temp, nullptr, target);
    horizontal.flipFromInput = false;
    horizontal.values.push_back(
        GLPassValue::Float("viewSize", static_cast<float>(scaled.x), static_cast<float>(scaled.y)));
    horizontal.values.push_back(GLPassValue::Float("texelOffset", 1.0f, 0.0f));
    // The first pass has already removed the dark texels; applying the threshold again would cut
    // into the soft edges it produced.
    horizontal.values.push_back(GLPassValue::Float("threshold", -1.0f));
    horizontal.uniforms = [this](GLShader& shader) { setPassUniforms(shader, 1); };
    return mRunner.run(settings.get(), {vertical, horizontal});
}

} // namespace Core
} // namespace NQVideoEngine
