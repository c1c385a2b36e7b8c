/*
 * Redraws the layer as wavy ink lines whose density follows the image's darkness. The constructor
 * creates the streams and registers the shader; for a draw, setUniforms passes the loaded values
 * through uniformsFor, which scales lengths and turns the two switches into 0 or 1 weights, and
 * uploads the result. The shader then reduces each pixel to a coarse luminance and lays up to six
 * line patterns over the paper, later ones on top. Colours are unpremultiplied on reading and
 * premultiplied again on output.
 */
#include "effects/stylize/MoneyFilter.h"

#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const MoneyFilter::kMatchName = "JX_Money_Filter";

namespace {

const EffectRegistrar<MoneyFilter> registrar{MoneyFilter::kMatchName};

} // namespace

// The line pattern is laid out in output pixels: uv, which the vertex stage flips with the input, is flipped
// back for the position; the lookup keeps it.
const std::string& MoneyFilter::fragmentSource()
{
    // waveShape returns 0 on a line and 1 between lines, so mix(cc, o, v) paints ink only on the
    // line. A layer is drawn while luma is at most 1 - mix(1.01, level, threshold): at threshold 1
    // the limits are 1, 0.7, 0.5, 0.4, 0.3 and 0.2, and at 0 the limit is -0.01, so nothing is
    // drawn. Grey 0.4 is floored to 2/6, about 0.33, and gets the first four layers. Transparent
    // paper keeps the ink's rgb at alpha 0, so soft line edges fade without changing hue.
    static const std::string source
        = "varying vec2 uv;\n"
          "uniform vec2 viewPort;\n"
          "uniform sampler2D videoTexture;\n"
          "uniform vec4 bgColor;\n"
          "uniform float waveWidth;\n"
          "uniform float waveHeight;\n"
          "uniform float threshold;\n"
          "uniform float layerAlpha;\n"
          "uniform float bgAlpha;\n"
          "uniform vec2 origin;\n"
          "uniform float flip;\n"
          "const float lineSpace = 6.0;\n"
          "const float degreesToRadians = 0.017453292519943;\n"
          "const vec3 W = vec3(0.2125, 0.7154, 0.0721);\n"
          "float waveShape(vec2 p, float w, float h, float lw, float space)\n"
          "{\n"
          "    float halfWidth = lw / 2.0;\n"
          "    float dist = p.y - sin(p.x / w) * h;\n"
          "    dist = mod(dist, space) - lw;\n"
          "    return smoothstep(halfWidth - 0.5, halfWidth + 0.5, abs(dist));\n"
          "}\n"
          "vec3 RGBToHSV(vec3 c)\n"
          "{\n"
          "    vec4 k = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);\n"
          "    vec4 p = c.g < c.b ? vec4(c.bg, k.wz) : vec4(c.gb, k.xy);\n"
          "    vec4 q = c.r < p.x ? vec4(p.xyw, c.r) : vec4(c.r, p.yzx);\n"
          "    float d = q.x - min(q.w, q.y);\n"
          "    float e = 1.0e-10;\n"
          "    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);\n"
          "}\n"
          "vec3 HSVToRGB(vec3 c)\n"
          "{\n"
          "    vec4 k = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);\n"
          "    vec3 p = abs(fract(c.xxx + k.xyz) * 6.0 - k.www);\n"
          "    return c.z * mix(k.xxx, clamp(p - k.xxx, 0.0, 1.0), c.y);\n"
          "}\n"
          "float posterizeColor(vec3 rgb, float levels)\n"
          "{\n"
          "    float cut = 1.0 / levels;\n"
          "    vec3 hsv = RGBToHSV(rgb);\n"
          "    hsv.y = cut * floor(hsv.y / cut);\n"
          "    hsv.z = cut * floor(hsv.z / cut);\n"
          "    return dot(HSVToRGB(hsv), W);\n"
          "}\n"
          "vec4 moneyColor(vec2 pos, vec4 c, vec4 sc)\n"
          "{\n"
          "    float angles[6];\n"
          "    angles[0] = -45.0; angles[1] = 0.0; angles[2] = 0.0; angles[3] = 90.0; angles[4] = 90.0;\n"
          "    angles[5] = 0.0;\n"
          "    float lumeLevels[6];\n"
          "    lumeLevels[0] = 0.0; lumeLevels[1] = 0.3; lumeLevels[2] = 0.5; lumeLevels[3] = 0.6;\n"
          "    lumeLevels[4] = 0.7; lumeLevels[5] = 0.8;\n"
          "    float alphaLevels[6];\n"
          "    alphaLevels[0] = 0.9; alphaLevels[1] = 0.3; alphaLevels[2] = 0.3; alphaLevels[3] = 0.2;\n"
          "    alphaLevels[4] = 0.0; alphaLevels[5] = 0.0;\n"
          "    float lineThickness[6];\n"
          "    lineThickness[0] = 0.5; lineThickness[1] = 1.0; lineThickness[2] = 1.8; lineThickness[3] = 3.0;\n"
          "    lineThickness[4] = 4.0; lineThickness[5] = 5.0;\n"
          "    float luma = posterizeColor(c.rgb, 6.0);\n"
          "    vec4 bg = mix(vec4(sc.rgb, 0.0), vec4(1.0), bgAlpha);\n"
          "    vec4 o = bg;\n"
          "    for (int l = 0; l < 6; ++l) {\n"
          "        float a = angles[l] * degreesToRadians;\n"
          "        vec2 p = vec2(pos.x * cos(a) - pos.y * sin(a), pos.x * sin(a) + pos.y * cos(a));\n"
          "        float v = waveShape(p, waveWidth, waveHeight, lineThickness[l], lineSpace);\n"
          "        if (luma <= 1.0 - mix(1.01, lumeLevels[l], threshold)) {\n"
          "            vec4 cc = mix(sc, bg, alphaLevels[l]);\n"
          "            o = mix(cc, o, v);\n"
          "        }\n"
          "    }\n"
          "    return o;\n"
          "}\n"
          "void main()\n"
          "{\n"
          "    vec2 place = vec2(uv.x, uv.y * sign(flip) + step(flip, 0.0));\n"
          "    vec2 pos = place * viewPort - origin;\n"
          "    vec4 c = texture2D(videoTexture, uv);\n"
          "    c.rgb = c.a > 0.0 ? c.rgb / c.a : vec3(0.0);\n"
          "    vec4 sc = mix(bgColor, vec4(c.rgb, 1.0), layerAlpha);\n"
          "    vec4 colour = moneyColor(pos, c, sc);\n"
          "    colour.a = colour.a * c.a;\n"
          "    gl_FragColor = vec4(colour.rgb * colour.a, colour.a);\n"
          "}\n";
    return source;
}

