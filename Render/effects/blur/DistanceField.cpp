#include "effects/blur/DistanceField.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "effects/blur/BevelGaussianBlurRender.h"
#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "gl/passes/GaussianBlurRender.h"
#include "gl/passes/PassDrawing.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

const char* const kPlainVertex = R"(
attribute vec2 position;
attribute vec2 input_uv;
varying vec2 uv;
void main()
{
    gl_Position = vec4(position, 0.0, 1.0);
    uv = input_uv;
}
)";

const char* const kFlipVertex = R"(
attribute vec2 position;
attribute vec2 input_uv;
uniform float flip;
varying vec2 uv;
void main()
{
    gl_Position = vec4(position, 0.0, 1.0);
    uv = vec2(input_uv.x, input_uv.y * sign(flip) + step(flip, 0.0));
}
)";

const char* const kNeonSeed = R"(
varying vec2 uv;
uniform sampler2D t0;
uniform vec2 viewSize;
uniform float inner;
void main()
{
    vec2 p = gl_FragCoord.xy;
    bool opaque = texture2D(t0, uv).a >= 0.6;
    bool seed = inner < 0.5 ? opaque : !opaque;
    vec2 c = seed ? p : vec2(0.0);
    gl_FragColor = vec4(floor(c.x / 256.0), mod(c.x, 256.0), floor(c.y / 256.0), mod(c.y, 256.0));
}
)";

const char* const kNeonJump = R"(
varying vec2 uv;
uniform sampler2D t0;
uniform vec2 viewSize;
uniform float level;
uniform float maxLevel;
void main()
{
    vec2 p = gl_FragCoord.xy;
    float s = exp2(maxLevel - level);
    float bestKey = 99999.9;
    vec2 best = vec2(99999.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            vec4 t = texture2D(t0, (p + vec2(float(x), float(y)) * s) / viewSize);
            vec2 q = vec2(t.r * 256.0 + t.g, t.b * 256.0 + t.a);
            if (q.x == 0.0 || q.y == 0.0) {
                continue;
            }
            vec2 d = (q - p) * 0.01;
            float key = dot(d, d);
            if (key < bestKey) {
                bestKey = key;
                best = q;
            }
        }
    }
    gl_FragColor = vec4(floor(best.x / 256.0), mod(best.x, 256.0), floor(best.y / 256.0), mod(best.y, 256.0));
}
)";

const char* const kNeonOutput = R"(
varying vec2 uv;
uniform sampler2D t0;
uniform vec2 mapSize;
uniform float distLimit;
void main()
{
    vec2 p = gl_FragCoord.xy;
    vec4 t = texture2D(t0, p / mapSize);
    vec2 q = vec2(t.r * 256.0 + t.g, t.b * 256.0 + t.a);
    float d = length(q - p) / distLimit;
    gl_FragColor = vec4(d, d, d, 1.0);
}
)";

const char* const kBevelSeed = R"(
varying vec2 uv;
uniform sampler2D t0;
uniform vec2 viewSize;
void main()
{
    vec2 p = gl_FragCoord.xy;
    gl_FragColor = texture2D(t0, uv).a < 0.01 ? vec4(p, 0.0, 1.0) : vec4(0.0, 0.0, 0.0, 1.0);
}
)";

// The jump pass of seeds whose pixel coordinates t0 keeps in the channels coords: the nearest of the nine
// samples s apart; output writes gl_FragColor from it (best).
std::string coordinateJump(const char* coords, const char* output)
{
    return std::string(R"(
varying vec2 uv;
uniform sampler2D t0;
uniform vec2 viewSize;
uniform float level;
uniform float maxLevel;
void main()
{
    vec2 p = gl_FragCoord.xy;
    float s = exp2(maxLevel - level);
    float bestKey = 999999.0;
    vec2 best = vec2(999999.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            vec2 q = texture2D(t0, (p + vec2(float(x), float(y)) * s) / viewSize).)")
        + coords + R"(;
            if (q.x == 0.0 || q.y == 0.0) {
                continue;
            }
            vec2 d = q - p;
            float key = dot(d, d);
            if (key < bestKey) {
                bestKey = key;
                best = q;
            }
        }
    }
    )" + output
        + R"(
}
)";
}

