/*
 * Assembles the GLSL ES 2 source of a shader that paints a brush, driven by feature bits.
 * getBrushShaderFeatures turns a brush into bits that create accepts; the constructor then forms
 * the vertex and fragment text and hands both to GLShader. The fragment text has a fixed order:
 * declarations, blocks that set color, then the output line. Pieces are emitted under their own
 * bits, so a block works only if the bits for the uniforms it reads are set too.
 */
#include "gl/shape/BrushShader.h"

#include "gl/shape/Brush.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Blends the colour records in order: record i takes over between stops i - 1 and i of the parameter t.
const char kStopLoop[] = "color = ucolors[0];\n"
                         "for (int i = 1; i < 21; i++) {\n"
                         "if (i >= numColors) break;\n"
                         "color = mix(color, ucolors[i], smoothstep(ucolorStops[i - 1], ucolorStops[i], t));\n"
                         "}\n";

// r points from extent to complexPoint. With complexPoint (0, 0), extent (100, 0) and pt (25, 40),
// dot(complexPoint - pt, r) / rl is 25, and dividing by rl again gives 0.25.
const char kLinearAxis[] = "vec2 r = complexPoint - extent;\n"
                           "float rl = length(r);\n";

// Scales the angle from radians to turns, -0.5 to 0.5. The users subtract floor(index) to wrap it,
// so -0.25 becomes 0.75.
const char kSweepIndex[] = "vec2 sweep = pt - complexPoint;\n"
                           "highp float index = atan(sweep.y, sweep.x) * 0.15915494309;\n";

} // namespace

BrushShader* BrushShader::create(int features)
{
    return new BrushShader(features);
}

int BrushShader::getBrushShaderFeatures(Brush* brush, bool antiAlias)
{
    // Indexed by brush style.
    static const int kStyleFeatures[] = {0x300, 0x602, 0x604, 0x608, 0xA20, 0xA40, 0xA80, 0x1000};
    const int features = antiAlias ? FeatureAntiAlias : 0;
    const int style = brush ? brush->getStyle() : -1;
    // A null brush or a style without an entry gets no paint bits. Entries must stay at their
    // style's position: StyleRadial is 2 and picks 0x604.
    if (style < 0 || style >= static_cast<int>(sizeof(kStyleFeatures) / sizeof(kStyleFeatures[0]))) {
        return features;
    }
    return features | kStyleFeatures[style];
}

// The base starts with empty strings because it is constructed before the string members exist.
BrushShader::BrushShader(int features)
    : GLShader(std::string(), std::string(), GLShaderTypeES2)
    , mFeatures(features)
{
    formVertexString();
    formFragmentString();
    setSource(mVertexString, mFragmentString, GLShaderTypeES2);
    addAttributeBinding("avertex", 0);
    addAttributeBinding("atcoord", 1);
}

BrushShader::~BrushShader() = default;

void BrushShader::formVertexString()
{
    // vpos is the pixel position with y growing downwards: for a 200 x 100 viewPort, a transformed
    // (-1, -1) gives (0, 0) and lands at the top left. There is no division by w, so umvp must
    // keep w at 1.
    mVertexString = "attribute vec3 avertex;\n"
                    "attribute vec3 atcoord;\n"
                    "uniform vec2 viewPort;\n"
                    "uniform mat4 umvp;\n"
                    "varying vec2 vtcoord;\n"
                    "varying vec2 vpos;\n"
                    "void main(){\n"
                    "vtcoord = atcoord.xy;\n"
                    "vec4 position = umvp * vec4(avertex.xy, 0.0, 1.0);\n"
                    "position.y = -position.y;\n"
                    "vpos = vec2(position.x + 1.0, 1.0 - position.y) * viewPort * 0.5;\n"
                    "gl_Position = position;\n"
                    "}\n";
}

