/*
 * Computes distance maps and light rays on the GPU with a pair of textures that take turns as
 * input and output. A draw prepares the pair and the programs, writes a seed pass, runs passes
 * whose sample distance changes by a factor of two each time, and in the three distance renderers
 * converts the nearest seed into a distance. The ray renderer uses the same frame but sums colours
 * along lines. FloodPasses swaps the pair after each successful pass, so the latest result is in
 * the read texture, which is also where an optional blur leaves it.
 */
#include "effects/blur/DistanceField.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "effects/blur/BevelGaussianBlurRender.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/GaussianBlurRender.h"
#include "gl/passes/PassDrawing.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Marks seeds by storing their own pixel position, split into a multiple of 256 and a rest: x =
// 300.5 becomes 1 and 44.5. Zero means no seed, which cannot clash with a position because
// gl_FragCoord starts at 0.5. inner 0 seeds the pixels with alpha of at least 0.6, inner 1 the
// others.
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

// Keeps the nearest seed known to nine texels s apart. With maxLevel 3 the steps are 8, 4, 2 and
// 1. A texel that finds none stores 99999, which is not 0 and is read as a position later; its key
// is then far above the starting bestKey, so it loses to real seeds. Both this test and the seed's
// zero mark rely on the same encoding.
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

// Decodes the nearest seed and writes its distance as a fraction of distLimit, 0 on a seed and
// above 1 beyond the limit, with no clamping here.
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

// Seeds are the nearly transparent pixels, so the distance grows from the outline into the shape.
// Positions are stored whole in two channels, with 0 again meaning no seed.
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
    // Distances are compared squared and unscaled against 999999, so a seed 1000 pixels away or
    // more is not taken. The placeholder 999999 for texels without a seed loses the same
    // comparison in later passes.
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

// Shapes the distance into a height and masks it with the input's alpha; sourceFlip applies to
// that input and not to the map. With edgeClip 0.2 and edgeFeather 0.5 the edge ramps from 0.2 to
// 0.6. Without feather both ends coincide, where smoothstep is undefined in GLSL, so a hard step
// is used.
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
uniform float sourceFlip;
void main()
{
    vec2 p = gl_FragCoord.xy;
    vec2 screenUv = vec2(uv.x, uv.y * sign(sourceFlip) + step(sourceFlip, 0.0));
    float d = length(texture2D(t0, uv).xy - p) / distLimit;
    d = pow(d, gamma);
    float h = smoothstep(startClip, 1.0, d);
    float edgeEnd = edgeClip + (1.0 - edgeClip) * edgeFeather;
    float edge = edgeEnd > edgeClip ? smoothstep(edgeClip, edgeEnd, h) : step(edgeClip, h);
    float alpha = edge * texture2D(screenTexture, screenUv).a;
    gl_FragColor = vec4(h, h, 1.0, alpha);
}
)";

// Writes an inside flag, an edge flag and, for edge texels, their position. An edge is an inside
// texel with at least one of its four neighbours outside: outside counts those neighbours, and the
// product is 0 for texels that lie outside themselves.
const char* const kSdfSeed = R"(
varying vec2 uv;
uniform sampler2D t0;
uniform vec2 viewSize;
uniform float sourceFlip;
float insideAt(vec2 u)
{
    return texture2D(t0, u).a >= 0.1 ? 1.0 : 0.0;
}
void main()
{
    vec2 u = vec2(uv.x, uv.y * sign(sourceFlip) + step(sourceFlip, 0.0));
    vec2 texel = 1.0 / viewSize;
    float inside = insideAt(u);
    float outside = 4.0 - insideAt(u + vec2(0.0, 1.0) * texel) - insideAt(u + vec2(0.0, -1.0) * texel)
        - insideAt(u + vec2(-1.0, 0.0) * texel) - insideAt(u + vec2(1.0, 0.0) * texel);
    float edge = min(1.0, inside * outside);
    gl_FragColor = vec4(inside, edge, edge > 0.5 ? gl_FragCoord.xy : vec2(0.0));
}
)";

// The inside flag in x turns the distance negative within the shape and leaves it positive
// outside.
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