const char* const kBevelOutput = R"(
varying vec2 uv;
uniform sampler2D t0;
uniform sampler2D screenTexture;
uniform vec2 mapSize;
uniform float gamma;
uniform float startClip;
uniform float edgeClip;
uniform float edgeFeather;
uniform float distLimit;
uniform float flip;
void main()
{
    vec2 p = gl_FragCoord.xy;
    vec2 screenUv = vec2(uv.x, uv.y * sign(flip) + step(flip, 0.0));
    float d = length(texture2D(t0, uv).xy - p) / distLimit;
    d = pow(d, gamma);
    float h = smoothstep(startClip, 1.0, d);
    float edgeEnd = edgeClip + (1.0 - edgeClip) * edgeFeather;
    float edge = edgeEnd > edgeClip ? smoothstep(edgeClip, edgeEnd, h) : step(edgeClip, h);
    float alpha = edge * texture2D(screenTexture, screenUv).a;
    gl_FragColor = vec4(h, h, 1.0, alpha);
}
)";

const char* const kSdfSeed = R"(
varying vec2 uv;
uniform sampler2D t0;
uniform vec2 viewSize;
uniform float flip;
float insideAt(vec2 u)
{
    return texture2D(t0, u).a >= 0.1 ? 1.0 : 0.0;
}
void main()
{
    vec2 u = vec2(uv.x, uv.y * sign(flip) + step(flip, 0.0));
    vec2 texel = 1.0 / viewSize;
    float inside = insideAt(u);
    float outside = 4.0 - insideAt(u + vec2(0.0, 1.0) * texel) - insideAt(u + vec2(0.0, -1.0) * texel)
        - insideAt(u + vec2(-1.0, 0.0) * texel) - insideAt(u + vec2(1.0, 0.0) * texel);
    float edge = min(1.0, inside * outside);
    gl_FragColor = vec4(inside, edge, edge > 0.5 ? gl_FragCoord.xy : vec2(0.0));
}
)";

const char* const kSdfOutput = R"(
varying vec2 uv;
uniform sampler2D t0;
uniform float distLimit;
void main()
{
    vec4 t = texture2D(t0, uv);
    float d = length(t.zw - gl_FragCoord.xy) / distLimit;
    d = d * mix(1.0, -1.0, t.x);
    gl_FragColor = vec4(d, d, d, 1.0);
}
)";

const char* const kGodRaySeed = R"(
varying vec2 uv;
uniform sampler2D sourceTexture;
uniform vec2 srcSize;
uniform vec2 offset;
uniform vec2 viewSize;
uniform float threshold;
uniform float thresholdSmooth;
void main()
{
    vec2 f = uv * viewSize - offset;
    vec4 c = texture2D(sourceTexture, clamp(f / srcSize, 0.0, 1.0));
    vec3 rgb = c.a > 0.0 ? c.rgb / c.a : vec3(0.0);
    float luma = 0.2125 * rgb.r + 0.7154 * rgb.g + 0.0721 * rgb.b;
    float t = 1.0 - threshold;
    float low = (1.0 - thresholdSmooth) * t;
    float high = t + (1.0 - t) * thresholdSmooth;
    float keep = high > low ? smoothstep(low, high, luma) : step(low, luma);
    float a = c.a * keep;
    gl_FragColor = vec4(rgb * a, a) * 0.001;
}
)";

const char* const kGodRayJump = R"(
varying vec2 uv;
uniform sampler2D t0;
uniform vec2 viewSize;
uniform vec2 center;
uniform float level;
uniform float maxLevel;
void main()
{
    vec2 f = uv * viewSize;
    vec4 c = texture2D(t0, uv);
    if (level < maxLevel) {
        vec2 v = f - center;
        float s = exp2(level);
        if (s <= length(v)) {
            c += texture2D(t0, (f - normalize(v) * s) / viewSize);
        }
    }
    gl_FragColor = c;
}
)";

void registerShader(RenderLayer* layer, const char* name, const char* vertex, const std::string& fragment)
{
    PassDrawing::registerProgram(layer, name, vertex, fragment, GLShaderTypeES2, GLShaderCachePriority2, "input_uv");
}

void lookUp(RenderLayer* layer, std::shared_ptr<GLShader>& shader, const char* name)
{
    if (!shader && layer && layer->shaderManager()) {
        shader = layer->shaderManager()->getShader(name);
    }
}

int glVersionOf(const RenderLayer* layer)
{
    std::shared_ptr<GLGlobalSettings> settings = layer ? layer->glGlobalSettings() : nullptr;
    const int* version = settings ? settings->glVersion() : nullptr;
    return version ? *version : 0;
}

