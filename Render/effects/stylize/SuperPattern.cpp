/*
 * Fills the output with a grid of cells showing a drawn shape or another layer's image, and moves,
 * turns, scales or fades those that a linear front or a random choice has reached. prepareForFrame
 * scales the lengths and marks the program as outdated when a setting that shapes its text has
 * changed. drawSelf then has buildCells turn the grid into quads, gets the program from
 * buildShader and draws the quads in one pass. The quads themselves stay in place: movement
 * happens in the fragment stage, which maps a pixel back into the unmoved content of its cell.
 */
#include "effects/stylize/SuperPattern.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/corelog.h"
#include "effects/stylize/LineCorners.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "media/AVSource.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const SuperPattern::kMatchName = "JX_Super_Pattern";

namespace {

const EffectRegistrar<SuperPattern> registrar{SuperPattern::kMatchName};

constexpr bool kHold = true;
constexpr float kDegrees = 0.017453292f;
// Position, grid number and cell origin, two floats each. InitRectData writes this layout and the
// attribute offsets in drawSelf read it, so they have to change together.
constexpr int kFloatsPerVertex = 6;

// main works backwards from the pixel: it takes the vector from the moved centre, turns it,
// divides it by the scale and adds the unmoved centre, which gives the place in the content to
// read. a, from 0 to 1, says how far the cell is affected and multiplies offset, rotation, scale
// and opacity. A random share is then taken off: an offset of 40, a share of 0.5 and a number of
// 0.6 give 40 - 40 * 0.5 * 0.6 = 28. Scale counts from 1, so 0.5 means one and a half times the
// size.
const char* const kCommon
    = "varying vec2 grid;\n"
      "varying vec2 origin;\n"
      "uniform vec4 contentColor;\n"
      "uniform vec2 shapeSize;\n"
      "uniform vec2 mirror;\n"
      "uniform vec2 gridSpace;\n"
      "uniform vec2 viewPort;\n"
      "uniform float edgeSize;\n"
      "uniform float opacity;\n"
      "uniform float opacityRandom;\n"
      "uniform float opacityRandomSeed;\n"
      "uniform float rotation;\n"
      "uniform float rotationRandom;\n"
      "uniform float rotationRandomSeed;\n"
      "uniform float scale;\n"
      "uniform float scaleRandom;\n"
      "uniform float scaleRandomSeed;\n"
      "uniform vec2 offsetTrans;\n"
      "uniform float offsetDirection;\n"
      "uniform float offsetRandom;\n"
      "uniform float offsetRandomSeed;\n"
      "uniform float dissolveFeather;\n"
      "uniform float dissolveTransitionPercent;\n"
      "uniform float linearTransitionAngle;\n"
      "uniform vec2 linearTransitionStartPoint;\n"
      "uniform vec4 linearTransitionCorner;\n"
      "uniform float affectRandomSeed;\n"
      "uniform sampler2D videoTexture;\n"
      "uniform float flip;\n"
      "uniform vec2 textureSize;\n"
      "const float SQRT2 = 1.4142135623730951;\n"
      "struct Sample {\n"
      "    vec2 grid;\n"
      "    vec2 position;\n"
      "    vec2 origin;\n"
      "    float edge;\n"
      "    float opacity;\n"
      "};\n"
      "float nrand(vec2 n)\n"
      "{\n"
      "    return fract(sin(dot(n, vec2(12.9898, 78.233))) * 43758.5453);\n"
      "}\n"
      "float affectRand(vec2 c)\n"
      "{\n"
      "    return nrand(c + 0.07 * fract(0.12 * affectRandomSeed));\n"
      "}\n"
      "float srand(vec2 c, float s)\n"
      "{\n"
      "    return nrand(c + 0.07 * fract(3.1415 * s));\n"
      "}\n"
      "mat2 rotate(float a)\n"
      "{\n"
      "    return mat2(cos(a), -sin(a), sin(a), cos(a));\n"
      "}\n"
      "float pointToLineLength(vec2 p, vec2 p0, vec2 p1)\n"
      "{\n"
      "    vec2 d = normalize(p1 - p0);\n"
      "    vec2 v = p - p0;\n"
      "    return length(v - dot(v, d) * d);\n"
      "}\n"
      "float pixelStrength(vec2 q)\n"
      "{\n"
      "    return (q.x >= 0.0 && q.x < 1.0 && q.y >= 0.0 && q.y < 1.0) ? 1.0 : 0.0;\n"
      "}\n"
      "vec2 mirrorInRect(vec2 g, vec2 q, vec2 o, vec2 size)\n"
      "{\n"
      "    vec2 border = o + size;\n"
      "    q.x = mix(q.x, border.x - (q.x - o.x), mirror.x * mod(g.x, 2.0));\n"
      "    q.y = mix(q.y, border.y - (q.y - o.y), mirror.y * mod(g.y, 2.0));\n"
      "    return q;\n"
      "}\n"
      "vec2 getUVS(Sample s)\n"
      "{\n"
      "    return (mirrorInRect(s.grid, s.position, s.origin, shapeSize) - s.origin) / shapeSize;\n"
      "}\n"
      "float affectValue(vec2 centre);\n"
      "vec2 getUV(Sample s);\n"
      "vec4 readContentColor(vec2 uv, float edge);\n"
      "vec4 getColor(Sample s);\n"
      "void main()\n"
      "{\n"
      "    vec2 q = vec2(gl_FragCoord.x, viewPort.y - gl_FragCoord.y);\n"
      "    vec2 centre = origin + shapeSize * 0.5;\n"
      "    float a = affectValue(centre);\n"
      "    vec2 t = a * offsetTrans;\n"
      "    vec2 side = vec2(srand(grid * 0.298, offsetRandomSeed) >= 0.5 ? offsetDirection : 1.0,\n"
      "        srand(grid * 0.531, offsetRandomSeed) >= 0.5 ? offsetDirection : 1.0);\n"
      "    t = t - t * offsetRandom * srand(grid, offsetRandomSeed);\n"
      "    t = t * side;\n"
      "    vec2 d = q - (centre + t);\n"
      "    float r = a * rotation;\n"
      "    r = r - r * rotationRandom * srand(grid * 3.0, rotationRandomSeed);\n"
      "    float s = a * scale;\n"
      "    s = s - s * scaleRandom * srand(grid * 3.0, scaleRandomSeed);\n"
      "    s = s + 1.0;\n"
      "    Sample smp;\n"
      "    smp.grid = grid;\n"
      "    smp.position = rotate(r) * d * (1.0 / s) + centre;\n"
      "    smp.edge = edgeSize * abs(1.0 / s);\n"
      "    float o = a * opacity;\n"
      "    smp.opacity = o - o * opacityRandom * srand(grid * 2.0, opacityRandomSeed);\n"
      "    smp.origin = origin;\n"
      "    vec4 c = getColor(smp);\n"
      "    gl_FragColor = vec4(c.rgb * c.a, c.a);\n"
      "}\n";

// Keeps the texture's proportions and centres it in the cell; pick names the GLSL function min or
// max. For a cell of 200 by 100 and a texture of 100 by 100 the ratios are 2 and 1. min takes 1,
// so uv.x runs from -0.5 to 1.5 across the cell; max takes 2, so uv.y runs from 0.25 to 0.75 and
// the texture loses its top and bottom. Places outside 0 to 1 are left to getColor.
std::string fitUV(const char* pick)
{
    return std::string("vec2 getUV(Sample s)\n"
                       "{\n"
                       "    vec2 m = mirrorInRect(s.grid, s.position, s.origin, shapeSize);\n"
                       "    vec2 ratio = shapeSize / textureSize;\n"
                       "    float k = ")
        + pick
        + "(ratio.x, ratio.y);\n"
          "    vec2 real = textureSize * k;\n"
          "    vec2 offset = (shapeSize - real) * 0.5;\n"
          "    return (m - (s.origin + offset)) / real;\n"
          "}\n";
}

std::string uvSnippet(int mode)
{
    switch (mode) {
    case 1:
        return fitUV("min");
    case 2:
        return fitUV("max");
    case 3:
        return "vec2 getUV(Sample s)\n"
               "{\n"
               "    return (mirrorInRect(s.grid, s.position, s.origin, shapeSize) - s.origin) / shapeSize;\n"
               "}\n";
    // The cells are windows onto one picture as large as the output. The space before a column or
    // row is subtracted again, so the picture continues across a gap instead of losing the part
    // under it. Position and origin shift alike, which keeps the mirroring within the cell.
    case 4:
        return "vec2 getUV(Sample s)\n"
               "{\n"
               "    return mirrorInRect(s.grid, s.position - s.grid * gridSpace, s.origin - s.grid * gridSpace,\n"
               "               shapeSize)\n"
               "        / viewPort;\n"
               "}\n";
    default:
        return std::string();
    }
}

// body is GLSL that has to declare alpha and may use uv, edge and P, the position relative to the
// centre. The colour is returned unmultiplied, because main multiplies by alpha at the end.
std::string shape(const std::string& body)
{
    return "vec4 readContentColor(vec2 uv, float edge)\n"
           "{\n"
           "    vec2 P = vec2(0.5) - uv;\n"
        + body
        + "    return vec4(contentColor.rgb, alpha);\n"
          "}\n";
}

// angle and step are radians as GLSL text, step being a full turn divided by the number of sides.
// Rounding a / k finds the nearest side, and the cosine projects the point onto the direction of
// that side's middle, so radius is the distance from the centre to a side. With radius 0.4 and six
// sides the border lies at 0.4 in the middle of a side and at 0.4 / cos(30 degrees), about 0.46,
// at a corner. alpha falls to 0 just inside the border, over a width of edge.
std::string polygon(const char* angle, const char* step, const char* radius)
{
    return shape(std::string("    vec2 st = P;\n"
                             "    float a = atan(st.x, st.y) + ")
        + angle
        + ";\n"
          "    float k = "
        + step
        + ";\n"
          "    float dist = cos(floor(0.5 + a / k) * k - a) * length(st);\n"
          "    float alpha = 1.0 - smoothstep(-edge, 0.0, dist - "
        + radius + ");\n");
}

std::string contentSnippet(int type)
{
    switch (type) {
    case 1:
        return shape("    float alpha = 1.0 - smoothstep(0.5 - edge, 0.5, length(uv - 0.5));\n");
    case 2:
        return shape("    float v = max(length(P) - 0.5, -(length(P) - 0.3));\n"
                     "    float alpha = 1.0 - smoothstep(-edge, 0.0, v);\n");
    case 3:
        return shape("    vec2 st = vec2(1.0) - 2.0 * uv;\n"
                     "    float g = 1.0 + 0.47572011286185856 * sin(11.30958 + 0.5 * st.y) * 0.09071795328941251;\n"
                     "    st = st * (vec2(0.5, 1.5) + g * vec2(0.5, -0.5));\n"
                     "    st = 0.6 * st;\n"
                     "    st.y = -0.1 - 1.2 * st.y + abs(st.x) * (1.0 - abs(st.x));\n"
                     "    float alpha = smoothstep(-edge, 0.0, 0.5 - length(st));\n");
    // max(abs(x - 0.3), abs(x + 0.3)) equals abs(x) + 0.3. So r is negative where the smaller of
    // abs(x) and abs(y) is below 0.1 and the larger below 0.4: two crossed bars, diagonal because
    // x and y are turned by 45 degrees.
    case 4:
        return shape("    float x = SQRT2 / 2.0 * (P.x - P.y);\n"
                     "    float y = SQRT2 / 2.0 * (P.x + P.y);\n"
                     "    float r = max(min(max(abs(x - 0.3), abs(x + 0.3)), max(abs(y - 0.3), abs(y + 0.3))),\n"
                     "                  max(abs(x), abs(y))) - 0.4;\n"
                     "    float alpha = 1.0 - smoothstep(-edge, 0.0, r);\n");
    case 5:
        return polygon("1.0471975511965976", "2.0943951023931953", "0.25");
    case 6:
        return shape("    vec2 d = max(-uv, uv - 1.0);\n"
                     "    float l = length(max(vec2(0.0), d)) + min(0.0, max(d.x, d.y));\n"
                     "    float alpha = 1.0 - smoothstep(-edge, 0.0, l);\n");
    case 7:
        return polygon("0.5235987755982988", "1.0471975511965976", "0.4");
    case 8:
        return polygon("0.39269908169872414", "0.7853981633974483", "0.4");
    case 9:
        return shape("    float x = -P.y;\n"
                     "    float y = P.x;\n"
                     "    float r = max(min(max(abs(x), abs(x - 0.4)), abs(y) + 0.2), max(abs(x), abs(y))) - 0.3;\n"
                     "    float alpha = 1.0 - smoothstep(-edge, 0.0, r);\n");
    // max(r1, -r2) cuts the second square out of the first. The second covers the quarter where x
    // and y are positive, so an angle of three quarters remains.
    case 10:
        return shape("    float x = (P.x - P.y) / SQRT2;\n"
                     "    float y = (P.x + P.y) / SQRT2;\n"
                     "    float r1 = max(abs(x), abs(y)) - 0.3;\n"
                     "    float r2 = max(abs(x - 0.3), abs(y - 0.3)) - 0.3;\n"
                     "    float alpha = 1.0 - smoothstep(-edge, 0.0, max(r1, -r2));\n");
    // The colour is divided by alpha here because main multiplies by it again once the opacity has
    // been applied.
    case 11:
        // A transparent texel gives transparent black instead of 0 / 0.
        return "vec4 readContentColor(vec2 uv, float edge)\n"
               "{\n"
               "    vec4 c = texture2D(videoTexture, vec2(uv.x, (1.0 - uv.y) * sign(flip) + step(flip, 0.0)));\n"
               "    return vec4(c.a > 0.0 ? c.rgb / c.a : vec3(0.0), c.a);\n"
               "}\n";
    default:
        return std::string();
    }
}

// Gives 1 for a fully affected cell and 0 for an untouched one. In mode 1 the effect spreads from
// a start line: with a maxDist of 900, a feather of 100 and a range of 0.5, f is 0.1, so a cell at
// distance 400 is fully affected, one at 450 half and one at 500 not at all. Adding the feather to
// the divisor puts the farthest cell at 0.9, so a range of 1 affects it fully.
std::string affectSnippet(int mode)
{
    if (mode == 1) {
        return "float affectValue(vec2 centre)\n"
               "{\n"
               "    vec2 on = rotate(-linearTransitionAngle) * vec2(0.0, 1.0);\n"
               "    vec4 corner = linearTransitionCorner;\n"
               "    float maxDist = pointToLineLength(corner.xy, vec2(0.0), on)\n"
               "        + pointToLineLength(corner.zw, vec2(0.0), on);\n"
               "    float f = dissolveFeather / (maxDist + dissolveFeather);\n"
               "    vec2 start = linearTransitionStartPoint;\n"
               "    float alpha = pointToLineLength(centre, start, start + on) / (maxDist + dissolveFeather);\n"
               "    return 1.0 - smoothstep(dissolveTransitionPercent - f, dissolveTransitionPercent, alpha);\n"
               "}\n";
    }
    // Modes other than 1 choose at random, without steps between: a range of 0.3 affects the cells
    // whose number is below 0.3. The number comes from the cell's centre, so it can change when
    // the cell is placed elsewhere.
    return "float affectValue(vec2 centre)\n"
           "{\n"
           "    return 1.0 - step(dissolveTransitionPercent, affectRand(centre));\n"
           "}\n";
}

// With clipping, places outside the content or outside the unmoved cell get alpha 0, so a shifted
// cell leaves a gap. Without it fract repeats the content, and 1.25 reads at 0.25. s.opacity is
// the amount taken away: 0 leaves the content as it is and 1 hides it.
std::string colorSnippet(bool clip)
{
    if (clip) {
        return "vec4 getColor(Sample s)\n"
               "{\n"
               "    vec2 uv = getUV(s);\n"
               "    vec4 c = readContentColor(uv, s.edge);\n"
               "    c.a *= pixelStrength(uv) * pixelStrength(getUVS(s)) * (1.0 - s.opacity);\n"
               "    return c;\n"
               "}\n";
    }
    return "vec4 getColor(Sample s)\n"
           "{\n"
           "    vec2 uv = fract(getUV(s));\n"
           "    vec4 c = readContentColor(uv, s.edge);\n"
           "    c.a *= pixelStrength(uv) * (1.0 - s.opacity);\n"
           "    return c;\n"
           "}\n";
}

} // namespace

