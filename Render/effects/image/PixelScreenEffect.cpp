/*
 * Draws the input through one fragment shader that bends the picture, resamples it into scanlines
 * and multiplies it by a mask, working in linear light between two gamma powers of 2.2. The stream
 * table fills mValues, prepareForFrame turns the interlacing mode and the frame number into
 * mFrame, and drawSelf then builds a pass whose uniforms come from these two. prepareForFrame
 * therefore has to run before drawSelf for each frame. The arithmetic sits in the static methods
 * interlaceFrame and uniformsFor, which depend on their arguments alone.
 */
#include "effects/image/PixelScreenEffect.h"

#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const PixelScreenEffect::kMatchName = "JX_Pixel_Screen";

namespace {

// kMatchName is constant-initialised from a literal, so it already holds its text when this object
// is constructed during static initialisation.
const EffectRegistrar<PixelScreenEffect> registrar{PixelScreenEffect::kMatchName};

} // namespace

// Positions with v down; interlace is the half-line shift of even frames.
const char* const PixelScreenShaderLib::ShadowMaskFragmentShader
    = "varying vec2 textureCoords;\n"
      "uniform sampler2D t0;\n"
      "uniform float t_flip;\n"
      "uniform vec2 viewSize;\n"
      "uniform float SHADOWMASK_UV_SCALE;\n"
      "uniform float SCANLINE_UV_SCALE;\n"
      "uniform float curvatureStrength;\n"
      "uniform float washoutStrength;\n"
      "uniform float vignetteStrength;\n"
      "uniform vec2 curvatureFactor;\n"
      "uniform int iFrame;\n"
      "const float S = 3.14159 * 2.0;\n"
      "float interlace;\n"
      "float grille(float x, float offset, float k)\n"
      "{\n"
      "    return smoothstep(0.0, 1.0, sin(x * S) * k + offset);\n"
      "}\n"
      "float maskColumn(float x)\n"
      "{\n"
      "    return grille(x, -0.02, 0.1);\n"
      "}\n"
      "vec3 maskColumns(float x)\n"
      "{\n"
      "    return vec3(maskColumn(x), maskColumn(x - 0.3), maskColumn(x - 0.6));\n"
      "}\n"
      "float maskRows(float u, float v)\n"
      "{\n"
      "    float a = u / 2.0;\n"
      "    a = a - floor(a) - (fract(a) >= 0.5 ? 1.0 : 0.0);\n"
      "    if (a < 0.0) {\n"
      "        v += 0.5;\n"
      "    }\n"
      "    return grille(v, 1.0, 0.8);\n"
      "}\n"
      "vec3 shadowMask(vec2 m)\n"
      "{\n"
      "    return maskColumns(m.x) * maskRows(m.x, m.y);\n"
      "}\n"
      "float tanhOf(float x)\n"
      "{\n"
      "    float e = exp(x);\n"
      "    float f = exp(-x);\n"
      "    return (e - f) / (e + f);\n"
      "}\n"
      "float scanline(float y, float offset, float k)\n"
      "{\n"
      "    return 0.5 * tanhOf(sin(y * S) * k + offset) + 0.5;\n"
      "}\n"
      "vec3 scanlines(float y)\n"
      "{\n"
      "    y += interlace + 0.25;\n"
      "    return vec3(scanline(y + 0.08333333, -2.0, 1.0), scanline(y - 0.1 + 0.08333333, -2.0, 0.5),\n"
      "        scanline(y - 0.15 + 0.08333333, -2.0, 0.3));\n"
      "}\n"
      "vec2 curve(vec2 p)\n"
      "{\n"
      "    p = (p - 0.5) * 2.0 * 1.1;\n"
      "    p.x *= 1.0 + pow(abs(p.y) / curvatureFactor.x, 2.0);\n"
      "    p.y *= 1.0 + pow(abs(p.x) / curvatureFactor.y, 2.0);\n"
      "    p = p / 2.0 + 0.5;\n"
      "    return p * 0.92 + 0.04;\n"
      "}\n"
      "vec4 lineTexel(vec2 centre)\n"
      "{\n"
      "    vec2 t = vec2(centre.x, 1.0 - centre.y);\n"
      "    t.y = t.y * sign(t_flip) + step(t_flip, 0.0);\n"
      "    return texture2D(t0, t);\n"
      "}\n"
      "vec4 lineSample(vec2 p, float n)\n"
      "{\n"
      "    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) {\n"
      "        return vec4(0.0);\n"
      "    }\n"
      "    vec2 q = p * n;\n"
      "    q.y += interlace;\n"
      "    float f = floor(q.y);\n"
      "    float t = smoothstep(0.0, 1.0, q.y - f);\n"
      "    vec4 a = lineTexel(vec2(q.x, f - interlace) / n);\n"
      "    vec4 b = lineTexel(vec2(q.x, f + 1.0 - interlace) / n);\n"
      "    return mix(a, b, t);\n"
      "}\n"
      "void main()\n"
      "{\n"
      "    interlace = mod(float(iFrame), 2.0) < 0.5 ? 0.5 : 0.0;\n"
      "    vec2 p = vec2(textureCoords.x, 1.0 - textureCoords.y);\n"
      "    vec2 s = mix(p, curve(p), curvatureStrength);\n"
      "    vec2 m = s * viewSize * SHADOWMASK_UV_SCALE;\n"
      "    float y = s.y * SCANLINE_UV_SCALE;\n"
      "    vec3 colour = pow(lineSample(s, SCANLINE_UV_SCALE).rgb, vec3(2.2));\n"
      "    colour *= 1.0 + washoutStrength * 3.0;\n"
      "    float g = abs(16.0 * s.x * s.y * (1.0 - s.x) * (1.0 - s.y));\n"
      "    colour *= pow(g, 0.6 * vignetteStrength);\n"
      "    colour *= scanlines(y) * 40.0;\n"
      "    colour *= shadowMask(m) * 500.0;\n"
      "    float lum = dot(colour, vec3(0.3, 0.59, 0.11));\n"
      "    vec3 c2 = colour + lum * 0.01;\n"
      "    colour = mix(colour, c2 / (0.5 + mix(vec3(lum), c2, 0.95)), washoutStrength);\n"
      "    gl_FragColor = vec4(pow(colour, vec3(1.0 / 2.2)), 1.0);\n"
      "}\n";

