/*
 * Builds one fragment program for each shape type by joining a shared shader body to that type's
 * distance function, then feeds the program from the stream values of the frame. The constructor
 * registers the programs under a suffix taken from the type, and drawKey must form the same suffix
 * to find them again. setUniforms converts the values from layer pixels to output pixels and hands
 * the shader one inverse transform per instance. The shader composites the instances from last to
 * first over the background, so the table, the instance count and the loop bound in the shader
 * have to agree.
 */
#include "effects/stylize/ShapeEcho.h"

#include <algorithm>
#include <cmath>

#include "gl/GLShader.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const ShapeEcho::kMatchName = "JX_Shape_Echo";

namespace {

// Initialised when the program starts. kMatchName is a constant-initialised pointer, so it is
// already set by the time this constructor runs.
const EffectRegistrar<ShapeEcho> registrar{ShapeEcho::kMatchName};

constexpr float kDegreesToRadians = 0.017453292f;

// Folds the angle around the origin into the nearest of equal sectors and measures along that
// sector's axis, which gives a regular polygon whose sides lie size1 from the centre. The offset
// is half a sector in each call, which puts a flat side below the centre and, for the triangle, a
// corner above it. Worked for the triangle, 10 pixels below the centre: a is pi plus pi/3, a / s
// is 2, the cosine is 1 and the result is 10 - size1. Ten pixels above, the cosine is 0.5, so that
// corner lies 2 size1 away.
std::string polygon(const char* offset, const char* sector)
{
    return std::string("float shapeFunc(vec2 uv, vec2 origin, float size1, float size2)\n"
                       "{\n"
                       "    vec2 P = origin - uv;\n"
                       "    float a = atan(P.x, P.y) + ")
        + offset
        + ";\n"
          "    float s = "
        + sector
        + ";\n"
          "    return cos(floor(0.5 + a / s) * s - a) * length(P) - size1;\n"
          "}\n";
}

} // namespace

// Each function returned is negative inside the shape, zero on its outline and positive outside.
// All of them must keep the signature that fragmentSource declares in advance, so shapes without a
// use for size2, such as the circle and the polygons, still take it.
std::string ShapeEcho::shapeFunc(int type)
{
    switch (type) {
    case Circle:
        return "float shapeFunc(vec2 uv, vec2 origin, float size1, float size2)\n"
               "{\n"
               "    return length(uv - origin) - size1;\n"
               "}\n";
    // The larger of two distances intersects two regions: within size1 and beyond size2. With
    // sizes 300 and 50, a point 100 from the centre gives max(-200, -50) = -50, inside; one at 20
    // gives max(-280, 30) = 30, in the hole.
    case Ring:
        return "float shapeFunc(vec2 uv, vec2 origin, float size1, float size2)\n"
               "{\n"
               "    vec2 P = origin - uv;\n"
               "    return max(length(P) - size1, -(length(P) - size2));\n"
               "}\n";
    // Works in axes turned by 45 degrees. For a size2 of zero or more, r1 is abs(x) + size2 and r2
    // is abs(y) + size2, so min(r1, r2) joins two bars and r3 cuts them to a square. Sizes 300 and
    // 50 give arms reaching 150 from the centre with a half-width of 100.
    case DiagonalCross:
        return "float shapeFunc(vec2 uv, vec2 origin, float size1, float size2)\n"
               "{\n"
               "    vec2 P = origin - uv;\n"
               "    float x = SQRT_2 / 2.0 * (P.x - P.y);\n"
               "    float y = SQRT_2 / 2.0 * (P.x + P.y);\n"
               "    float r1 = max(abs(x - size2), abs(x + size2));\n"
               "    float r2 = max(abs(y - size2), abs(y + size2));\n"
               "    float r3 = max(abs(x), abs(y));\n"
               "    return max(min(r1, r2), r3) - size1 / 2.0;\n"
               "}\n";
    case Triangle:
        return polygon("1.0471975511965976", "2.0943951023931953");
    // The sizes are half extents: 300 and 50 give a box of 600 by 100. The first term measures
    // outside the box, the second is the negative depth inside it.
    case Rectangle:
        return "float shapeFunc(vec2 uv, vec2 origin, float size1, float size2)\n"
               "{\n"
               "    vec2 tl = origin - vec2(size1, size2);\n"
               "    vec2 br = origin + vec2(size1, size2);\n"
               "    vec2 d = max(tl - uv, uv - br);\n"
               "    return length(max(vec2(0.0), d)) + min(0.0, max(d.x, d.y));\n"
               "}\n";
    case Hexagon:
        return polygon("0.5235987755982988", "1.0471975511965976");
    case Octagon:
        return polygon("0.39269908169872414", "0.7853981633974483");
    // The same construction as the diagonal cross on upright axes, except that r1 is centred on x
    // = size2 instead of 0. With sizes 300 and 50 that bar spans x from -50 to 150 while the other
    // stays centred.
    case OffsetCross:
        return "float shapeFunc(vec2 uv, vec2 origin, float size1, float size2)\n"
               "{\n"
               "    vec2 P = origin - uv;\n"
               "    float x = -P.y;\n"
               "    float y = P.x;\n"
               "    float r1 = max(abs(x - size2 + size2), abs(x - size2 - size2));\n"
               "    float r2 = max(abs(y - size2), abs(y + size2));\n"
               "    float r3 = max(abs(x), abs(y));\n"
               "    return max(min(r1, r2), r3) - size1 / 2.0;\n"
               "}\n";
    // A square of half extent size1 in axes turned by 45 degrees, minus an equal square centred on
    // (size1, size1). This removes the quadrant where both x and y are positive.
    case CutDiamond:
        return "float shapeFunc(vec2 uv, vec2 origin, float size1, float size2)\n"
               "{\n"
               "    vec2 P = origin - uv;\n"
               "    float x = (P.x - P.y) / SQRT_2;\n"
               "    float y = (P.x + P.y) / SQRT_2;\n"
               "    float r1 = max(abs(x), abs(y)) - size1;\n"
               "    float r2 = max(abs(x - size1), abs(y - size1)) - size1;\n"
               "    return max(r1, -r2);\n"
               "}\n";
    default:
        return std::string();
    }
}