// Adds the map to a copy of itself shifted along the ray from the centre by 2^level, so the number
// of summed samples doubles per level: after levels 0, 1 and 2 a texel holds 8. The last level
// copies without adding. The distance test ends rays at the centre and also keeps normalize from
// getting a zero vector, since s is at least 1.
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

// Every pass runs on the quad stage: with the input's flip for the seed passes that read the layer's input, with
// coordinates passed through for the passes that read the map (and the seeds that flip when they sample).
void registerShader(RenderLayer* layer, const char* name, const std::string& fragment)
{
    GLPassRunner::RegisterProgram(layer, name, fragment);
}

// A failed lookup leaves the pointer null, so the next draw tries again.
void lookUp(RenderLayer* layer, std::shared_ptr<GLShader>& shader, const char* name)
{
    if (!shader) {
        shader = PassDrawing::registeredProgram(layer, name);
    }
}

// 0 when the settings or the version are missing, which makes ensure choose the non-float
// textures.
int glVersionOf(const RenderLayer* layer)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(layer);
    const int* version = settings ? settings->glVersion() : nullptr;
    return version ? *version : 0;
}

// The passes of one draw: each writes the write texture, cleared, and swaps the pair.
class FloodPasses {
public:
    FloodPasses(RenderLayer* layer, JumpFloodTextures& textures, GLPassRunner& runner)
        : mTextures(textures)
        , mRunner(runner)
        , mSettings(PassDrawing::glSettings(layer))
    {
    }
    // Drawing needs a current destination even though the passes write to the map textures.
    bool valid() const { return mSettings && mSettings->frameBufferManager()->currentDestination(); }

    // pass with the shader drawn into the write texture; false without shader or when it does not draw.
    bool pass(const std::shared_ptr<GLShader>& shader, GLPass pass)
    {
        if (!valid() || !shader) {
            return false;
        }
        // pass is a copy, so the caller's object keeps its own shader and output.
        pass.shader = shader.get();
        pass.output = mTextures.writeTexture();
        if (!mRunner.draw(mSettings.get(), pass)) {
            return false;
        }
        // Swapping after success alone means that a failed pass leaves the previous result in the
        // read texture, and the next pass goes on from there.
        mTextures.flip();
        ++mCount;
        return true;
    }
    int count() const { return mCount; }

private:
    JumpFloodTextures& mTextures;
    GLPassRunner& mRunner;
    std::shared_ptr<GLGlobalSettings> mSettings;
    int mCount = 0;
};

// A pass of map texture input whose coordinates the quad stage passes through.
GLPass mapPass(const std::shared_ptr<GLTexture>& input, std::vector<GLPassValue> values)
{
    GLPass pass;
    pass.inputs = {GLPassInput("t0", input, 0)};
    pass.flipFromInput = false;
    pass.values = std::move(values);
    return pass;
}

GLPassValue size2(const char* name, const Vec2T<float>& v)
{
    return GLPassValue::Float(name, v.x, v.y);
}

// Rounds up before applying the layer's resolution ratio and keeps at least one texel per side:
// 1001 with factor 4 gives 251.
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

// Blurs the read texture in place, borrowing the write texture for the first pass.
template <class Blur>
void smooth(
    Blur& blur, RenderLayer* layer, JumpFloodTextures& textures, const Vec2T<float>& size, int factor, float scale)
{
    std::shared_ptr<GLFrameBufferManager> frameBuffers = PassDrawing::frameBuffers(layer);
    std::shared_ptr<GLRenderDestination> destination = frameBuffers ? frameBuffers->currentDestination() : nullptr;
    // Without a destination the map stays unblurred.
    if (!destination) {
        return;
    }
    // The blur draws into the current destination, so that is pointed at the read texture for the
    // moment and restored below; otherwise later draws would land in the map.
    destination->save();
    destination->setTexture(textures.readTexture());
    blur.setBlurScale(scale);
    blur.setTempTexture(textures.writeTexture());
    blur.draw(layer, unscaledMapSize(size, factor), textures.readTexture(), 1.0f);
    // Drops the blur's reference to the map texture, which this pair may delete or overwrite
    // later.
    blur.setTempTexture(nullptr);
    destination->restore();
}