// Turns pixels with y downwards into clip space: x = 0 gives -1, x = viewPort.x gives 1 and y = 0
// gives the top, 1. The fragment stage turns gl_FragCoord.y round to match. grid and origin are
// equal at the six vertices of a cell, so interpolation leaves them constant.
const std::string& SuperPattern::vertexSource()
{
    static const std::string source
        = "attribute vec2 position;\n"
          "attribute vec2 input_grid;\n"
          "attribute vec2 input_origin;\n"
          "uniform vec2 viewPort;\n"
          "varying vec2 grid;\n"
          "varying vec2 origin;\n"
          "void main()\n"
          "{\n"
          "    grid = input_grid;\n"
          "    origin = input_origin;\n"
          "    vec2 middle = viewPort / 2.0;\n"
          "    gl_Position = vec4((position.x - middle.x) / middle.x, (middle.y - position.y) / middle.y, 0.0, 1.0);\n"
          "}\n";
    return source;
}

// The text depends on contentMode, contentType, affectMode and clips(v), the same four that
// prepareForFrame compares. A further value used here has to be added there, or an outdated
// program stays in use. The snippets must define the functions that kCommon declares before main,
// with those signatures. An unknown type or mode gives an empty text.
std::string SuperPattern::fragmentSource(const SuperPatternValues& v)
{
    const std::string uv = uvSnippet(v.contentMode);
    const std::string content = contentSnippet(v.contentType);
    if (uv.empty() || content.empty()) {
        return std::string();
    }
    return std::string(kCommon) + uv + content + affectSnippet(v.affectMode) + colorSnippet(clips(v));
}

