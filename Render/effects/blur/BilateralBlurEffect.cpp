/*
 * Blurs a layer with a shader whose loop bounds and weights are written into its source as
 * constants, so a different kernel size needs a new program. prepareForFrame loads the settings
 * and marks the program stale when the load reports true; drawSelf then derives the kernel side
 * from those settings and the layer's pixel count, rebuilds if needed and draws one pass. It
 * therefore has to run after prepareForFrame to see the current blur scale.
 */
#include "effects/blur/BilateralBlurEffect.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "core/corelog.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLPassRunner.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const BilateralBlurEffect::kMatchName = "JX_Bilateral_Blur";

namespace {

const EffectRegistrar<BilateralBlurEffect> registrar{BilateralBlurEffect::kMatchName};


} // namespace

float normpdf(float x, float sigma)
{
    // The arithmetic runs in double and is narrowed at the end. Sigma must not be zero, as it
    // divides both here and in the result.
    const float exponent = static_cast<float>(-0.5 * static_cast<double>(x) * x / (static_cast<double>(sigma) * sigma));
    return static_cast<float>(0.39894 * static_cast<double>(std::exp(exponent)) / sigma);
}

const StreamTable<BilateralBlurEffect, BilateralBlurEffect::Settings>& BilateralBlurEffect::streamTable()
{
    using Row = StreamTable<BilateralBlurEffect, Settings>::Row;
    static const StreamTable<BilateralBlurEffect, Settings> table(&BilateralBlurEffect::mStreams,
        {
            Row("JX_Bilateral_Blur-0001", "Blur Scale", PropertyValue::kOneD, 0)
                .in(&BilateralBlurEffect::mBlurScaleStream)
                .loads(&Settings::blurScale),
        });
    return table;
}

BilateralBlurEffect::Settings BilateralBlurEffect::settingsAt(long long time) const
{
    return streamTable().valuesAt(*this, time);
}

int BilateralBlurEffect::RequestedKernelSize(float blurScale)
{
    // Truncated towards zero; non-finite and negative scales copy, huge ones are capped.
    const float scale = std::isfinite(blurScale) ? blurScale : 0.0f;
    // Capping comes before the cast because converting a float beyond int range is undefined. 7.9
    // gives 7, 0.5 gives 0 and 60 gives 49.
    return scale <= 0.0f ? 0 : static_cast<int>(std::min(scale, static_cast<float>(kMaxKernelSize)));
}

BilateralBlurEffect::BilateralBlurEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
}

// The program is not shared: the copy starts with no shader, the rebuild flag set and a built
// kernel of -1, so its first draw generates its own.
BilateralBlurEffect::BilateralBlurEffect(const BilateralBlurEffect& other)
    : RenderEffect(other)
    , mSettings(other.mSettings)
{
    streamTable().copy(*this, other);
}

BilateralBlurEffect::~BilateralBlurEffect() = default;

bool BilateralBlurEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

void BilateralBlurEffect::setBlurScale(float scale)
{
    // Changes just the stream's default; mSettings keeps its old value until prepareForFrame loads
    // the streams again.
    if (mBlurScaleStream) {
        mBlurScaleStream->setDefaultValue(PropertyValue(static_cast<double>(scale), PropertyValue::kOneD));
    }
}

void BilateralBlurEffect::prepareForFrame(const TimeUnit& time)
{
    if (streamTable().load(*this, JxSeconds2Milli(time.seconds()), mSettings)) {
        mRebuild = true;
    }
    RenderEffect::prepareForFrame(time);
}

