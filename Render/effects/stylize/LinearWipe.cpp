/*
 * Wipes a layer by measuring each pixel's distance from a start corner, across a slanted edge, and
 * comparing it with a front that advances with the progress. The constructor registers one program
 * per kind, each made of a common main plus its own transition function. For a draw, drawKey picks
 * the program from the loaded kind and shape size, and setUniforms uploads the corners and the
 * sizes in output pixels. Both read mValues, so the values have to be loaded before either runs.
 */
#include "effects/stylize/LinearWipe.h"

#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const LinearWipe::kMatchName = "JX_Linear_Wipe";

namespace {

const EffectRegistrar<LinearWipe> registrar{LinearWipe::kMatchName};

// These bounds serve both the registration loop and shaderKey, so that a key is not chosen for a
// kind without a program; a new kind also needs a branch in fragmentSource.
constexpr int kFirstKind = -1;
constexpr int kLastKind = 3;

// The edge runs along on, which is (sin, cos) of the angle, and d is the pixel's distance from the
// parallel line through startPoint. extent adds the distances of the two ends of corner from the
// parallel through the origin, which gives the rectangle's full width across the edge. At angle 0
// in 200 x 100, on is (0, 1) and corner is (200, 0, 0, 100), so extent is 200 + 0 and d is simply
// x. transition is only declared here; the piece appended after this text must define it.
const char* const kCommon
    = "varying vec2 uv;\n"
      "uniform sampler2D t0;\n"
      "uniform float completion;\n"
      "uniform float angle;\n"
      "uniform float feather;\n"
      "uniform float featherSize;\n"
      "uniform vec2 startPoint;\n"
      "uniform vec4 corner;\n"
      "uniform vec4 corner2;\n"
      "mat2 rotation(float t)\n"
      "{\n"
      "    return mat2(cos(t), -sin(t), sin(t), cos(t));\n"
      "}\n"
      "float pointToLineLength(vec2 p, vec2 p0, vec2 direction)\n"
      "{\n"
      "    vec2 v = p - p0;\n"
      "    return length(v - dot(v, direction) * direction);\n"
      "}\n"
      "vec4 transition(vec2 pixel, float extent, float d);\n"
      "void main()\n"
      "{\n"
      "    vec2 on = rotation(radians(angle)) * vec2(0.0, 1.0);\n"
      "    float extent = pointToLineLength(corner.xy, vec2(0.0), on) + pointToLineLength(corner.zw, vec2(0.0), on);\n"
      "    float d = pointToLineLength(gl_FragCoord.xy, startPoint, on);\n"
      "    gl_FragColor = transition(gl_FragCoord.xy, extent, d);\n"
      "}\n";

// The front travels extent + feather so that the soft band has left the image at completion 1.
// With extent 1000, feather 200 and completion 0.5 the front is at 600: pixels up to 400 are gone
// and those from 600 are whole. Zero feather has its own branch because smoothstep is undefined
// when its edges are equal.
const char* const kPlain = "vec4 transition(vec2 pixel, float extent, float d)\n"
                           "{\n"
                           "    float keep;\n"
                           "    if (feather <= 0.0) {\n"
                           "        keep = d >= extent * completion ? 1.0 : 0.0;\n"
                           "    } else {\n"
                           "        float front = (extent + feather) * completion;\n"
                           "        keep = smoothstep(front - feather, front, d);\n"
                           "    }\n"
                           "    return texture2D(t0, uv) * keep;\n"
                           "}\n";

// b is the centre of the pixel's stripe, so a whole stripe shares one k and shrinks evenly towards
// its centre. With featherSize 20 and d 47, b is 47 - 7 + 10 = 50; for a front of 60 and feather
// 40, k is about 0.84 and the half width h about 8.4, so the pixel, 3 from the centre, is kept.
// whole fills everything past the front, where the one-pixel soft stripe edges would otherwise
// leave seams.
const char* const kStripes = "vec4 transition(vec2 pixel, float extent, float d)\n"
                             "{\n"
                             "    float front = (extent + feather) * completion;\n"
                             "    float b = d - mod(d, featherSize) + featherSize / 2.0;\n"
                             "    float k = feather <= 0.0 ? step(front, b) : smoothstep(front - feather, front, b);\n"
                             "    float h = featherSize / 2.0 * k;\n"
                             "    float shape = 1.0 - smoothstep(h - 1.0, h, abs(d - b));\n"
                             "    float whole = d >= front ? 1.0 : 0.0;\n"
                             "    return texture2D(t0, uv) * max(shape, whole);\n"
                             "}\n";

// The cell of the pixel for the squares and dots: (d, d2) and its centre, d2 measured along the edge.
const char* const kCell = "float rectAlpha(vec2 p, vec2 centre, float h)\n"
                          "{\n"
                          "    return (1.0 - smoothstep(h - 1.0, h, abs(p.x - centre.x)))\n"
                          "        * (1.0 - smoothstep(h - 1.0, h, abs(p.y - centre.y)));\n"
                          "}\n"
                          "float circleAlpha(vec2 p, vec2 centre, float h)\n"
                          "{\n"
                          "    return 1.0 - smoothstep(h - 1.0, h, distance(p, centre));\n"
                          "}\n"
                          "vec4 cellTransition(vec2 pixel, float extent, float d, bool square)\n"
                          "{\n"
                          "    float front = (extent + feather) * completion;\n"
                          "    vec2 along = rotation(radians(angle)) * vec2(1.0, 0.0);\n"
                          "    float d2 = pointToLineLength(pixel, corner2.xy, along);\n"
                          "    vec2 p = vec2(d, d2);\n"
                          "    vec2 centre = p - mod(p, featherSize) + featherSize / 2.0;\n"
                          "    float k = feather <= 0.0 ? step(front, centre.x)\n"
                          "                             : smoothstep(front - feather, front, centre.x);\n"
                          "    float h = featherSize / 2.0 * k;\n"
                          "    float shape = square ? rectAlpha(p, centre, h) : circleAlpha(p, centre, h);\n"
                          "    float whole = d >= front ? 1.0 : 0.0;\n"
                          "    return texture2D(t0, uv) * max(shape, whole);\n"
                          "}\n";

// kCell has to come first because the transition added here calls its cellTransition. The shape is
// written into the source as a constant, so squares and dots are separate programs sharing one
// text.
std::string cellVariant(bool square)
{
    return std::string(kCell)
        + "vec4 transition(vec2 pixel, float extent, float d)\n"
          "{\n"
          "    return cellTransition(pixel, extent, d, "
        + (square ? "true" : "false") + ");\n}\n";
}

bool shaped(int kind)
{
    return kind >= 1 && kind <= kLastKind;
}

} // namespace