// The order of the rows matters: generateSourceTime takes mStreams[4] as the content layer, which
// is the fifth row. Percentages stay as they are here and are divided by 100 in drawSelf.
const StreamTable<SuperPattern, SuperPatternValues>& SuperPattern::streamTable()
{
    using E = SuperPattern;
    using V = SuperPatternValues;
    using Row = StreamTable<E, V>::Row;
    const int n = PropertyValue::kOneD;
    static const StreamTable<E, V> table(&E::mStreams,
        {
            Row("JX_Super_Pattern-0001", "Column Count", n).loads(&V::columns),
            Row("JX_Super_Pattern-0002", "Row Count", n).loads(&V::rows),
            Row("JX_Super_Pattern-0003", "Content Type", n, {}, kHold).loads(&V::contentType),
            Row("JX_Super_Pattern-0004", "Content Color", PropertyValue::kColor).loads(&V::contentColor),
            Row("JX_Super_Pattern-0005", "Content Layer", PropertyValue::kText, PropertyValue(std::string()), kHold)
                .loads(&V::contentLayer),
            Row("JX_Super_Pattern-0006", "Content Mode", n, {}, kHold).loads(&V::contentMode),
            Row("JX_Super_Pattern-0007", "Clip Content", n).loads(&V::clipContent),
            Row("JX_Super_Pattern-0008", "Mirror", n, {}, kHold).loads(&V::mirror),
            Row("JX_Super_Pattern-0010", "Affect Mode", n, {}, kHold).loads(&V::affectMode),
            Row("JX_Super_Pattern-0011", "Affect Angle", n).loads(&V::affectAngle),
            Row("JX_Super_Pattern-0012", "Affect Range", n).loads(&V::affectRange),
            Row("JX_Super_Pattern-0013", "Affect Feather", n).loads(&V::affectFeather),
            Row("JX_Super_Pattern-0014", "Affect Random Seed", n).loads(&V::affectSeed),
            Row("JX_Super_Pattern-0016", "Offset X", n).loads(&V::offsetX),
            Row("JX_Super_Pattern-0017", "Offset Y", n).loads(&V::offsetY),
            Row("JX_Super_Pattern-0018", "Offset Random", n).loads(&V::offsetRandom),
            Row("JX_Super_Pattern-0019", "Random Direction", n, {}, kHold).loads(&V::randomDirection),
            Row("JX_Super_Pattern-0020", "Random Seed", n).loads(&V::offsetSeed),
            Row("JX_Super_Pattern-0023", "Rotation", n).loads(&V::rotation),
            Row("JX_Super_Pattern-0024", "Rotation Random", n).loads(&V::rotationRandom),
            Row("JX_Super_Pattern-0025", "Random Seed", n).loads(&V::rotationSeed),
            Row("JX_Super_Pattern-0028", "Scale", n).loads(&V::scale),
            Row("JX_Super_Pattern-0029", "Scale Random", n).loads(&V::scaleRandom),
            Row("JX_Super_Pattern-0030", "Random Seed", n).loads(&V::scaleSeed),
            Row("JX_Super_Pattern-0033", "Opacity", n).loads(&V::opacity),
            Row("JX_Super_Pattern-0034", "Opacity Random", n).loads(&V::opacityRandom),
            Row("JX_Super_Pattern-0035", "Random Seed", n).loads(&V::opacitySeed),
            Row("JX_Super_Pattern-0039", "Grid Offset Mode", n, {}, kHold).loads(&V::gridOffsetMode),
            Row("JX_Super_Pattern-0040", "Grid Offset", n).loads(&V::gridOffset),
            Row("JX_Super_Pattern-0043", "Grid X Overlap Mod", n, {}, kHold).loads(&V::xOverlap),
            Row("JX_Super_Pattern-0044", "Grid Y Overlap Mod", n, {}, kHold).loads(&V::yOverlap),
            Row("JX_Super_Pattern-0045", "Grid Space X", n).loads(&V::spaceX),
            Row("JX_Super_Pattern-0046", "Grid Space Y", n).loads(&V::spaceY),
        });
    return table;
}