// The suffix has to equal the one buildShader registers, since drawSelf asks for its pass by this
// key.
std::string PixelScreenEffect::drawKey() const
{
    return shaderKey("_ShadowMask");
}

// The table is built on the first call and then shared by all instances. It holds pointers to
// members rather than to an object, so the effect to work on is passed in with each create or
// copy.
const StreamTable<PixelScreenEffect, PixelScreenEffect::Settings>& PixelScreenEffect::streamTable()
{
    using E = PixelScreenEffect;
    using S = Settings;
    using Row = StreamTable<E, S>::Row;
    static const StreamTable<E, S> table(&E::mStreams,
        {
            Row("JX_Pixel_Screen-0003", "Interlacing Speed", PropertyValue::kOneD, 16).loads(&S::interlacing, true),
            // The shadow mask's scale in percent: past 10000 % its phase is lost in single precision on large
            // layers.
            Row("JX_Pixel_Screen-0004", "Pixel Scale", PropertyValue::kOneD, 60)
                .range(0, 10000)
                .loads(&S::pixelScale, true),
            Row("JX_Pixel_Screen-0005", "ScanlineScale", PropertyValue::kOneD, 100).loads(&S::scanlineScale),
            Row("JX_Pixel_Screen-0006", "Color Washout", PropertyValue::kOneD, 100).loads(&S::washout, true),
            Row("JX_Pixel_Screen-0007", "Vignette", PropertyValue::kOneD, 100).loads(&S::vignette, true),
            Row("JX_Pixel_Screen-0008", "Curvature", PropertyValue::kOneD, 100).loads(&S::curvature, true),
        });
    return table;
}

PixelScreenEffect::PixelScreenEffect(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "t0", EffectCoords::InputUv)
{
    buildShader();
    streamTable().create(*this);
}

