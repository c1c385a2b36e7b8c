/*
 * Cuts the image into square or triangular blocks and gives each block one colour and one alpha,
 * in a fragment program joined from text pieces. prepareForFrame copies the shape, the transition
 * and whether there is a feather from the loaded values into mParam. drawSelf uses mParam as the
 * key into the program cache and sends the other values as uniforms, so a new combination of those
 * three costs a program build while sizes, seeds and progress do not. For a frame, prepareForFrame
 * has to run before drawSelf, which reads both mValues and mParam.
 */
#include "effects/stylize/SuperMosaic.h"

#include <algorithm>
#include <cmath>

#include "effects/stylize/LineCorners.h"
#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const SuperMosaic::kMatchName = "JX_Super_Mosaic";

namespace {

const EffectRegistrar<SuperMosaic> registrar{SuperMosaic::kMatchName};

// Cell positions are in output pixels: uv, which the vertex stage flips with the input, is flipped back, and the
// cell colour lookup flipped again into the input.
const char* const kCommon
    = "varying vec2 uv;\n"
      "uniform sampler2D videoTexture;\n"
      "uniform float flip;\n"
      "uniform float fadePercent;\n"
      "uniform float sizeRandomSeed;\n"
      "uniform float dissolveRandomSeed;\n"
      "uniform float dissolveTransitionPercent;\n"
      "uniform float linearTransitionAngle;\n"
      "uniform vec2 linearTransitionStartPoint;\n"
      "uniform vec4 linearTransitionCorner;\n"
      "uniform float maxSideLength;\n"
      "uniform int sizeLevel;\n"
      "uniform float sizeRandomLimit;\n"
      "uniform float dissolveFeather;\n"
      "uniform float useAlpha;\n"
      "uniform vec2 normalBlockSize;\n"
      "uniform vec2 maxBlockSize;\n"
      "uniform vec2 texSize;\n"
      "vec2 flipped(vec2 at)\n"
      "{\n"
      "    return vec2(at.x, at.y * sign(flip) + step(flip, 0.0));\n"
      "}\n"
      "float nrand(vec2 n)\n"
      "{\n"
      "    return fract(sin(dot(n, vec2(12.9898, 78.233))) * 43758.5453);\n"
      "}\n"
      "float rand(vec2 c)\n"
      "{\n"
      "    return nrand(c + 0.07 * fract(0.12 * sizeRandomSeed));\n"
      "}\n"
      "float rand2(vec2 c)\n"
      "{\n"
      "    return nrand(c + 0.07 * fract(0.34 * dissolveRandomSeed));\n"
      "}\n"
      "float fastPercentFilter(float value, float limit)\n"
      "{\n"
      "    return 1.0 - step(limit, value);\n"
      "}\n"
      "float projectLength(vec2 p, vec2 p0, vec2 p1)\n"
      "{\n"
      "    vec2 d = normalize(p1 - p0);\n"
      "    vec2 v = p - p0;\n"
      "    return length(v - dot(v, d) * d);\n"
      "}\n"
      "vec2 restrainPosition(vec2 p)\n"
      "{\n"
      "    return clamp(p, vec2(1.0), texSize - vec2(1.0));\n"
      "}\n"
      "mat2 rotate(float a)\n"
      "{\n"
      "    return mat2(cos(a), -sin(a), sin(a), cos(a));\n"
      "}\n"
      "float linearDistance(vec2 c, float feather)\n"
      "{\n"
      "    vec2 on = rotate(-linearTransitionAngle) * vec2(0.0, 1.0);\n"
      "    vec4 corner = linearTransitionCorner;\n"
      "    float extent = projectLength(corner.xy, vec2(0.0), on) + projectLength(corner.zw, vec2(0.0), on);\n"
      "    vec2 start = linearTransitionStartPoint;\n"
      "    return projectLength(c, start, start + on) / (extent + feather);\n"
      "}\n"
      "float linearExtent()\n"
      "{\n"
      "    vec2 on = rotate(-linearTransitionAngle) * vec2(0.0, 1.0);\n"
      "    vec4 corner = linearTransitionCorner;\n"
      "    return projectLength(corner.xy, vec2(0.0), on) + projectLength(corner.zw, vec2(0.0), on);\n"
      "}\n";

// Hard-edged transitions. fastPercentFilter gives 1 while its first argument is below the second,
// so the linear and the outward version keep a cell while the progress is below its distance: at
// progress 0.4 a cell at 0.3 is gone and one at 0.5 stays. The inward version compares with 1
// minus the progress, so the corners go first.
const char* const kPlainTransitions
    = "float dissolveTransitionLinear(vec2 c, float a)\n"
      "{\n"
      "    return a * fastPercentFilter(dissolveTransitionPercent, linearDistance(c, 0.0));\n"
      "}\n"
      "float dissolveTransitionRadioOut(vec2 c, float a)\n"
      "{\n"
      "    float d = distance(c, texSize / 2.0) / maxSideLength;\n"
      "    return a * fastPercentFilter(dissolveTransitionPercent, d);\n"
      "}\n"
      "float dissolveTransitionRadioIn(vec2 c, float a)\n"
      "{\n"
      "    float d = distance(c, texSize / 2.0) / maxSideLength;\n"
      "    return d <= 1.0 - dissolveTransitionPercent ? a : 0.0;\n"
      "}\n";

// Frayed transitions under the same names and signatures, so that dissolve can call either set.
// The feather is added to the length that distances are divided by, and f is its share: with an
// extent of 900 and a feather of 100, f is 0.1 and the farthest cell lies at 0.9. At progress 1
// even that cell is gone, because rand2 times 0.1 stays below 1 - 0.9. Without the larger divisor
// some cells would outlast the transition.
const char* const kFeatheredTransitions
    = "float dissolveTransitionLinear(vec2 c, float a)\n"
      "{\n"
      "    float f = dissolveFeather / (linearExtent() + dissolveFeather);\n"
      "    float d = linearDistance(c, dissolveFeather);\n"
      "    return rand2(c) * f < dissolveTransitionPercent - d ? 0.0 : a;\n"
      "}\n"
      "float dissolveTransitionRadioOut(vec2 c, float a)\n"
      "{\n"
      "    float f = dissolveFeather / (maxSideLength + dissolveFeather);\n"
      "    float d = distance(c, texSize / 2.0) / (maxSideLength + dissolveFeather);\n"
      "    return rand2(c) * f < dissolveTransitionPercent - d ? 0.0 : a;\n"
      "}\n"
      "float dissolveTransitionRadioIn(vec2 c, float a)\n"
      "{\n"
      "    float f = dissolveFeather / (maxSideLength + dissolveFeather);\n"
      "    float d = distance(c, texSize / 2.0) / (maxSideLength + dissolveFeather);\n"
      "    return rand2(c) * f < (1.0 - dissolveTransitionPercent) - d ? a : 0.0;\n"
      "}\n";

// dissolve is asked about the block's centre, not the pixel, so a block vanishes as a whole.
// gridId scales a block's number by a power of ten: block (3, 2) becomes (300, 200) for k = 2 and
// (30, 20) for k = 1, which gives the block sizes different random numbers.
const char* const kCellColour = "vec4 mosaicColor(vec2 colourPosition, vec2 centre)\n"
                                "{\n"
                                "    vec4 c = texture2D(videoTexture, flipped(colourPosition / texSize));\n"
                                "    c.a = dissolve(centre, c.a);\n"
                                "    return c;\n"
                                "}\n"
                                "vec2 gridId(vec2 q, vec2 b, float k)\n"
                                "{\n"
                                "    return floor(q / b) * pow(10.0, k);\n"
                                "}\n";

// A pixel starts in its normal block. If the random number of the largest block around it is below
// sizeRandomLimit, the loop tries that size and then its halves, and takes the first whose number
// is at least 0.5. With side 10 and sizeLevel 2 it tries 40, then 20, and otherwise stays at 10.
// The halved grids share their origin, so small blocks nest in large ones and the pixels of a
// block agree. GLSL ES 1.00 wants a constant loop bound, hence the break on sizeLevel; at most
// five sizes are tried.
const char* const kSquareCells = "void squareCell(vec2 q, vec2 b, out vec2 colourPosition, out vec2 centre)\n"
                                 "{\n"
                                 "    vec2 offset = mod(q, b);\n"
                                 "    colourPosition = q - offset + b / 2.0;\n"
                                 "    centre = restrainPosition(colourPosition);\n"
                                 "}\n"
                                 "vec4 squareMosaic(vec2 q)\n"
                                 "{\n"
                                 "    vec2 colourPosition;\n"
                                 "    vec2 centre;\n"
                                 "    squareCell(q, normalBlockSize, colourPosition, centre);\n"
                                 "    float level = float(sizeLevel);\n"
                                 "    if (sizeRandomLimit > 0.0 && rand(gridId(q, maxBlockSize, level)) < sizeRandomLimit) {\n"
                                 "        for (int g = 0; g < 5; ++g) {\n"
                                 "            if (g >= sizeLevel) {\n"
                                 "                break;\n"
                                 "            }\n"
                                 "            vec2 b = maxBlockSize / pow(2.0, float(g));\n"
                                 "            if (rand(gridId(q, b, level - float(g))) >= 0.5) {\n"
                                 "                squareCell(q, b, colourPosition, centre);\n"
                                 "                break;\n"
                                 "            }\n"
                                 "        }\n"
                                 "    }\n"
                                 "    return mosaicColor(colourPosition, centre);\n"
                                 "}\n";

// The shear turns slanted triangles into rectangular blocks cut along their diagonal. In a 20 by
// 20 block, o = (15, 5) gives 3 >= 1 and the point (13.5, 7.5), while o = (5, 15) gives (6.4,
// 12.5). The point is sheared back, since colours and transitions are looked up in unsheared
// pixels. The shear depends on the ratio of width to height alone, which halving keeps, so one
// sheared q serves the whole loop.
const char* const kTriangleCells
    = "vec2 shear(vec2 p, vec2 b)\n"
      "{\n"
      "    return vec2(p.x + p.y * (b.x / 2.0) / b.y, p.y);\n"
      "}\n"
      "vec2 unshear(vec2 p, vec2 b)\n"
      "{\n"
      "    return vec2(p.x - p.y * (b.x / 2.0) / b.y, p.y);\n"
      "}\n"
      "void triangleCell(vec2 q, vec2 b, out vec2 colourPosition, out vec2 centre)\n"
      "{\n"
      "    vec2 o = mod(q, b);\n"
      "    vec2 inCell = o.x / o.y >= b.x / b.y ? vec2(0.675 * b.x, 0.375 * b.y) : vec2(0.32 * b.x, 0.625 * b.y);\n"
      "    colourPosition = unshear(q - o + inCell, b);\n"
      "    centre = restrainPosition(colourPosition);\n"
      "}\n"
      "vec4 triangleMosaic(vec2 pixel)\n"
      "{\n"
      "    vec2 q = shear(pixel, maxBlockSize);\n"
      "    vec2 colourPosition;\n"
      "    vec2 centre;\n"
      "    triangleCell(q, normalBlockSize, colourPosition, centre);\n"
      "    float level = float(sizeLevel);\n"
      "    if (sizeRandomLimit > 0.0 && rand(gridId(q, maxBlockSize, level)) < sizeRandomLimit) {\n"
      "        for (int g = 0; g < 5; ++g) {\n"
      "            if (g >= sizeLevel) {\n"
      "                break;\n"
      "            }\n"
      "            vec2 b = maxBlockSize / pow(2.0, float(g));\n"
      "            if (rand(gridId(q, b, level - float(g))) >= 0.5) {\n"
      "                triangleCell(q, b, colourPosition, centre);\n"
      "                break;\n"
      "            }\n"
      "        }\n"
      "    }\n"
      "    return mosaicColor(colourPosition, centre);\n"
      "}\n";

} // namespace