SuperPattern::SuperPattern(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "videoTexture", EffectCoords::InputUv)
{
    streamTable().create(*this);
}

SuperPattern::SuperPattern(const SuperPattern& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

SuperPattern::~SuperPattern() = default;

void SuperPattern::prepareForFrame(const TimeUnit& time)
{
    // The base call loads the values, so the lengths can be scaled only after it. buildCells and
    // the shader then get them in the output's pixels.
    StreamedShaderEffect::prepareForFrame(time);
    if (mParent != nullptr) {
        mValues.offsetX = mParent->convertByResolutionRatio(mValues.offsetX);
        mValues.offsetY = mParent->convertByResolutionRatio(mValues.offsetY);
        mValues.gridOffset = mParent->convertByResolutionRatio(mValues.gridOffset);
        mValues.spaceX = mParent->convertByResolutionRatio(mValues.spaceX);
        mValues.spaceY = mParent->convertByResolutionRatio(mValues.spaceY);
    }
    if (mValues.contentType != mProgramValues.contentType || mValues.contentMode != mProgramValues.contentMode
        || mValues.affectMode != mProgramValues.affectMode || clips(mValues) != clips(mProgramValues)) {
        // buildShader clears the flag. mProgramValues holds the values of its last build, so a
        // change is noticed even if frames were prepared without being drawn.
        mShaderDirty = true;
    }
}

void SuperPattern::InitRectData(RectData& cell, const Vec2T<float>& p, float width, float height, int column, int row)
{
    // Two triangles share the diagonal from the top left to the bottom right corner, so those two
    // points appear twice.
    const float corners[6][2] = {{p.x, p.y}, {p.x, p.y + height}, {p.x + width, p.y + height},
        {p.x + width, p.y + height}, {p.x + width, p.y}, {p.x, p.y}};
    for (int i = 0; i < 6; ++i) {
        float* v = cell.vertices + i * kFloatsPerVertex;
        v[0] = corners[i][0];
        v[1] = corners[i][1];
        v[2] = static_cast<float>(column);
        v[3] = static_cast<float>(row);
        v[4] = p.x;
        v[5] = p.y;
    }
}

// Odd rows move by shift.x, odd columns by shift.y. A cell pushed out of the area is wrapped by
// period: with four columns of 100, no space and a shift of 100, column 3 of an odd row goes from
// 300 to 400, which is not below 400, and lands at 0, the place column 0 has left. A cell that
// still shows partly, such as one at -50, is not wrapped. fmod keeps the sign, so a negative
// remainder gets one period added.
void SuperPattern::CreateRectData(std::vector<RectData>& cells, const Vec2T<float>& position, const Vec2T<float>& shift,
    const Vec2T<float>& period, float width, float height, int column, int row)
{
    Vec2T<float> p(position.x + static_cast<float>(std::fmod(row, 2)) * shift.x,
        position.y + static_cast<float>(std::fmod(column, 2)) * shift.y);
    if (!(p.x < period.x && p.y < period.y && p.x + width > 0 && p.y + height > 0)) {
        p = Vec2T<float>(std::fmod(p.x, period.x), std::fmod(p.y, period.y));
        if (p.x < 0) {
            p.x += period.x;
        }
        if (p.y < 0) {
            p.y += period.y;
        }
    }
    RectData cell;
    InitRectData(cell, p, width, height, column, row);
    cells.push_back(cell);
}

bool SuperPattern::buildCells(const SuperPatternValues& v, const Vec2i& size, std::vector<RectData>& cells)
{
    cells.clear();
    if (v.columns < 1 || v.rows < 1 || size.x < 1 || size.y < 1) {
        return false;
    }
    // Counted in 64 bits: 65536 columns times 65536 rows is 4294967296, too much for a 32-bit int.
    // More cells than output pixels are refused as well.
    const long long count = static_cast<long long>(v.columns) * v.rows;
    if (count > std::min(kMaxCells, static_cast<long long>(size.x) * size.y)) {
        return false;
    }
    const Vec2T<float> shift = v.gridOffsetMode == 1 ? Vec2T<float>(v.gridOffset, 0) : Vec2T<float>(0, v.gridOffset);
    // The swap frees the old block before the new one is reserved, so the two are not held at
    // once. A sufficient capacity is reused from frame to frame.
    if (cells.capacity() < static_cast<size_t>(count)) {
        std::vector<RectData>().swap(cells);
        cells.reserve(static_cast<size_t>(count));
    }
    const Vec2T<float> cell(static_cast<float>(size.x) / v.columns, static_cast<float>(size.y) / v.rows);
    // The wrap length counts a space for the last column or row too: 400 pixels, four columns and
    // a space of 10 give 440.
    const Vec2T<float> period(size.x + v.spaceX * v.columns, size.y + v.spaceY * v.rows);
    for (int k = 0; k < v.rows; ++k) {
        // Cells are drawn in vector order, so later ones lie on top where a negative space makes
        // them overlap. With yOverlap 1 and three rows the order is 2, 1, 0, which puts row 0 on
        // top. r remains the row's true number, so position, shift and random values do not
        // change.
        const int r = v.yOverlap == 1 ? v.rows - 1 - k : k;
        for (int j = 0; j < v.columns; ++j) {
            const int c = v.xOverlap == 1 ? v.columns - 1 - j : j;
            const Vec2T<float> position(c * cell.x + c * v.spaceX, r * cell.y + r * v.spaceY);
            CreateRectData(cells, position, shift, period, cell.x, cell.y, c, r);
        }
    }
    return true;
}

GLShader* SuperPattern::buildShader()
{
    if (mProgram && !mShaderDirty) {
        return mProgram.get();
    }
    // The flag and mProgramValues are updated before the source is made, so they count for a
    // failed build too. mProgram is then empty, and the next call tries again whatever the flag
    // says.
    mProgram.reset();
    mShaderDirty = false;
    mProgramValues = mValues;
    const std::string fragment = fragmentSource(mValues);
    if (fragment.empty()) {
        JXLogError("%s: content type %d or content mode %d has no program", kMatchName, mValues.contentType,
            mValues.contentMode);
        return nullptr;
    }
    // The vertex stage is replaced because the fragment code reads grid and origin, which
    // vertexSource writes. The attribute numbers have to match those of the geometry in drawSelf.
    GLShaderProperty property = GLPassRunner::QuadProgram(fragment);
    property.vertex = vertexSource();
    property.attributes = {{"position", 0}, {"input_grid", 1}, {"input_origin", 2}};
    mProgram = GLPassRunner::NewProgram(property);
    return mProgram.get();
}

void SuperPattern::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers)
{
    forwardSourceTime(mStreams.size() > 4 ? mStreams[4] : nullptr, time, sourceTimes, visitedLayers);
}