// Copies the streams through the table. mFrame is not taken over: it starts at 0 and gets its
// value in the copy's own prepareForFrame.
PixelScreenEffect::PixelScreenEffect(const PixelScreenEffect& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

PixelScreenEffect::~PixelScreenEffect() = default;

void PixelScreenEffect::buildShader()
{
    registerShader("_ShadowMask", GLPassRunner::kPlainQuadVertex, PixelScreenShaderLib::ShadowMaskFragmentShader);
}

// Slows or stops the counter whose parity alone the shader looks at. Frames 0, 1, 2, 3 give 0, 0,
// 0, 0 in mode 0, then 0, 0, 1, 1 in mode 1 and 0, 1, 2, 3 in other modes, so the half-line shift
// is held, changes every second frame or changes every frame.
int PixelScreenEffect::interlaceFrame(int mode, long long frame)
{
    const long long counter = mode == 0 ? 0 : mode == 1 ? frame / 2 : frame;
    return static_cast<int>(counter);
}

PixelScreenEffect::Uniforms PixelScreenEffect::uniformsFor(const Settings& s, int frame, const Vec2i& size)
{
    Uniforms u;
    u.viewSize = size.toVec2();
    // These are divisors in the shader's curve(), so the smaller one bends more. In landscape x is
    // stretched by 1 + (|p.y| / 5)^2, which is 1.0484 at |p.y| = 1.1, while y uses 4 and bends
    // more strongly. Portrait swaps the two, and a square counts as landscape.
    u.curvatureFactor = size.x < size.y ? Vec2T<float>(4.0f, 5.0f) : Vec2T<float>(5.0f, 4.0f);
    // The shader multiplies this by the position in layer pixels: at 0.16 one mask cycle covers
    // 6.25 pixels, whatever the layer's size.
    u.pixelScale = s.pixelScale;
    // Counts lines over the whole height instead: 60 on a layer 1080 high makes each scanline 18
    // pixels tall.
    u.scanlineScale = s.scanlineScale;
    u.washout = s.washout;
    u.vignette = s.vignette;
    u.curvature = s.curvature;
    u.frame = frame;
    return u;
}

void PixelScreenEffect::prepareForFrame(const TimeUnit& time)
{
    StreamedShaderEffect::prepareForFrame(time);
    // Must follow the base call, because the mode is read from mValues, which holds the stream
    // values of the frame being prepared.
    mFrame = interlaceFrame(mValues.interlacing, time.frame(false));
}

// The time is left unnamed because everything that depends on it is already in mValues and mFrame.
bool PixelScreenEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || !mParent) {
        return false;
    }
    GLPass pass = inputPass(drawKey(), input);
    // The shader computes y * sign(t_flip) + step(t_flip, 0.0). With 1 the coordinate stays as it
    // is; with -1 it becomes 1 - y, so 0.25 reads at 0.75 and a flipped input comes out upright.
    pass.values = {GLPassValue::Float("t_flip", input->flipped ? -1.0f : 1.0f)};
    // The empty size is harmless, as setUniforms ignores that argument and asks outputSize itself.
    // The callback captures this, so it must not outlive the effect.
    pass.uniforms = [this](GLShader& shader) { setUniforms(shader, Vec2i()); };
    return drawPass(pass);
}

// The names below must match the uniform declarations in ShadowMaskFragmentShader letter by
// letter, as nothing else ties the two together.
void PixelScreenEffect::setUniforms(GLShader& shader, const Vec2i&) const
{
    // Not converted by the resolution ratio: scanlines and mask follow the layer's own pixels.
    const Uniforms u = uniformsFor(mValues, mFrame, outputSize(false));
    shader.setUniform2f("viewSize", u.viewSize);
    shader.setUniform1f("SHADOWMASK_UV_SCALE", u.pixelScale);
    shader.setUniform1f("SCANLINE_UV_SCALE", u.scanlineScale);
    shader.setUniform1f("curvatureStrength", u.curvature);
    shader.setUniform1f("washoutStrength", u.washout);
    shader.setUniform1f("vignetteStrength", u.vignette);
    shader.setUniform2f("curvatureFactor", u.curvatureFactor);
    // Set as an integer because the shader declares iFrame as int and converts it to float itself
    // before taking it modulo 2.
    shader.setUniform1i("iFrame", u.frame);
}

} // namespace Core
} // namespace NQVideoEngine