MosaicShaderManager::MosaicShaderManager() = default;

MosaicShaderManager::~MosaicShaderManager()
{
    purgeAllShaders();
}

// The cache keeps ownership of the result. The pointer stays valid until purgeAllShaders or
// destruction, because growth of the vector moves the unique_ptr and not the program it holds.
GLShader* MosaicShaderManager::getShader(const MosaicRenderParam& param)
{
    for (const auto& entry : mShaders) {
        if (entry.first == param) {
            return entry.second.get();
        }
    }
    // The result is stored even if it is null, so a failed combination is answered with null until
    // the cache is purged, without another build.
    mShaders.emplace_back(param, createShader(param));
    return mShaders.back().second.get();
}

std::unique_ptr<GLShader> MosaicShaderManager::createShader(const MosaicRenderParam& param)
{
    return GLPassRunner::NewProgram(GLPassRunner::QuadProgram(SuperMosaic::fragmentSource(param)));
}

void MosaicShaderManager::purgeAllShaders()
{
    mShaders.clear();
}

// The pieces are joined so that a function stands before its callers, as GLSL needs: transitions,
// dissolve, mosaicColor, cell code, main. The text depends on param alone; getShader relies on
// this when it reuses a program for an equal param.
std::string SuperMosaic::fragmentSource(const MosaicRenderParam& param)
{
    std::string source = kCommon;
    source += param.feather ? kFeatheredTransitions : kPlainTransitions;
    // Cells whose random number is below fadePercent are dropped first: at 0.3, a cell with 0.2
    // gets alpha 0 and one with 0.6 keeps its own. For a transition type other than 1, 2 or 3
    // nothing follows this random drop.
    source += "float dissolve(vec2 c, float a)\n"
              "{\n"
              "    a = a * (1.0 - fastPercentFilter(rand2(c), fadePercent));\n";
    if (param.transitionType == 1) {
        source += "    a = dissolveTransitionLinear(c, a);\n";
    } else if (param.transitionType == 2) {
        source += "    a = dissolveTransitionRadioIn(c, a);\n";
    } else if (param.transitionType == 3) {
        source += "    a = dissolveTransitionRadioOut(c, a);\n";
    }
    source += "    return a;\n"
              "}\n";
    source += kCellColour;
    if (param.shapeType == 2) {
        source += kTriangleCells;
    } else if (param.shapeType == 1) {
        source += kSquareCells;
    }
    // With useAlpha 1 the background is transparent and dissolved cells leave holes; with 0 the
    // unchanged input shows through them.
    source += "void main()\n"
              "{\n"
              "    vec4 background = mix(texture2D(videoTexture, uv), vec4(0.0), useAlpha);\n"
              "    vec4 result = background;\n"
              "    vec2 pixel = floor(flipped(uv) * texSize);\n";
    // Only the shapes whose cell code was appended draw cells; any other shape draws the background alone.
    if (param.shapeType == 1) {
        source += "    vec4 cell = squareMosaic(pixel);\n"
                  "    result = mix(background, cell, cell.a);\n";
    } else if (param.shapeType == 2) {
        source += "    vec4 cell = triangleMosaic(pixel);\n"
                  "    result = mix(background, cell, cell.a);\n";
    }
    source += "    gl_FragColor = result;\n"
              "}\n";
    return source;
}