std::string BilateralBlurEffect::FragmentSource(int kernelSize, int sigma)
{
    std::ostringstream s;
    s << "varying vec2 textureCoords;\n"
         "uniform sampler2D texture_j1x;\n"
         "uniform vec2 viewSize;\n";
    if (kernelSize <= 0) {
        s << "void main()\n{\n    gl_FragColor = texture2D(texture_j1x, textureCoords);\n}\n";
        return s.str();
    }
    // The radius on either side of the centre: 9 gives 4 and a 9-entry array, while an even 8
    // gives 3 and so 7 entries. Sizes 1 and 2 give 0, a single tap that returns the centre colour.
    const int k = (kernelSize - 1) / 2;
    const double bsigma = 1.0 / sigma;
    // Scales the colour weight to 1 for identical colours. With sigma 10 the colour sigma is 0.1,
    // its peak density 3.9894 and this factor about 0.2507.
    const double bz = 1.0 / normpdf(0.0f, static_cast<float>(1.0 / sigma));
    s << "const int kSize = " << k << ";\n";
    s << "const float BSIGMA = " << bsigma << ";\n";
    s << "const float bZ = " << bz << ";\n";
    s << "float normpdf3(vec3 v, float sigma)\n{\n"
         "    return 0.39894 * exp(-0.5 * dot(v, v) / (sigma * sigma)) / sigma;\n}\n";
    s << "void main()\n{\n";
    s << "    float kernel[" << (2 * k + 1) << "];\n";
    std::ostringstream numbers;
    // Keeps a decimal point in every weight, since GLSL ES does not convert an integer literal to
    // float.
    numbers.setf(std::ios::showpoint);
    for (int i = 0; i <= k; ++i) {
        numbers.str(std::string());
        numbers << normpdf(static_cast<float>(i), static_cast<float>(sigma));
        s << "    kernel[" << (k + i) << "] = " << numbers.str() << ";\n";
        // The weights are symmetric, so each distance fills two entries; the centre, at distance
        // 0, is written once.
        if (i > 0) {
            s << "    kernel[" << (k - i) << "] = " << numbers.str() << ";\n";
        }
    }
    // Offsets are added in pixels and divided back by viewSize, so one loop step is one pixel of
    // the drawn size. The centre tap always has a positive weight, which keeps total above zero.
    // Alpha comes from the centre unblurred.
    s << "    vec4 c0 = texture2D(texture_j1x, textureCoords);\n"
         "    vec3 sum = vec3(0.0);\n"
         "    float total = 0.0;\n"
         "    for (int i = -kSize; i <= kSize; ++i) {\n"
         "        for (int j = -kSize; j <= kSize; ++j) {\n"
         "            vec3 c = texture2D(texture_j1x, (textureCoords * viewSize + vec2(float(i), float(j))) / "
         "viewSize).rgb;\n"
         "            float w = normpdf3(c - c0.rgb, BSIGMA) * bZ * kernel[kSize + j] * kernel[kSize + i];\n"
         "            total += w;\n"
         "            sum += w * c;\n"
         "        }\n"
         "    }\n"
         "    gl_FragColor = vec4(sum / total, c0.a);\n"
         "}\n";
    return s.str();
}

void BilateralBlurEffect::rebuildShader(int kernelSize, int sigma)
{
    mShader = GLPassRunner::NewProgram(GLPassRunner::QuadProgram(FragmentSource(kernelSize, sigma)));
    mRebuild = false;
    ++mShaderBuilds;
}

int BilateralBlurEffect::BoundedKernelSize(int kernelSize, long long pixels)
{
    if (kernelSize <= 1 || pixels <= 0) {
        return kernelSize;
    }
    // Solves side * side * pixels <= budget for the side. At 1920x1080 that is sqrt(268435456 /
    // 2073600), about 11.4, so a request of 49 is drawn with 11.
    const int widest = static_cast<int>(std::sqrt(static_cast<double>(kMaxTapsPerFrame) / static_cast<double>(pixels)));
    if (kernelSize <= widest) {
        return kernelSize;
    }
    // An odd side keeps the kernel centred; at least the 3 x 3 neighbourhood is kept.
    const int bounded = std::max(widest % 2 == 0 ? widest - 1 : widest, 3);
    // The floor of 3 must not widen a smaller request: 2 stays 2.
    return std::min(bounded, kernelSize);
}

bool BilateralBlurEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    std::shared_ptr<GLFrameBufferManager> frameBuffers = mParent ? mParent->frameBufferManager() : nullptr;
    std::shared_ptr<GLGlobalSettings> settings = mParent ? mParent->glGlobalSettings() : nullptr;
    // A null mParent leaves both pointers null, so passing this check also makes the mParent calls
    // below valid.
    if (!input || !frameBuffers || !settings) {
        return false;
    }
    const Vec2i size = mParent->convertByResolutionRatio(mParent->layerSizeExtendData().size);
    const int requested = RequestedKernelSize(mSettings.blurScale);
    // The cast on the first factor makes the whole product 64-bit, and clamping each side to 1
    // keeps it positive.
    const long long pixels = static_cast<long long>(std::max(size.x, 1)) * std::max(size.y, 1);
    const int kernel = BoundedKernelSize(requested, pixels);
    // The kernel is compared as well as the flag because a change of layer size can alter the
    // bound while the settings stay the same. A null program is tried again on the next draw.
    if (mRebuild || mShader == nullptr || kernel != mBuiltKernel) {
        // Logs when the narrowed side differs from the one in use, so a steady animation does not
        // repeat the warning for each frame.
        if (kernel != requested && kernel != mBuiltKernel) {
            JXLogWarn("bilateral kernel of %d narrowed to %d on a %dx%d layer", requested, kernel, size.x, size.y);
        }
        rebuildShader(kernel, 10);
        mBuiltKernel = kernel;
    }
    GLPass pass;
    pass.shader = mShader.get();
    pass.inputs = {GLPassInput("texture_j1x", input, 0)};
    pass.values = {GLPassValue::Float("viewSize", static_cast<float>(size.x), static_cast<float>(size.y))};
    GLPassRunner runner;
    return runner.draw(settings.get(), pass);
}

} // namespace Core
} // namespace NQVideoEngine
