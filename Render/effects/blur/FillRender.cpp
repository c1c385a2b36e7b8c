/*
 * Clears the current destination, then paints a solid or gradient fill into each rectangle of a
 * list. The constructor registers one program per fill type, and draw fetches one by name and
 * keeps it in mShader. BuildVertexBuffer writes the grown rectangle into the vertices beside the
 * position, so one draw call covers the whole list while the fragment stage still knows which box
 * it is in. The vertex layout, the attribute locations and the packing of the uniform arrays are
 * agreed between the shader text and draw, so they have to change together.
 */
#include "effects/blur/FillRender.h"

#include <string>

#include "effects/blur/StyleEffect.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLShader.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// All six vertices of a rectangle carry the same input_rect, so interpolation leaves rect constant
// across the box.
const char* const kVertex = R"(
attribute vec2 position;
attribute vec2 input_uv;
attribute vec4 input_rect;
varying vec2 uv;
varying vec4 rect;
void main()
{
    gl_Position = vec4(position, 0.0, 1.0);
    uv = input_uv;
    rect = input_rect;
}
)";

// Opens main without closing it; kSolid or kGradient is appended and supplies the rest of the body
// and the brace. pt turns the bottom-up uv into pixels counted from the top, the units in which
// rect is given.
const char* const kCommon = R"(
varying vec2 uv;
varying vec4 rect;
uniform vec3 ufrag[3];
uniform vec4 ucolors[4];
uniform float ucolorStops[4];
uniform vec2 viewSize;
vec4 premul(vec4 c)
{
    return vec4(c.rgb * c.a, c.a);
}
void main()
{
    vec2 extent = ufrag[0].xy;
    vec2 complexPoint = ufrag[1].yz;
    int numColors = int(ufrag[2].y);
    vec2 pt = vec2(uv.x * viewSize.x, (1.0 - uv.y) * viewSize.y);
)";

const char* const kSolid = R"(
    vec4 colour = premul(ucolors[0]);
    gl_FragColor = colour;
}
)";

// t is the pixel's projection on the line from start to end, 0 at the start and 1 at the end. With
// start (0,0), end (100,0) and a pixel at (25,0), r is (-100,0), the dot product is 2500 and t is
// 0.25. Colours are premultiplied before mixing, so a transparent stop adds no colour of its own.
// The loop bound is constant, as GLSL ES 1.00 demands, and numColors ends it early.
const char* const kGradient = R"(
    vec2 startPoint = rect.xy + rect.zw * complexPoint;
    vec2 endPoint = rect.xy + rect.zw * extent;
    vec2 r = startPoint - endPoint;
    float rl = length(r);
    float t = dot(startPoint - pt, r) / rl / rl;
    vec4 colour = premul(ucolors[0]);
    for (int i = 1; i < 4; ++i) {
        if (i >= numColors) {
            break;
        }
        colour = mix(colour, premul(ucolors[i]), smoothstep(ucolorStops[i - 1], ucolorStops[i], t));
    }
    gl_FragColor = colour;
}
)";

} // namespace

FillRender::FillRender(RenderLayer* layer)
    : mLayer(layer)
{
    // Both programs are registered up front because draw only looks them up by name.
    addShaderToManager(Solid);
    addShaderToManager(Gradient);
}

FillRender::~FillRender()
{
    mShader.reset();
}

void FillRender::addShaderToManager(FillType type)
{
    GLShaderProperty property
        = GLPassRunner::QuadProgram(std::string(kCommon) + (type == Gradient ? kGradient : kSolid));
    // Its own vertex stage: each rectangle's vertices carry the rectangle.
    property.vertex = kVertex;
    // These locations are the first numbers of the attribute triples in draw.
    property.attributes = {{"position", 0}, {"input_uv", 1}, {"input_rect", 2}};
    // The suffix is the enum's value, giving names ending in 0 and 5. draw spells those digits
    // out, so renumbering FillType means changing it too.
    GLPassRunner::RegisterProgram(mLayer, "Styler_FillRender_" + std::to_string(static_cast<int>(type)), property);
}