// The three rows loaded with true are the percentages. The shader compares them with numbers from
// 0 to 1, so 30 has to arrive as 0.3.
const StreamTable<SuperMosaic, SuperMosaicValues>& SuperMosaic::streamTable()
{
    using E = SuperMosaic;
    using V = SuperMosaicValues;
    using Row = StreamTable<E, V>::Row;
    const int n = PropertyValue::kOneD;
    static const StreamTable<E, V> table(&E::mStreams,
        {
            Row("JX_Super_Mosaic-0001", "Shape Type", n, 1, true).loads(&V::shapeType),
            Row("JX_Super_Mosaic-0002", "Size", n, 10).loads(&V::size),
            Row("JX_Super_Mosaic-0003", "Ratio", n, 1).loads(&V::ratio),
            Row("JX_Super_Mosaic-0004", "Size Random", n, 0).loads(&V::sizeRandom, true),
            Row("JX_Super_Mosaic-0005", "Size Level", n, 1).loads(&V::sizeLevel),
            Row("JX_Super_Mosaic-0006", "Size Random Seed", n, 0).loads(&V::sizeRandomSeed),
            Row("JX_Super_Mosaic-0007", "Dissolve", n, 0).loads(&V::dissolve, true),
            Row("JX_Super_Mosaic-0008", "Dissolve Random Seed", n, 0).loads(&V::dissolveRandomSeed),
            Row("JX_Super_Mosaic-0009", "Transition Type", n, 1, true).loads(&V::transitionType),
            Row("JX_Super_Mosaic-0010", "Transition Progress", n, 0).loads(&V::transitionProgress, true),
            Row("JX_Super_Mosaic-1010", "Feather", n, 0).loads(&V::feather),
            Row("JX_Super_Mosaic-0012", "Direction", n, 0).loads(&V::direction),
            Row("JX_Super_Mosaic-0015", "Use Alpha", n, 1, true).loads(&V::useAlpha),
        });
    return table;
}