// The steps shared by every pass of one draw: the saved destination, the quad buffer and the ping-pong swap.
class PassRunner {
public:
    PassRunner(RenderLayer* layer, JumpFloodTextures& textures)
        : mTextures(textures)
    {
        mFrameBuffers = layer ? layer->frameBufferManager() : nullptr;
        mDestination = mFrameBuffers ? mFrameBuffers->currentDestination() : nullptr;
        std::shared_ptr<GLGlobalSettings> settings = layer ? layer->glGlobalSettings() : nullptr;
        mQuad = settings ? settings->quadBuffer() : 0;
        if (mDestination) {
            mDestination->save();
        }
        Driver::GL()->glBindBuffer(GL_ARRAY_BUFFER, mQuad);
    }
    ~PassRunner()
    {
        Driver::GL()->glBindBuffer(GL_ARRAY_BUFFER, 0);
        if (mDestination) {
            mDestination->restore();
        }
    }
    bool valid() const { return mDestination != nullptr; }

    // Binds the write texture cleared, runs uniforms on the used shader, draws and swaps; false without shader.
    template <class Uniforms> bool pass(const std::shared_ptr<GLShader>& shader, Uniforms uniforms)
    {
        if (!mDestination || !shader) {
            return false;
        }
        mDestination->setTexture(mTextures.writeTexture());
        mFrameBuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
        if (!shader->useProgram()) {
            return false;
        }
        OpenGLSuite* gl = Driver::GL();
        gl->glBindBuffer(GL_ARRAY_BUFFER, mQuad);
        shader->setAttribute2fv(0, nullptr, 16);
        shader->setAttribute2fv(1, reinterpret_cast<const float*>(8), 16);
        uniforms(*shader);
        gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        shader->disableVertexAttributeArray(0);
        shader->disableVertexAttributeArray(1);
        mTextures.flip();
        ++mCount;
        return true;
    }
    int count() const { return mCount; }

private:
    JumpFloodTextures& mTextures;
    std::shared_ptr<GLFrameBufferManager> mFrameBuffers;
    std::shared_ptr<GLRenderDestination> mDestination;
    GLuint mQuad = 0;
    int mCount = 0;
};

Vec2i mapSizeFor(const RenderLayer* layer, const Vec2T<float>& size, int factor)
{
    const float divisor = static_cast<float>(std::max(factor, 1));
    const Vec2i raw(static_cast<int>(std::ceil(size.x / divisor)), static_cast<int>(std::ceil(size.y / divisor)));
    const Vec2i scaled = layer ? layer->convertByResolutionRatio(raw) : raw;
    return Vec2i(std::max(scaled.x, 1), std::max(scaled.y, 1));
}

Vec2i unscaledMapSize(const Vec2T<float>& size, int factor)
{
    const float divisor = static_cast<float>(std::max(factor, 1));
    return Vec2i(std::max(static_cast<int>(std::ceil(size.x / divisor)), 1),
        std::max(static_cast<int>(std::ceil(size.y / divisor)), 1));
}

float inputFlip(const GLTexture& input)
{
    return input.flipped ? -1.0f : 1.0f;
}

// Blurs the read texture in place, borrowing the write texture for the first pass.
template <class Blur>
void smooth(
    Blur& blur, RenderLayer* layer, JumpFloodTextures& textures, const Vec2T<float>& size, int factor, float scale)
{
    std::shared_ptr<GLFrameBufferManager> frameBuffers = layer->frameBufferManager();
    std::shared_ptr<GLRenderDestination> destination = frameBuffers ? frameBuffers->currentDestination() : nullptr;
    if (!destination) {
        return;
    }
    destination->setTexture(textures.readTexture());
    blur.setBlurScale(scale);
    blur.setTempTexture(textures.writeTexture());
    blur.draw(layer, unscaledMapSize(size, factor), textures.readTexture(), 1.0f);
    blur.setTempTexture(nullptr);
}

// The jump passes of levels 0 to maxLevel, each reading the last pass's output; extra sets further uniforms.
template <class Extra>
void jumpPasses(PassRunner& runner, JumpFloodTextures& textures, const std::shared_ptr<GLShader>& jump, int maxLevel,
    const Vec2T<float>& viewSize, Extra extra)
{
    for (int level = 0; level <= maxLevel; ++level) {
        const std::shared_ptr<GLTexture> read = textures.readTexture();
        runner.pass(jump, [&](GLShader& s) {
            s.setUniform1f("level", static_cast<float>(level));
            s.setUniform1f("maxLevel", static_cast<float>(maxLevel));
            s.setUniform2f("viewSize", viewSize);
            extra(s);
            s.setUniformTexture("t0", GL_TEXTURE_2D, static_cast<int>(read->id), 0);
        });
    }
}