// The jump passes of levels 0 to maxLevel, each reading the last pass's output; extra are further uniforms.
void jumpPasses(FloodPasses& passes, JumpFloodTextures& textures, const std::shared_ptr<GLShader>& jump, int maxLevel,
    const Vec2T<float>& viewSize, const std::vector<GLPassValue>& extra)
{
    // maxLevel is included, so there is one pass more than its value; a negative one gives none.
    for (int level = 0; level <= maxLevel; ++level) {
        std::vector<GLPassValue> values = {GLPassValue::Float("level", static_cast<float>(level)),
            GLPassValue::Float("maxLevel", static_cast<float>(maxLevel)), size2("viewSize", viewSize)};
        values.insert(values.end(), extra.begin(), extra.end());
        // readTexture has to be asked for again at each level, because the pass before swapped the
        // pair.
        passes.pass(jump, mapPass(textures.readTexture(), values));
    }
}

} // namespace

JumpFloodTextures::~JumpFloodTextures()
{
    release();
}

void JumpFloodTextures::ensure(const Vec2i& size, int glVersion)
{
    // The pair is created and released together, so the first slot stands for both. A different GL
    // version alone does not replace existing textures.
    if (mTextures[0] && !(size != mSize)) {
        return;
    }
    release();
    for (std::shared_ptr<GLTexture>& slot : mTextures) {
        // Float textures hold positions beyond the range of ordinary colour channels.
        slot = std::make_shared<GLTexture>(glVersion > 2 ? CreateTextureFloat(size.x, size.y, true, nullptr)
                                                         : CreateTexture(size.x, size.y, true, nullptr));
    }
    mSize = size;
}

// mSize stays as it was; the empty first slot is what makes ensure create the textures again.
void JumpFloodTextures::release()
{
    for (std::shared_ptr<GLTexture>& slot : mTextures) {
        if (slot) {
            DeleteTexture(*slot);
            slot.reset();
        }
    }
}

// Applies to both textures, so it holds whichever one is read next.
void JumpFloodTextures::setFilter(int filter)
{
    for (const std::shared_ptr<GLTexture>& slot : mTextures) {
        if (slot) {
            GLPassRunner::SetFilter(*slot, filter);
        }
    }
}

// The smallest count whose power of two reaches a / b rounded up, between 1 and 11. For 100 and 3
// the quotient is 34; the bound grows 4, 8, 16, 32, 64 and the result is 6. Quotients of 3 and 4
// give 2, and anything above 1024 gives 11.
int CalculateJumpFloodIteration(int a, int b)
{
    const float quotient = std::ceil(static_cast<float>(a) / static_cast<float>(b));
    // A zero divisor gives an infinite quotient (the largest count) or, for 0 / 0, none (the smallest).
    if (std::isnan(quotient) || quotient < 3.0f) {
        return 1;
    }
    // Converting an infinite or larger value to int would be undefined; the replacement still runs
    // into the limit of 11.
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

Vec2i JumpFloodMapSize(const RenderLayer* layer, const Vec2T<float>& size, int factor)
{
    return mapSizeFor(layer, size, factor);
}

// Queues a pass without drawing it and swaps the pair at once, so readTexture afterwards names the
// output of the pass just queued. The returned reference is invalidated by the next append if the
// vector reallocates, and the shader pointer must outlive the list.
GLPass& AppendJumpFloodPass(
    std::vector<GLPass>& list, JumpFloodTextures& textures, GLShader* shader, const std::shared_ptr<GLTexture>& input)
{
    GLPass pass;
    pass.shader = shader;
    pass.inputs = {GLPassInput("t0", input, 0)};
    pass.output = textures.writeTexture();
    pass.flipFromInput = false;
    list.push_back(pass);
    textures.flip();
    return list.back();
}

void SmoothJumpFloodMap(GaussianBlurRender& blur, RenderLayer* layer, JumpFloodTextures& textures,
    const Vec2T<float>& size, int factor, float scale)
{
    smooth(blur, layer, textures, size, factor, scale);
}

void JumpFloodRenderer::releaseResources()
{
    mTextures.release();
    mTextures.resetIndex();
    mRunner.release();
    mSeed.reset();
    mJump.reset();
    mOutput.reset();
}

bool JumpFloodRenderer::beginDraw(const std::shared_ptr<GLTexture>& input, int factor)
{
    // Reset before the checks, so that a refused draw reports no passes.
    mPasses = 0;
    if (!input || !mLayer) {
        return false;
    }
    // Each draw starts from the same slot, however many swaps the last one made.
    mTextures.resetIndex();
    mFactor = ClampJumpFloodFactor(factor);
    return true;
}

// Makes the pair fit the map, finds the programs that are not cached yet and returns the map size
// as floats for the uniforms. output may be null for a renderer without a final pass.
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
    registerShader(layer, "Neon_FirstShader", kNeonSeed);
    registerShader(layer, "Neon_jfaShader", kNeonJump);
    registerShader(layer, "Neon_outputShader", kNeonOutput);
}