// In drawLayer a pixel is mapped back into the image, and the distance is measured there, so an
// instance scaled to 0.5 also shows its edge at half width. alphaFactor sets which side counts as
// positive; the image is opaque from d = 1 and fades out over one pixel. The edge lies on the
// other side of d = 1 and is put beneath the image, so the fading pixel shows no gap. Texture
// coordinates outside 0..1 are mirrored: 1.25 reads 0.75.
std::string ShapeEcho::fragmentSource(int type)
{
    const std::string shape = shapeFunc(type);
    if (shape.empty()) {
        // An unknown type yields no source at all, rather than a body that calls an undefined
        // function.
        return shape;
    }
    // The array length and the loop bound of 20 must follow kMaxInstances. Counting i down from 19
    // draws instance 0 last, on top of the others.
    static const std::string body
        = "varying vec2 uv;\n"
          "uniform vec2 viewPort;\n"
          "uniform float shapeSize1;\n"
          "uniform float shapeSize2;\n"
          "uniform mat3 shapeTransform;\n"
          "uniform vec2 center;\n"
          "uniform float shadowSize;\n"
          "uniform float shadowAlpha;\n"
          "uniform vec4 shadowColor;\n"
          "uniform float bgAlpha;\n"
          "uniform float alphaFactor;\n"
          "uniform float drawShadow;\n"
          "uniform int instances;\n"
          "uniform mat3 transforms[20];\n"
          "uniform float opacityOffset;\n"
          "uniform float shapeSize1Offset;\n"
          "uniform float shapeSize2Offset;\n"
          "uniform sampler2D videoTexture;\n"
          "uniform lowp float flip;\n"
          "const float SQRT_2 = 1.4142135623730951;\n"
          "float shapeFunc(vec2 uv, vec2 origin, float size1, float size2);\n"
          "float d2alpha(float d)\n"
          "{\n"
          "    return smoothstep(0.0, 1.0, d);\n"
          "}\n"
          "float d2edge(float d, float w)\n"
          "{\n"
          "    float e = d - 1.0;\n"
          "    float shadow = 1.0 - smoothstep(0.0, w, abs(e));\n"
          "    float stroke = 1.0 - smoothstep(w, w + 1.0, abs(e));\n"
          "    return clamp(mix(mix(stroke, shadow, drawShadow), 0.0, step(0.0, e)), 0.0, 1.0);\n"
          "}\n"
          "vec2 clampUV(vec2 t)\n"
          "{\n"
          "    vec2 u = abs(t);\n"
          "    vec2 odd = mod(floor(u), 2.0);\n"
          "    return mix(fract(u), 1.0 - fract(u), odd);\n"
          "}\n"
          "vec4 drawLayer(vec2 p, int i)\n"
          "{\n"
          "    float fi = float(i);\n"
          "    vec2 q = (transforms[i] * vec3(p, 1.0)).xy;\n"
          "    float d = alphaFactor * shapeFunc((shapeTransform * vec3(q, 1.0)).xy, center,\n"
          "        shapeSize1 + shapeSize1Offset * fi, shapeSize2 + shapeSize2Offset * fi);\n"
          "    float a = d2alpha(d);\n"
          "    float g = d2edge(d, shadowSize);\n"
          "    vec2 t = vec2(q.x / viewPort.x, (1.0 - q.y / viewPort.y) * sign(flip) + step(flip, 0.0));\n"
          "    vec4 colour = texture2D(videoTexture, clampUV(t)) * a;\n"
          "    float s = shadowColor.a * g * g * shadowAlpha;\n"
          "    colour = colour + (1.0 - colour.a) * vec4(shadowColor.rgb * s, s);\n"
          "    return colour * clamp(1.0 - opacityOffset * fi, 0.0, 1.0);\n"
          "}\n"
          "void main()\n"
          "{\n"
          "    vec4 result = texture2D(videoTexture, vec2(uv.x, uv.y * sign(flip) + step(flip, 0.0))) * bgAlpha;\n"
          "    vec2 p = vec2(uv.x, 1.0 - uv.y) * viewPort;\n"
          "    for (int k = 0; k < 20; ++k) {\n"
          "        int i = 19 - k;\n"
          "        if (i < instances) {\n"
          "            vec4 c = drawLayer(p, i);\n"
          "            result = c + (1.0 - c.a) * result;\n"
          "        }\n"
          "    }\n"
          "    gl_FragColor = result;\n"
          "}\n";
    // The shape comes last because it may use SQRT_2 from the body; the prototype there lets
    // drawLayer call it before its definition.
    return body + shape;
}