void noUniforms(GLShader&) { }

} // namespace

JumpFloodTextures::~JumpFloodTextures()
{
    release();
}

void JumpFloodTextures::ensure(const Vec2i& size, int glVersion)
{
    if (mTextures[0] && !(size != mSize)) {
        return;
    }
    release();
    for (std::shared_ptr<GLTexture>& slot : mTextures) {
        slot = std::make_shared<GLTexture>(glVersion > 2 ? CreateTextureFloat(size.x, size.y, true, nullptr)
                                                         : CreateTexture(size.x, size.y, true, nullptr));
    }
    mSize = size;
}

void JumpFloodTextures::release()
{
    for (std::shared_ptr<GLTexture>& slot : mTextures) {
        if (slot) {
            DeleteTexture(*slot);
            slot.reset();
        }
    }
}

void JumpFloodTextures::setFilter(int filter)
{
    OpenGLSuite* gl = Driver::GL();
    for (const std::shared_ptr<GLTexture>& slot : mTextures) {
        if (slot) {
            gl->glBindTexture(GL_TEXTURE_2D, slot->id);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        }
    }
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

int CalculateJumpFloodIteration(int a, int b)
{
    const float quotient = std::ceil(static_cast<float>(a) / static_cast<float>(b));
    // A zero divisor gives an infinite quotient (the largest count) or, for 0 / 0, none (the smallest).
    if (std::isnan(quotient) || quotient < 3.0f) {
        return 1;
    }
    const int n = quotient < 2.0e9f ? static_cast<int>(quotient) : 2000000000;
    int result = 2;
    int bound = 4;
    while (result < 11 && n > bound) {
        ++result;
        bound *= 2;
    }
    return result;
}

int ClampJumpFloodFactor(int factor)
{
    return std::min(std::max(factor, 1), 4);
}

void JumpFloodRenderer::releaseResources()
{
    mTextures.release();
    mTextures.resetIndex();
    mSeed.reset();
    mJump.reset();
    mOutput.reset();
}

bool JumpFloodRenderer::beginDraw(const std::shared_ptr<GLTexture>& input, int factor)
{
    mPasses = 0;
    if (!input || !mLayer) {
        return false;
    }
    mTextures.resetIndex();
    mFactor = ClampJumpFloodFactor(factor);
    return true;
}

Vec2T<float> JumpFloodRenderer::prepareMap(const Vec2i& map, const char* seed, const char* jump, const char* output)
{
    mTextures.ensure(map, glVersionOf(mLayer));
    lookUp(mLayer, mSeed, seed);
    lookUp(mLayer, mJump, jump);
    if (output) {
        lookUp(mLayer, mOutput, output);
    }
    return Vec2T<float>(static_cast<float>(map.x), static_cast<float>(map.y));
}

DistanceField::DistanceField(RenderLayer* layer)
    : JumpFloodRenderer(layer)
{
    registerShader(layer, "Neon_FirstShader", kFlipVertex, kNeonSeed);
    registerShader(layer, "Neon_jfaShader", kPlainVertex, kNeonJump);
    registerShader(layer, "Neon_outputShader", kPlainVertex, kNeonOutput);
}

DistanceField::~DistanceField()
{
    unprepare();
}

void DistanceField::unprepare()
{
    releaseResources();
    delete mBlur;
    mBlur = nullptr;
}

void DistanceField::draw(const std::shared_ptr<GLTexture>& input, const Vec2T<float>& size, int factor, int maxLevel,
    Type type, float distance, float blur)
{
    mSmoothed = false;
    if (!beginDraw(input, factor)) {
        return;
    }
    mDistanceLimit = mLayer->convertByResolutionRatio(distance) / static_cast<float>(mFactor);
    const Vec2T<float> m
        = prepareMap(mapSizeFor(mLayer, size, factor), "Neon_FirstShader", "Neon_jfaShader", "Neon_outputShader");
    {
        PassRunner runner(mLayer, mTextures);
        if (!runner.valid()) {
            return;
        }
        mTextures.setFilter(GL_NEAREST);
        runner.pass(mSeed, [&](GLShader& s) {
            s.setUniform2f("viewSize", m);
            s.setUniform1f("inner", type == Inner ? 1.0f : 0.0f);
            s.setUniformTexture("t0", GL_TEXTURE_2D, static_cast<int>(input->id), 0);
            s.setUniform1f("flip", inputFlip(*input));
        });
        jumpPasses(runner, mTextures, mJump, maxLevel, m, noUniforms);
        const std::shared_ptr<GLTexture> read = mTextures.readTexture();
        runner.pass(mOutput, [&](GLShader& s) {
            s.setUniform2f("mapSize", m);
            s.setUniform1f("distLimit", mDistanceLimit);
            s.setUniformTexture("t0", GL_TEXTURE_2D, static_cast<int>(read->id), 0);
        });
        mTextures.setFilter(GL_LINEAR);
        mPasses = runner.count();
        if (blur >= 1.0f) {
            if (mBlur == nullptr) {
                mBlur = new GaussianBlurRender(false);
            }
            smooth(*mBlur, mLayer, mTextures, size, factor, blur);
            mSmoothed = true;
        }
    }
}

BevelDistanceField::BevelDistanceField(RenderLayer* layer)
    : JumpFloodRenderer(layer)
    , mBlur(new BevelGaussianBlurRender(false))
{
    registerShader(layer, "BevelFirstShader", kFlipVertex, kBevelSeed);
    registerShader(layer, "BevelJfaShader", kPlainVertex, coordinateJump("xy", "gl_FragColor = vec4(best, 0.0, 1.0);"));
    registerShader(layer, "BevelOutputShader", kPlainVertex, kBevelOutput);
}

BevelDistanceField::~BevelDistanceField()
{
    unprepare();
}

void BevelDistanceField::unprepare()
{
    releaseResources();
    delete mBlur;
    mBlur = nullptr;
}

void BevelDistanceField::draw(const std::shared_ptr<GLTexture>& input, const Vec2T<float>& size, int factor,
    int maxLevel, float distance, float blur, float gamma, float startClip, float edgeClip, float edgeFeather)
{
    if (!beginDraw(input, factor)) {
        return;
    }
    mDistanceLimit = distance / static_cast<float>(mFactor);
    const Vec2T<float> m
        = prepareMap(mapSizeFor(mLayer, size, factor), "BevelFirstShader", "BevelJfaShader", "BevelOutputShader");
    PassRunner runner(mLayer, mTextures);
    if (!runner.valid()) {
        return;
    }
    mTextures.setFilter(GL_NEAREST);
    runner.pass(mSeed, [&](GLShader& s) {
        s.setUniform2f("viewSize", m);
        s.setUniform1f("flip", inputFlip(*input));
        s.setUniformTexture("t0", GL_TEXTURE_2D, static_cast<int>(input->id), 0);
    });
    jumpPasses(runner, mTextures, mJump, maxLevel, m, noUniforms);
    const std::shared_ptr<GLTexture> read = mTextures.readTexture();
    runner.pass(mOutput, [&](GLShader& s) {
        s.setUniform2f("mapSize", m);
        s.setUniform1f("gamma", gamma);
        s.setUniform1f("startClip", startClip);
        s.setUniform1f("edgeClip", edgeClip);
        s.setUniform1f("edgeFeather", edgeFeather);
        s.setUniform1f("distLimit", mDistanceLimit);
        s.setUniformTexture("t0", GL_TEXTURE_2D, static_cast<int>(read->id), 0);
        s.setUniformTexture("screenTexture", GL_TEXTURE_2D, static_cast<int>(input->id), 1);
        s.setUniform1f("flip", inputFlip(*input));
    });
    mTextures.setFilter(GL_LINEAR);
    mPasses = runner.count();
    if (blur >= 1.0f && mBlur != nullptr) {
        smooth(*mBlur, mLayer, mTextures, size, factor, blur);
    }
}

SDFRender::SDFRender(RenderLayer* layer)
    : JumpFloodRenderer(layer)
{
    registerShader(layer, "SDFRender_firstShader", kPlainVertex, kSdfSeed);
    registerShader(layer, "SDFRender_JFAShader", kPlainVertex,
        coordinateJump("zw", "gl_FragColor = vec4(texture2D(t0, p / viewSize).xy, best);"));
    registerShader(layer, "SDFRender_OutputShader", kPlainVertex, kSdfOutput);
}

SDFRender::~SDFRender()
{
    mTextures.release();
    delete mBlur;
}

void SDFRender::unprepare()
{
    releaseResources();
    delete mBlur;
    mBlur = nullptr;
}

void SDFRender::draw(
    const std::shared_ptr<GLTexture>& input, const Vec2T<float>& size, int factor, float distance, float blur)
{
    if (!beginDraw(input, factor)) {
        return;
    }
    mDistanceLimit = mLayer->convertByResolutionRatio(distance) / static_cast<float>(mFactor);
    const float truncated = std::isfinite(distance) ? std::min(std::max(distance, -1.0e9f), 1.0e9f) : 0.0f;
    const int levels = std::max(3, CalculateJFAIteration(static_cast<int>(truncated), mFactor));
    const Vec2T<float> m = prepareMap(
        mapSizeFor(mLayer, size, factor), "SDFRender_firstShader", "SDFRender_JFAShader", "SDFRender_OutputShader");
    PassRunner runner(mLayer, mTextures);
    if (!runner.valid()) {
        return;
    }
    mTextures.setFilter(GL_NEAREST);
    runner.pass(mSeed, [&](GLShader& s) {
        s.setUniform2f("viewSize", m);
        s.setUniform1f("flip", inputFlip(*input));
        s.setUniformTexture("t0", GL_TEXTURE_2D, static_cast<int>(input->id), 0);
    });
    jumpPasses(runner, mTextures, mJump, levels, m, noUniforms);
    const std::shared_ptr<GLTexture> read = mTextures.readTexture();
    runner.pass(mOutput, [&](GLShader& s) {
        s.setUniform1f("distLimit", mDistanceLimit);
        s.setUniformTexture("t0", GL_TEXTURE_2D, static_cast<int>(read->id), 0);
    });
    mTextures.setFilter(GL_LINEAR);
    mPasses = runner.count();
    if (blur >= 1.0f) {
        if (mBlur == nullptr) {
            mBlur = new GaussianBlurRender(false);
        }
        smooth(*mBlur, mLayer, mTextures, size, factor, blur);
    }
}

GodRayJFRender::GodRayJFRender(RenderLayer* layer)
    : JumpFloodRenderer(layer)
{
    registerShader(layer, "GodRayFirstShader", kFlipVertex, kGodRaySeed);
    registerShader(layer, "GodRayJfShader", kPlainVertex, kGodRayJump);
}

GodRayJFRender::~GodRayJFRender()
{
    releaseResources();
}

void GodRayJFRender::draw(const std::shared_ptr<GLTexture>& input, const Vec2T<float>& srcSize,
    const Vec2T<float>& mapSize, const Vec2T<float>& offset, const Vec2T<float>& center, float length,
    const Vec2T<float>& threshold, int factor)
{
    if (!beginDraw(input, factor)) {
        return;
    }
    const Vec2T<float> source(srcSize.x / static_cast<float>(mFactor), srcSize.y / static_cast<float>(mFactor));
    auto side = [](float v) {
        return std::isfinite(v) ? std::min(std::max(static_cast<int>(std::ceil(std::max(v, 1.0f))), 1), 16384) : 1;
    };
    const Vec2i map(side(mapSize.x), side(mapSize.y));
    const float ray = std::isfinite(length) ? std::min(std::max(length, 0.0f), 1.0e9f) : 0.0f;
    mLength = std::ceil(ray / static_cast<float>(std::max(factor, 1)));
    mLevels = CalculateJumpFloodIteration(static_cast<int>(mLength), 1);
    const Vec2T<float> m = prepareMap(map, "GodRayFirstShader", "GodRayJfShader", nullptr);
    PassRunner runner(mLayer, mTextures);
    if (!runner.valid()) {
        return;
    }
    runner.pass(mSeed, [&](GLShader& s) {
        s.setUniform2f("srcSize", source);
        s.setUniform2f("offset", offset);
        s.setUniform1f("threshold", threshold.x);
        s.setUniform2f("viewSize", m);
        s.setUniform1f("thresholdSmooth", threshold.y);
        s.setUniform1f("flip", inputFlip(*input));
        s.setUniformTexture("sourceTexture", GL_TEXTURE_2D, static_cast<int>(input->id), 0);
    });
    jumpPasses(runner, mTextures, mJump, mLevels, m, [&](GLShader& s) { s.setUniform2f("center", center); });
    mPasses = runner.count();
}

} // namespace Core
} // namespace NQVideoEngine