// Kinds -1 and 0 give the same plain text, 1 the stripes, 2 the squares and any higher kind the
// dots.
std::string LinearWipe::fragmentSource(int kind)
{
    if (kind <= 0) {
        return std::string(kCommon) + kPlain;
    }
    if (kind == 1) {
        return std::string(kCommon) + kStripes;
    }
    return std::string(kCommon) + cellVariant(kind == 2);
}

// A shaped kind with size 0 falls back because its source calls mod with featherSize, which is
// undefined for zero. Kind 2 with size 40 gives "JX_Linear_Wipe_2"; kind 2 with size 0, or kind 7,
// gives "JX_Linear_Wipe_-1".
std::string LinearWipe::shaderKey(int kind, int shapeSize)
{
    const bool own = kind >= kFirstKind && kind <= kLastKind && (!shaped(kind) || shapeSize > 0);
    return std::string(kMatchName) + "_" + std::to_string(own ? kind : kFirstKind);
}

const StreamTable<LinearWipe, LinearWipe::Settings>& LinearWipe::streamTable()
{
    using E = LinearWipe;
    using S = Settings;
    using Row = StreamTable<E, S>::Row;
    static const StreamTable<E, S> table(&E::mStreams,
        {
            Row("JX_Linear_Wipe-0001", "Progress", PropertyValue::kOneD, 0).loads(&S::progress, true),
            Row("JX_Linear_Wipe-0002", "Angle", PropertyValue::kOneD, 0).loads(&S::angle),
            Row("JX_Linear_Wipe-0003", "Feather", PropertyValue::kOneD, 200).loads(&S::feather),
            Row("JX_Linear_Wipe-0004", "Feather Type", PropertyValue::kOneD, -1, true).loads(&S::kind, true),
            Row("JX_Linear_Wipe-0005", "Shape Size", PropertyValue::kOneD, 0).loads(&S::shapeSize),
        });
    return table;
}

LinearWipe::LinearWipe(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "t0")
{
    streamTable().create(*this);
    for (int kind = kFirstKind; kind <= kLastKind; ++kind) {
        registerShader(modeSuffix(kind), fragmentSource(kind));
    }
}

LinearWipe::LinearWipe(const LinearWipe& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

LinearWipe::~LinearWipe() = default;

bool LinearWipe::cornersFor(float angle, const Vec2i& size, Corners& out)
{
    return lineCornersFor(angle, static_cast<float>(size.x), static_cast<float>(size.y), LineCornerStarts::Wipe, out);
}

// Takes the angle as given, whereas setUniforms passes the stream's angle negated; a caller has to
// use the sign its angle uniform has.
void LinearWipe::calculateCorner(float angle, const Vec2i& size, const std::string& startPointName,
    const std::string& cornerName, const std::string& corner2Name)
{
    uploadLineCorners(program(drawKey()), angle, Vec2T<float>(static_cast<float>(size.x), static_cast<float>(size.y)),
        LineCornerStarts::Wipe, startPointName, cornerName, corner2Name);
}

std::string LinearWipe::drawKey() const
{
    return shaderKey(mValues.kind, mValues.shapeSize);
}

void LinearWipe::setUniforms(GLShader& shader, const Vec2i& viewPort) const
{
    // The corners and the angle uniform must carry the same negated angle, or the distances would
    // be measured from the wrong corner. A stream angle of 30 becomes -30, reduced to 330 for the
    // corners, which start at (0, 0); the shader can take -30 as it is because sine and cosine are
    // periodic.
    uploadLineCorners(&shader, -mValues.angle,
        Vec2T<float>(static_cast<float>(viewPort.x), static_cast<float>(viewPort.y)), LineCornerStarts::Wipe,
        "startPoint", "corner", "corner2");
    shader.setUniform1f("completion", mValues.progress);
    shader.setUniform1f("angle", -mValues.angle);
    // The shader compares these lengths with gl_FragCoord, so they have to be in output pixels.
    shader.setUniform1f("feather", static_cast<float>(mParent->convertByResolutionRatio(mValues.feather)));
    shader.setUniform1f("featherSize", static_cast<float>(mParent->convertByResolutionRatio(mValues.shapeSize)));
}

} // namespace Core
} // namespace NQVideoEngine