void BrushShader::formFragmentString()
{
    const int f = mFeatures;
    const bool point = (f & (FeatureGradient | FeatureComplexGradient | FeatureImagePattern)) != 0;
    std::string& s = mFragmentString;
    s += "varying vec2 vtcoord;\n";
    s += "varying vec2 vpos;\n";
    // Code that fills ufrag must follow this packing. The stencil variant omits it, so it cannot
    // be combined with parts that use extent, alpha or the other names.
    if ((f & FeatureStencil) == 0) {
        s += "uniform vec3 ufrag[3];\n"
             "#define extent ufrag[0].xy\n"
             "#define strokeMult ufrag[0].z\n"
             "#define tex_type ufrag[1].x\n"
             "#define complexPoint ufrag[1].yz\n"
             "#define radius ufrag[2].x\n"
             "#define numColors (int(ufrag[2].y))\n"
             "#define alpha ufrag[2].z\n";
    }
    // Coverage is 0 at both stroke edges and rises to 1 inside: with strokeMult 4 and vtcoord.y 1,
    // vtcoord.x 0.05 gives 0.4 and 0.5 gives 1.
    if (f & FeatureAntiAlias) {
        s += "#define stroke_mask (min(1.0, (1.0-abs(vtcoord.x*2.0-1.0))*strokeMult) * min(1.0, vtcoord.y))\n";
    }
    if (f & FeatureColorArray) {
        s += "uniform vec4 ucolors[21];\n";
    }
    if (f & FeatureImagePattern) {
        s += "uniform sampler2D tex;\nuniform lowp float flip_tex;\n";
    }
    if (point) {
        s += "uniform mat4 paintMat;\n";
    }
    if (f & FeatureComplexGradient) {
        s += "uniform float ucolorStops[21];\n";
    }
    s += "void main(){\n";
    if (point) {
        s += "vec2 pt = vpos;\n";
    }
    s += "vec4 color = vec4(0.0);\n";
    // abs mirrors the gradient about its start, unlike the multi-stop version, where points before
    // the start take the first colour.
    if (f & FeatureLinear) {
        s += std::string("{\n") + kLinearAxis
            + "float dist = abs(dot(complexPoint - pt, r) / rl);\n"
              "color = mix(ucolors[0], ucolors[1], smoothstep(0.0, 1.0, dist / rl));\n"
              "}\n";
    }
    if (f & FeatureRadial) {
        s += "color = mix(ucolors[0], ucolors[1], smoothstep(0.0, 1.0, distance(vpos, complexPoint) / radius));\n";
    }
    if (f & FeatureSweep) {
        s += std::string("{\n") + kSweepIndex
            + "color = mix(ucolors[0], ucolors[1], clamp(index - floor(index), 0.0, 1.0));\n"
              "}\n";
    }
    // kStopLoop reads t, so it has to be declared first. With stops 0, 0.5 and 1, t = 0.75 passes
    // fully to colour 1, then halfway to colour 2. smoothstep needs ascending stops.
    if (f & FeatureComplexLinear) {
        s += std::string("{\n") + kLinearAxis + "float dist = dot(complexPoint - pt, r) / rl;\n"
            + "float t = dist / rl;\n" + kStopLoop + "}\n";
    }
    // t is the distance from the focal point divided by the distance to the circle along the same
    // ray. With centre (0, 0), focal (30, 0), radius 50 and pt (40, 0), that is 10 / 20 = 0.5. The
    // focal point must lie inside the circle to keep the square root real.
    if (f & FeatureComplexRadial) {
        s += std::string("{\n") + "vec2 focal = extent;\n"
            + "vec2 center = complexPoint;\n"
              "vec2 fd = focal - center;\n"
              "vec2 d = focal - pt;\n"
              "vec2 dn = normalize(vec2(-d.y, d.x));\n"
              "float center_to_line_dist = dot(fd, dn) / length(dn);\n"
              "float fd_on_proj_d_dist = dot(fd, d) / length(d);\n"
              "float cut_line_length = sqrt(radius * radius - center_to_line_dist * center_to_line_dist)"
              " + fd_on_proj_d_dist;\n"
              "float t = min(1.0, length(d) / cut_line_length);\n"
            + kStopLoop + "}\n";
    }
    if (f & FeatureComplexSweep) {
        s += std::string("{\n") + kSweepIndex + "float t = clamp(index - floor(index), 0.0, 1.0);\n" + kStopLoop
            + "}\n";
    }
    if (f & FeatureSolid) {
        s += "color = ucolors[0];\n";
    }
    // mod repeats the image in both directions: at extent 100, pt 130 gives 0.3 and -30 gives 0.7.
    // A positive flip_tex samples 1 - t.y, a negative one t.y.
    if (f & FeatureImagePattern) {
        s += "{\n"
             "vec2 t = mod(pt, extent) / extent;\n"
             "color = texture2D(tex, vec2(t.x, (1.0 - t.y) * sign(flip_tex) + step(flip_tex, 0.0)));\n"
             "}\n";
    }
    if (f & FeatureAntiAlias) {
        s += "gl_FragColor = color * stroke_mask * alpha;\n";
    } else if (f & FeatureStencil) {
        s += "gl_FragColor = vec4(1.0);\n";
    } else {
        s += "gl_FragColor = color * alpha;\n";
    }
    s += "}\n\n";
}

} // namespace Core
} // namespace NQVideoEngine