SuperMosaic::SuperMosaic(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "videoTexture", EffectCoords::InputUv)
{
    streamTable().create(*this);
}

SuperMosaic::SuperMosaic(const SuperMosaic& other)
    : StreamedShaderEffect(other)
    , mParam(other.mParam)
{
    streamTable().copy(*this, other);
}

SuperMosaic::~SuperMosaic() = default;

void SuperMosaic::prepareForFrame(const TimeUnit& time)
{
    StreamedShaderEffect::prepareForFrame(time);
    mParam.shapeType = mValues.shapeType;
    mParam.transitionType = mValues.transitionType;
    // Tested before the feather is scaled to the output. If scaling rounds a small feather to 0,
    // the frayed program still works: its f is 0 and the front becomes a hard edge.
    mParam.feather = mValues.feather > 0;
}

bool SuperMosaic::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || !mParent) {
        return false;
    }
    GLShader* program = mCache.getShader(mParam);
    if (program == nullptr) {
        return false;
    }
    GLPass pass = inputPass(std::string(), input);
    pass.shader = program;
    const Vec2i view = outputSize();
    // The mosaic does not grow the layer: the image it receives has the output size.
    const Vec2i image = view;
    const SuperMosaicValues v = mValues;
    // A block side that rounds to 0 would divide by zero in the shader: a side of 1 at least, as the bricks take.
    const int s = std::max(mParent->convertByResolutionRatio(v.size), 1);
    // Keeps blocks at least one pixel wide too. For s = 4 a ratio of 0.1 would give 0.4 pixels, so
    // 1/4 is used and the width becomes 1. An infinite ratio or one that is not a number ends the
    // same way.
    const float ratio = std::isfinite(v.ratio) && std::fabs(v.ratio) * s >= 1.0f ? v.ratio : 1.0f / s;
    const int feather = mParent->convertByResolutionRatio(v.feather);
    pass.uniforms = [v, s, ratio, feather, view, image](GLShader& shader) {
        // rand2 gives numbers from 0 to below 1. None of them is below -0.1, so without a dissolve
        // no cell is dropped, not even one whose number is 0.
        shader.setUniform1f("fadePercent", std::fabs(v.dissolve) <= 1e-6f ? -0.1f : v.dissolve);
        shader.setUniform1f("sizeRandomSeed", static_cast<float>(v.sizeRandomSeed));
        shader.setUniform1f("dissolveRandomSeed", static_cast<float>(v.dissolveRandomSeed));
        shader.setUniform1f("dissolveTransitionPercent", v.transitionProgress);
        // The shader negates this angle again, so the front runs along (sin, cos) of the
        // direction: upright for 0, level for 90. The corner helper gets the same negated angle,
        // and the two must agree for the distances to fit the front.
        shader.setUniform1f("linearTransitionAngle", v.direction * -0.017453292f);
        CalculateLineTransitionCorner(
            &shader, -v.direction, view, "linearTransitionStartPoint", "linearTransitionCorner");
        // Half the diagonal, which the radial transitions count as distance 1: about 1101.5 for
        // 1920 by 1080.
        const float hw = view.x / 2.0f;
        const float hh = view.y / 2.0f;
        shader.setUniform1f("maxSideLength", std::sqrt(hw * hw + hh * hh));
        shader.setUniform1i("sizeLevel", v.sizeLevel);
        shader.setUniform1f("sizeRandomLimit", v.sizeRandom);
        shader.setUniform1f("dissolveFeather", static_cast<float>(feather));
        shader.setUniform1f("useAlpha", v.useAlpha != 0 ? 1.0f : 0.0f);
        const float side = static_cast<float>(s);
        // Levels beyond +-30 would make the largest block infinite or 0.
        const float grown = side * std::pow(2.0f, static_cast<float>(std::clamp(v.sizeLevel, -30, 30)));
        // Side 10, ratio 2 and sizeLevel 3 give normal blocks of 20 by 10 and largest blocks of
        // 160 by 80. The shear and the nesting of sizes need the same ratio in both.
        shader.setUniform2f("normalBlockSize", ratio * side, side);
        shader.setUniform2f("maxBlockSize", ratio * grown, grown);
        shader.setUniform2f("texSize", static_cast<float>(image.x), static_cast<float>(image.y));
    };
    return drawPass(pass);
}

} // namespace Core
} // namespace NQVideoEngine