// Rectangles are in pixels from the top left, while texture coordinates run upwards. For a 100x50
// size, the rectangle (10,10,20,10) grows to (9,9,22,12), giving u from 0.09 to 0.31 and v from
// 0.58 to 0.82. The size must not be zero, which draw checks beforehand. out is appended to, not
// cleared.
void FillRender::BuildVertexBuffer(const Vec2i& size, const std::vector<RectT<float>>& rects, std::vector<float>& out)
{
    const double w = size.x;
    const double h = size.y;
    for (const RectT<float>& r : rects) {
        // One pixel is added on every side, and the gradient is laid out over this grown box.
        const float gx = r.x - 1.0f;
        const float gy = r.y - 1.0f;
        const float gw = r.width + 2.0f;
        const float gh = r.height + 2.0f;
        const double uL = gx / w;
        const double uR = (gx + gw) / w;
        const double vT = 1.0 - gy / h;
        const double vB = 1.0 - (gy + gh) / h;
        auto vertex = [&](double u, double v) {
            out.push_back(static_cast<float>(2.0 * u - 1.0));
            out.push_back(static_cast<float>(2.0 * v - 1.0));
            out.push_back(static_cast<float>(u));
            out.push_back(static_cast<float>(v));
            out.push_back(gx);
            out.push_back(gy);
            out.push_back(gw);
            out.push_back(gh);
        };
        // Two triangles share the diagonal from the bottom right to the top left corner.
        vertex(uR, vB);
        vertex(uR, vT);
        vertex(uL, vT);
        vertex(uL, vT);
        vertex(uL, vB);
        vertex(uR, vB);
    }
}

void FillRender::draw(StyleEffect* effect, const Vec2i& size, const std::vector<RectT<float>>& rects)
{
    std::shared_ptr<GLFrameBufferManager> frameBuffers = PassDrawing::frameBuffers(mLayer);
    if (!frameBuffers) {
        return;
    }
    // The clear comes before the checks below, so an empty list or a null effect still leaves a
    // transparent destination.
    frameBuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
    if (rects.empty() || effect == nullptr || size.x <= 0 || size.y <= 0) {
        return;
    }
    GLPassGeometry geometry;
    geometry.mode = GL_TRIANGLES;
    geometry.floatsPerVertex = 8;
    // Each triple is location, component count and offset in floats, following the order in which
    // BuildVertexBuffer pushes its eight values.
    geometry.attributes = {{0, 2, 0}, {1, 2, 2}, {2, 4, 4}};
    BuildVertexBuffer(size, rects, geometry.vertices);
    const FillInfo& info = effect->fillInfo();
    mFillType = info.fillType;
    if (!mShader) {
        mShader = PassDrawing::registeredProgram(
            mLayer, std::string("Styler_FillRender_") + (mFillType == Gradient ? "5" : "0"));
    }
    if (!mShader) {
        return;
    }
    std::vector<float> colors;
    std::vector<float> stops;
    // The map iterates by ascending position, so stops come out sorted and the four lowest valid
    // ones are kept, matching the shader's arrays of four. An index beyond the colours is skipped
    // for both lists, which keeps them in step.
    for (const auto& entry : info.colorIndex) {
        if (entry.second >= info.colors.size() || stops.size() >= 4) {
            continue;
        }
        const ColorT<float>& c = info.colors[entry.second];
        colors.insert(colors.end(), {c.r, c.g, c.b, c.a});
        stops.push_back(entry.first);
    }
    const int count = static_cast<int>(stops.size());
    const float w = static_cast<float>(size.x);
    const float h = static_cast<float>(size.y);
    GLPass pass;
    pass.shader = mShader.get();
    pass.geometry = &geometry;
    // Cleared above.
    pass.clear = false;
    pass.uniforms = [&](GLShader& shader) {
        if (count > 0) {
            shader.setUniform4fv("ucolors", colors.data(), count);
            shader.setUniform1fv("ucolorStops", stops.data(), count);
        } else {
            // No stops: transparent rather than the values of an earlier use.
            const float none[16] = {};
            shader.setUniform4fv("ucolors", none, 4);
            shader.setUniform1fv("ucolorStops", none, 4);
        }
        // Packed as three vec3: the end point in ufrag[0].xy, the start point in ufrag[1].yz and
        // the stop count in ufrag[2].y. The points are fractions of the whole size, which the
        // shader applies to each box: an end x of 50 in a width of 100 becomes 0.5, the middle of
        // every box.
        const float frag[9] = {info.endPoint.x / w, info.endPoint.y / h, 1.0f, 0.0f, info.startPoint.x / w,
            info.startPoint.y / h, info.radius, static_cast<float>(count), 1.0f};
        shader.setUniform3fv("ufrag", frag, 3);
        shader.setUniform2f("viewSize", w, h);
    };
    mRunner.draw(PassDrawing::glSettings(mLayer).get(), pass);
}

} // namespace Core
} // namespace NQVideoEngine