const StreamTable<MoneyFilter, MoneyFilterValues>& MoneyFilter::streamTable()
{
    using E = MoneyFilter;
    using V = MoneyFilterValues;
    using Row = StreamTable<E, V>::Row;
    const int n = PropertyValue::kOneD;
    // The table is built on the first call and shared by all objects of the class. The width and
    // height defaults, 50 and 10, repeat the initialisers in MoneyFilterValues and should change
    // with them; Wave Color and Center are given no default here.
    static const StreamTable<E, V> table(&E::mStreams,
        {
            Row("JX_Money_Filter-0001", "Wave Width", n, 50).loads(&V::waveWidth),
            Row("JX_Money_Filter-0002", "Wave Height", n, 10).loads(&V::waveHeight),
            Row("JX_Money_Filter-0003", "Threshold", n, 100).loads(&V::threshold, true),
            Row("JX_Money_Filter-0004", "Wave Color", PropertyValue::kColor).loads(&V::waveColor),
            Row("JX_Money_Filter-0005", "Use Layer Color", n, PropertyValue(false), true).loads(&V::useLayerColor),
            Row("JX_Money_Filter-0006", "Center", PropertyValue::kSpatial2D).loads(&V::center),
            Row("JX_Money_Filter-0007", "Transparent Background", n, PropertyValue(false), true)
                .loads(&V::transparentBackground),
        });
    return table;
}

MoneyFilter::MoneyFilter(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "videoTexture")
{
    streamTable().create(*this);
    registerShader("", fragmentSource());
}

// Only the streams are handled here; shaders are not registered again as they are in the
// constructor above, so that part of a copy rests on the base class's copy constructor.
MoneyFilter::MoneyFilter(const MoneyFilter& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

MoneyFilter::~MoneyFilter() = default;

// Depends on its arguments alone, so it can be checked without a layer or a shader. Positions and
// lengths are scaled by the ratio, while threshold, colour and switches are not: at ratio 0.5, a
// wave of 50 by 10 becomes 25 by 5. The line spacing of 6 and the line thicknesses are constants
// in the shader and stay in output pixels at any ratio.
MoneyFilter::Uniforms MoneyFilter::uniformsFor(const MoneyFilterValues& values, float resolutionRatio)
{
    Uniforms u;
    u.threshold = values.threshold;
    u.origin = Vec2T<float>(values.center.x * resolutionRatio, values.center.y * resolutionRatio);
    // Weight of the white paper: 1 gives opaque white between the lines, 0 leaves only the ink
    // visible.
    u.bgAlpha = values.transparentBackground ? 0.0f : 1.0f;
    // Weight of the image's own colour as ink: at 1 the shader ignores bgColor, at 0 it uses
    // bgColor alone.
    u.layerAlpha = values.useLayerColor ? 1.0f : 0.0f;
    u.waveWidth = values.waveWidth * resolutionRatio;
    u.waveHeight = values.waveHeight * resolutionRatio;
    // Despite its name, bgColor carries the ink colour of the lines; the paper is governed by
    // bgAlpha.
    u.bgColor = values.waveColor;
    return u;
}

void MoneyFilter::setUniforms(GLShader& shader, const Vec2i& viewPort) const
{
    // The shader subtracts origin from a position multiplied by viewPort, so origin has to be in
    // the same output pixels; that is why the ratio is applied before the upload.
    const Uniforms u = uniformsFor(mValues, mParent->resolutionRatio(true));
    shader.setUniform2f("viewPort", static_cast<float>(viewPort.x), static_cast<float>(viewPort.y));
    shader.setUniform1f("threshold", u.threshold);
    shader.setUniform2f("origin", u.origin);
    shader.setUniform1f("bgAlpha", u.bgAlpha);
    shader.setUniform1f("layerAlpha", u.layerAlpha);
    shader.setUniform1f("waveWidth", u.waveWidth);
    shader.setUniform1f("waveHeight", u.waveHeight);
    shader.setUniform4f("bgColor", u.bgColor);
}

} // namespace Core
} // namespace NQVideoEngine