DistanceField::~DistanceField()
{
    unprepare();
}

void DistanceField::unprepare()
{
    releaseResources();
    delete mBlur;
    // Cleared so that the destructor can run this again after an earlier unprepare without
    // deleting twice.
    mBlur = nullptr;
}

void DistanceField::draw(const std::shared_ptr<GLTexture>& input, const Vec2T<float>& size, int factor, int maxLevel,
    Type type, float distance, float blur)
{
    mSmoothed = false;
    if (!beginDraw(input, factor)) {
        return;
    }
    // The shader measures in map texels, so the limit is scaled to rendered pixels and then
    // divided by the factor: 40 at full resolution with factor 2 becomes 20.
    mDistanceLimit = mLayer->convertByResolutionRatio(distance) / static_cast<float>(mFactor);
    const Vec2T<float> m
        = prepareMap(mapSizeFor(mLayer, size, factor), "Neon_FirstShader", "Neon_jfaShader", "Neon_outputShader");
    {
        FloodPasses passes(mLayer, mTextures, mRunner);
        if (!passes.valid()) {
            return;
        }
        // Texels hold positions during the flood; interpolating two of them would name a point
        // that is no seed.
        mTextures.setFilter(GL_NEAREST);
        // This pass keeps the default flip setting, since it reads the layer's input; the later
        // ones go through mapPass and read the map as it lies.
        GLPass seed;
        seed.inputs = {GLPassInput("t0", input, 0)};
        seed.values = {size2("viewSize", m), GLPassValue::Float("inner", type == Inner ? 1.0f : 0.0f)};
        passes.pass(mSeed, seed);
        jumpPasses(passes, mTextures, mJump, maxLevel, m, {});
        passes.pass(mOutput,
            mapPass(mTextures.readTexture(), {size2("mapSize", m), GLPassValue::Float("distLimit", mDistanceLimit)}));
        // The map now holds plain distances, which may be interpolated by the blur and by whoever
        // samples the map.
        mTextures.setFilter(GL_LINEAR);
        mPasses = passes.count();
        if (blur >= 1.0f) {
            // Created at the first draw that asks for a blur of at least 1 and kept for later
            // ones.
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
    registerShader(layer, "BevelFirstShader", kBevelSeed);
    // Positions live in xy here, matching what the bevel seed writes and its output pass reads.
    registerShader(layer, "BevelJfaShader", coordinateJump("xy", "gl_FragColor = vec4(best, 0.0, 1.0);"));
    registerShader(layer, "BevelOutputShader", kBevelOutput);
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
    FloodPasses passes(mLayer, mTextures, mRunner);
    if (!passes.valid()) {
        return;
    }
    mTextures.setFilter(GL_NEAREST);
    GLPass seed;
    seed.inputs = {GLPassInput("t0", input, 0)};
    seed.values = {size2("viewSize", m)};
    passes.pass(mSeed, seed);
    jumpPasses(passes, mTextures, mJump, maxLevel, m, {});
    GLPass output = mapPass(mTextures.readTexture(),
        {size2("mapSize", m), GLPassValue::Float("gamma", gamma), GLPassValue::Float("startClip", startClip),
            GLPassValue::Float("edgeClip", edgeClip), GLPassValue::Float("edgeFeather", edgeFeather),
            GLPassValue::Float("distLimit", mDistanceLimit),
            GLPassValue::Float("sourceFlip", input->flipped ? -1.0f : 1.0f)});
    // The output pass reads two textures: the flooded map as t0 and the layer's input, whose alpha
    // limits the bevel to the shape.
    output.inputs.push_back(GLPassInput("screenTexture", input, 1));
    passes.pass(mOutput, output);
    mTextures.setFilter(GL_LINEAR);
    mPasses = passes.count();
    if (blur >= 1.0f && mBlur != nullptr) {
        smooth(*mBlur, mLayer, mTextures, size, factor, blur);
    }
}

SDFRender::SDFRender(RenderLayer* layer)
    : JumpFloodRenderer(layer)
{
    registerShader(layer, "SDFRender_firstShader", kSdfSeed);
    // The position moves to zw because xy carries the flags, which are copied from the texel
    // itself rather than from its nearest seed; the sign in the output pass depends on that.
    registerShader(layer, "SDFRender_JFAShader",
        coordinateJump("zw", "gl_FragColor = vec4(texture2D(t0, p / viewSize).xy, best);"));
    registerShader(layer, "SDFRender_OutputShader", kSdfOutput);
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
    // Bounded before the conversion to int, which is undefined for NaN and for values out of
    // range.
    const float truncated = std::isfinite(distance) ? std::min(std::max(distance, -1.0e9f), 1.0e9f) : 0.0f;
    // At least 3, so the flood takes steps of 8, 4, 2 and 1 even for short distances.
    const int levels = std::max(3, CalculateJFAIteration(static_cast<int>(truncated), mFactor));
    const Vec2T<float> m = prepareMap(
        mapSizeFor(mLayer, size, factor), "SDFRender_firstShader", "SDFRender_JFAShader", "SDFRender_OutputShader");
    FloodPasses passes(mLayer, mTextures, mRunner);
    if (!passes.valid()) {
        return;
    }
    mTextures.setFilter(GL_NEAREST);
    // The seed shader flips its coordinates itself, so the pass goes through mapPass to keep the
    // quad stage from flipping them as well.
    passes.pass(
        mSeed, mapPass(input, {size2("viewSize", m), GLPassValue::Float("sourceFlip", input->flipped ? -1.0f : 1.0f)}));
    jumpPasses(passes, mTextures, mJump, levels, m, {});
    passes.pass(mOutput, mapPass(mTextures.readTexture(), {GLPassValue::Float("distLimit", mDistanceLimit)}));
    mTextures.setFilter(GL_LINEAR);
    mPasses = passes.count();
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
    registerShader(layer, "GodRayFirstShader", kGodRaySeed);
    registerShader(layer, "GodRayJfShader", kGodRayJump);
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
    // The source is measured in the reduced pixels of the map, the unit in which the seed pass
    // divides its coordinates.
    const Vec2T<float> source(srcSize.x / static_cast<float>(mFactor), srcSize.y / static_cast<float>(mFactor));
    auto side = [](float v) {
        return std::isfinite(v) ? std::min(std::max(static_cast<int>(std::ceil(std::max(v, 1.0f))), 1), 16384) : 1;
    };
    // The caller gives the map size directly, already reduced; a non-finite side becomes 1.
    const Vec2i map(side(mapSize.x), side(mapSize.y));
    const float ray = std::isfinite(length) ? std::min(std::max(length, 0.0f), 1.0e9f) : 0.0f;
    mLength = std::ceil(ray / static_cast<float>(std::max(factor, 1)));
    // Length 100 with factor 2 gives 50 texels and 6 levels, whose steps of 1 to 32 sum 64 samples
    // along the ray.
    mLevels = CalculateJumpFloodIteration(static_cast<int>(mLength), 1);
    // No output program and no nearest filter: this map holds colours rather than positions, and
    // the last jump pass is already the result.
    const Vec2T<float> m = prepareMap(map, "GodRayFirstShader", "GodRayJfShader", nullptr);
    FloodPasses passes(mLayer, mTextures, mRunner);
    if (!passes.valid()) {
        return;
    }
    GLPass seed;
    seed.inputs = {GLPassInput("sourceTexture", input, 0)};
    seed.values = {size2("srcSize", source), size2("offset", offset), GLPassValue::Float("threshold", threshold.x),
        size2("viewSize", m), GLPassValue::Float("thresholdSmooth", threshold.y)};
    passes.pass(mSeed, seed);
    // center travels as an extra uniform and has to be in map texels, since the shader subtracts
    // it from a map position.
    jumpPasses(passes, mTextures, mJump, mLevels, m, {size2("center", center)});
    mPasses = passes.count();
}

} // namespace Core
} // namespace NQVideoEngine