// Rows loaded with the flag true arrive as fractions: the default opacity of 40 becomes 0.4, so
// the shader needs no further division.
const StreamTable<ShapeEcho, ShapeEchoValues>& ShapeEcho::streamTable()
{
    using E = ShapeEcho;
    using V = ShapeEchoValues;
    using Row = StreamTable<E, V>::Row;
    const int n = PropertyValue::kOneD;
    const int c = PropertyValue::kColor;
    static const StreamTable<E, V> table(&E::mStreams,
        {
            Row("JX_Shape_Echo-0001", "Shape Type", n, 0).loads(&V::shapeType),
            Row("JX_Shape_Echo-0002", "Shape Size 1", n, 300).loads(&V::size1),
            Row("JX_Shape_Echo-0003", "Shape Size 2", n, 50).loads(&V::size2),
            Row("JX_Shape_Echo-0004", "Center", PropertyValue::kSpatial2D).loads(&V::center),
            Row("JX_Shape_Echo-0005", "Rotation", n, 0).loads(&V::rotation),
            Row("JX_Shape_Echo-0006", "Fill Type", n, 2).loads(&V::fillType),
            Row("JX_Shape_Echo-0007", "Transparent Background", n, 0).loads(&V::transparentBackground),
            Row("JX_Shape_Echo-0009", "Edge Type", n, 1).loads(&V::edgeType),
            Row("JX_Shape_Echo-0010", "Shadow Size", n, 100).loads(&V::shadowSize),
            Row("JX_Shape_Echo-0011", "Shadow Color", c).loads(&V::shadowColor),
            Row("JX_Shape_Echo-0012", "Shadow Opacity", n, 40).loads(&V::shadowOpacity, true),
            Row("JX_Shape_Echo-0013", "Stroke Size", n, 10).loads(&V::strokeSize),
            Row("JX_Shape_Echo-0014", "Stroke Color", c).loads(&V::strokeColor),
            Row("JX_Shape_Echo-0015", "Stroke Opacity", n, 100).loads(&V::strokeOpacity, true),
            Row("JX_Shape_Echo-0018", "Instances", n, 5).loads(&V::instances),
            Row("JX_Shape_Echo-0021", "Size 1 Offset", n, 0).loads(&V::size1Offset),
            Row("JX_Shape_Echo-0022", "Size 2 Offset", n, 0).loads(&V::size2Offset),
            Row("JX_Shape_Echo-1021", "Pos X Offset", n, 0).loads(&V::posXOffset),
            Row("JX_Shape_Echo-1022", "Pos Y Offset", n, 0).loads(&V::posYOffset),
            Row("JX_Shape_Echo-0023", "Scale X Offset", n, 10).loads(&V::scaleXOffset, true),
            Row("JX_Shape_Echo-0024", "Scale Y Offset", n, 10).loads(&V::scaleYOffset, true),
            Row("JX_Shape_Echo-0025", "Rotation Offset", n, 0).loads(&V::rotationOffset),
            Row("JX_Shape_Echo-0026", "Opacity Offset", n, 0).loads(&V::opacityOffset, true),
        });
    return table;
}