bool SuperPattern::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    if (!input || !mParent) {
        return false;
    }
    const SuperPatternValues& v = mValues;
    const Vec2i viewPort = outputSize();
    if (!buildCells(v, viewPort, mCells)) {
        return false;
    }
    GLShader* program = buildShader();
    if (program == nullptr) {
        return false;
    }
    // Drawn shapes keep this texture, and the size of 100 by 100 makes the fitting modes treat
    // them as square. Type 11 falls back to both when no layer is named or the layer or its source
    // is not found.
    std::shared_ptr<GLTexture> content = defaultTexture();
    Vec2T<float> textureSize(100, 100);
    if (v.contentType == 11 && !v.contentLayer.empty()) {
        const EffectLayerImage image = layerImage(v.contentLayer, input, time);
        AVSource* source = image.layer ? image.layer->layerSource() : nullptr;
        if (image.layer != nullptr && source != nullptr) {
            textureSize = Vec2T<float>(
                static_cast<float>(source->width(image.layer)), static_cast<float>(source->height(image.layer)));
            content = image.texture;
        }
    }
    GLPassGeometry geometry;
    geometry.mode = GL_TRIANGLES;
    geometry.floatsPerVertex = kFloatsPerVertex;
    geometry.attributes = {{0, 2, 0}, {1, 2, 2}, {2, 2, 4}};
    geometry.vertices.reserve(mCells.size() * 36);
    for (const RectData& cell : mCells) {
        geometry.vertices.insert(geometry.vertices.end(), cell.vertices, cell.vertices + 36);
    }
    const Vec2T<float> shape(static_cast<float>(viewPort.x / v.columns), static_cast<float>(viewPort.y / v.rows));
    // The width of the soft border in uv, about one pixel. In mode 4 uv runs over the whole
    // output, so its smaller side counts; otherwise a cell of 200 by 100 gives 0.01.
    const float edge = v.contentMode == 4 ? 1.0f / static_cast<float>(std::min(viewPort.x, viewPort.y))
                                          : 1.0f / std::min(shape.x, shape.y);
    GLPass pass;
    pass.shader = program;
    pass.geometry = &geometry;
    pass.inputs = {GLPassInput("videoTexture", content, 0)};
    // A mirror of 1 to 4 gives (0, 0), (1, 0), (0, 1) and (1, 1): no mirroring, odd columns, odd
    // rows, or both. An offsetDirection of -1 lets the shader turn the offset round at random,
    // separately for x and y; with 1 both outcomes are the same.
    pass.values = {
        GLPassValue::Float("viewPort", static_cast<float>(viewPort.x), static_cast<float>(viewPort.y)),
        GLPassValue::Color("contentColor", v.contentColor),
        GLPassValue::Float("textureSize", textureSize.x, textureSize.y),
        GLPassValue::Float("edgeSize", edge),
        GLPassValue::Float("shapeSize", shape.x, shape.y),
        GLPassValue::Float("gridSpace", v.spaceX, v.spaceY),
        GLPassValue::Float("mirror", static_cast<float>((v.mirror - 1) % 2), v.mirror >= 3 ? 1.0f : 0.0f),
        GLPassValue::Float("dissolveTransitionPercent", v.affectRange / 100.0f),
        GLPassValue::Float("dissolveFeather", v.affectFeather),
        GLPassValue::Float("linearTransitionAngle", v.affectAngle * kDegrees),
        GLPassValue::Float("affectRandomSeed", static_cast<float>(v.affectSeed)),
        GLPassValue::Float("offsetTrans", v.offsetX, v.offsetY),
        GLPassValue::Float("offsetRandom", v.offsetRandom / 100.0f),
        GLPassValue::Float("offsetDirection", v.randomDirection ? -1.0f : 1.0f),
        GLPassValue::Float("offsetRandomSeed", static_cast<float>(v.offsetSeed)),
        GLPassValue::Float("opacity", v.opacity / 100.0f),
        GLPassValue::Float("opacityRandom", v.opacityRandom / 100.0f),
        GLPassValue::Float("opacityRandomSeed", static_cast<float>(v.opacitySeed)),
        GLPassValue::Float("scale", v.scale / 100.0f),
        GLPassValue::Float("scaleRandom", v.scaleRandom / 100.0f),
        GLPassValue::Float("scaleRandomSeed", static_cast<float>(v.scaleSeed)),
        GLPassValue::Float("rotation", v.rotation * kDegrees),
        GLPassValue::Float("rotationRandom", v.rotationRandom / 100.0f),
        GLPassValue::Float("rotationRandomSeed", static_cast<float>(v.rotationSeed)),
    };
    const float angle = v.affectAngle;
    // This is the angle sent above as linearTransitionAngle, here in degrees. Both must describe
    // the same front, since affectValue measures a cell's distance from a line through the start
    // point at that angle.
    pass.uniforms = [angle, viewPort](GLShader& shader) {
        CalculatePatternLineTransitionCorner(
            &shader, angle, viewPort, "linearTransitionStartPoint", "linearTransitionCorner");
    };
    return drawPass(pass);
}

} // namespace Core
} // namespace NQVideoEngine