ShapeEcho::ShapeEcho(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "videoTexture")
{
    streamTable().create(*this);
    // The loop relies on the enumerators being consecutive from Circle to CutDiamond. A new shape
    // has to extend that range, shapeFunc and the upper limit in shapeFor together.
    for (int type = Circle; type <= CutDiamond; ++type) {
        registerShader(modeSuffix(type), GLPassRunner::kPlainQuadVertex, fragmentSource(type));
    }
}

ShapeEcho::ShapeEcho(const ShapeEcho& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

ShapeEcho::~ShapeEcho() = default;

// The negated test also sends NaN to the circle. 9.7 gives CutDiamond, while 0.5 and 10 give
// Circle, so the result is always a type with a registered program.
ShapeEcho::ShapeType ShapeEcho::shapeFor(float type)
{
    if (!(type >= Circle && type < CutDiamond + 1)) {
        return Circle;
    }
    return static_cast<ShapeType>(static_cast<int>(type));
}

// The limits are tested before the cast, because converting NaN or a value beyond int is
// undefined. 5.9 gives 5, 0.5 gives 0 and 25 gives 20.
int ShapeEcho::instanceCount(float instances)
{
    if (!(instances > 0.0f)) {
        return 0;
    }
    return instances >= kMaxInstances ? kMaxInstances : static_cast<int>(instances);
}

// The inverse is needed because the shader starts from an output pixel and asks which image point
// lands there. Example for instance 1 with centre x 100, scale step 0.1 and no turn or offset: the
// forward map is 0.9 x + 10, its inverse 1.111 x - 11.1, so output 190 reads image x 200 and the
// centre stays put.
std::vector<ShapeEcho::Affine> ShapeEcho::instanceTransforms(int count, const Vec2T<float>& centre,
    const Vec2T<float>& offset, const Vec2T<float>& scale, float rotationOffset)
{
    std::vector<Affine> table;
    // The cast makes a temporary, so std::min does not bind a reference to the class constant.
    for (int i = 0; i < std::min(std::max(count, 0), static_cast<int>(kMaxInstances)); ++i) {
        const double kx = 1.0 - i * static_cast<double>(scale.x);
        const double ky = 1.0 - i * static_cast<double>(scale.y);
        const double angle = i * static_cast<double>(rotationOffset) * kDegreesToRadians;
        const double cs = std::cos(angle);
        const double sn = std::sin(angle);
        // M x = t + L (x - c), L = R S.
        const double a = cs * kx, b = -sn * ky, d = sn * kx, e = cs * ky;
        const double tx = centre.x - i * static_cast<double>(offset.x);
        const double ty = centre.y - i * static_cast<double>(offset.y);
        const double mc = tx - (a * centre.x + b * centre.y);
        const double mf = ty - (d * centre.x + e * centre.y);
        const double det = a * e - b * d;
        // The determinant equals kx times ky. With both steps at 0.1, instance 10 has shrunk to
        // nearly nothing and cannot be inverted. A row is still added, since the shader looks up
        // transforms by instance index and a gap would shift the later ones.
        if (std::fabs(det) < 1e-6) {
            table.push_back({1, 0, 0, 0, 1, 0});
            continue;
        }
        const double ia = e / det, ib = -b / det, id = -d / det, ie = a / det;
        table.push_back({static_cast<float>(ia), static_cast<float>(ib), static_cast<float>(-(ia * mc + ib * mf)),
            static_cast<float>(id), static_cast<float>(ie), static_cast<float>(-(id * mc + ie * mf))});
    }
    return table;
}

std::string ShapeEcho::drawKey() const
{
    return shaderKey(modeSuffix(shapeFor(mValues.shapeType)));
}

void ShapeEcho::setUniforms(GLShader& shader, const Vec2i& viewPort) const
{
    const ShapeEchoValues& v = mValues;
    const float ratio = mParent->resolutionRatio(true);
    const Vec2T<float> extension = mParent->layerSizeExtendData().offset;
    // The extension is added in layer pixels, before the ratio is applied: centre 100, extension
    // 20 and ratio 0.5 give 60.
    const Vec2T<float> c((v.center.x + extension.x) * ratio, (v.center.y + extension.y) * ratio);
    const bool shadow = v.edgeType == 1.0f;
    const int count = instanceCount(v.instances);
    shader.setUniform2f("viewPort", static_cast<float>(viewPort.x), static_cast<float>(viewPort.y));
    shader.setUniform1f("shapeSize1", v.size1 * ratio);
    shader.setUniform1f("shapeSize2", v.size2 * ratio);
    shader.setUniform2f("center", c);
    shader.setUniform1f("drawShadow", shadow ? 1.0f : 0.0f);
    // Shadow and stroke share one set of uniforms, so size, opacity and colour must all be chosen
    // by the same flag that sets drawShadow.
    shader.setUniform1f("shadowSize", (shadow ? v.shadowSize : v.strokeSize) * ratio);
    shader.setUniform1f("shadowAlpha", shadow ? v.shadowOpacity : v.strokeOpacity);
    shader.setUniform4f("shadowColor", shadow ? v.shadowColor : v.strokeColor);
    shader.setUniform1i("instances", count);
    shader.setUniform1f("shapeSize1Offset", v.size1Offset * ratio);
    shader.setUniform1f("shapeSize2Offset", v.size2Offset * ratio);
    shader.setUniform1f("opacityOffset", v.opacityOffset);
    shader.setUniform1f("bgAlpha", v.transparentBackground == 1.0f ? 0.0f : 1.0f);
    // With fill type 1 the image shows outside the shape; with another value the sign is reversed
    // and it shows inside.
    shader.setUniform1f("alphaFactor", v.fillType == 1.0f ? 1.0f : -1.0f);
    const std::vector<Affine> table = instanceTransforms(count, c,
        Vec2T<float>(v.posXOffset * ratio, v.posYOffset * ratio), Vec2T<float>(v.scaleXOffset, v.scaleYOffset),
        v.rotationOffset);
    // With no instances the upload is skipped, and the shader's loop then leaves just the
    // background.
    if (!table.empty()) {
        std::vector<float> columns;
        for (const Affine& m : table) {
            // Written column by column, so that the matrix times (x, y, 1) gives (a x + b y + c, d
            // x + e y + f).
            columns.insert(columns.end(), {m[0], m[3], 0, m[1], m[4], 0, m[2], m[5], 1});
        }
        shader.setUniformMatrix3f("transforms", columns.data(), static_cast<int>(table.size()));
    }
    const float r = v.rotation * kDegreesToRadians;
    const float cs = std::cos(r);
    const float sn = std::sin(r);
    // A turn about c: the last column is c minus the turned c, which keeps the centre fixed. It
    // applies to the sample point after the instance transform, so all instances share it.
    float rotation[9] = {cs, sn, 0, -sn, cs, 0, c.x - cs * c.x + sn * c.y, c.y - sn * c.x - cs * c.y, 1};
    shader.setUniformMatrix3f("shapeTransform", rotation, 1);
}

} // namespace Core
} // namespace NQVideoEngine
