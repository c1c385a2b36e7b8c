/*
 * Turns the loaded fill parameters into geometry and sorted colour stops, and draws them over the
 * layer with a program generated for the fill type and blend mode. prepareForFrame must run before
 * drawSelf: it loads mValues, which select the program, and derives mFill, which supplies the
 * uniforms. The program is kept between draws and replaced when the type or mode changes. The GLSL
 * pieces, the ufrag layout and the limit of eleven stops are shared between fragmentSource and
 * drawSelf, so they have to change together.
 */
#include "effects/stylize/JXFill.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "core/corelog.h"
#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const JXFill::kMatchName = "JX_Fill";

namespace {

const EffectRegistrar<JXFill> registrar{JXFill::kMatchName};

// Pads to four digits, so 13 gives JX_Fill-0013; the buffer has room for seven digits and the
// terminator.
std::string streamId(int index)
{
    char id[16];
    std::snprintf(id, sizeof id, "JX_Fill-%04d", index);
    return id;
}

// Returns an accessor for one field of stop n, because a plain member pointer cannot name an
// element of the stops array. It captures the index and the field but no values object, so one
// table can serve many instances. n must be 0 to 10, as operator[] does not check it.
template <class T> std::function<T&(JXFillValues&)> stopField(int n, T JXFillValues::Stop::*field)
{
    return [n, field](JXFillValues& values) -> T& { return values.stops[static_cast<size_t>(n)].*field; };
}

// Adds a stop; one at a position already held replaces that stop's colour.
void insertColorRecord(std::map<float, size_t>& index, JXFill::Fill& fill, float position, const ColorT<float>& colour)
{
    // Positions are compared exactly. The map holds each position's slot in the parallel colors
    // and positions vectors, so a replacement touches the colour alone.
    auto found = index.find(position);
    if (found != index.end()) {
        fill.colors[found->second] = colour;
        return;
    }
    // The size is read before the push, when it equals the slot the new stop will get.
    index[position] = fill.colors.size();
    fill.colors.push_back(colour);
    fill.positions.push_back(position);
}

// Indexed by blend mode and applied to straight colours: replace, multiply, clamped add, screen,
// overlay, then mode 5. The last entry keeps the lookup in fragmentSource in range, although the
// output of mode 5 does not call it. Overlay with a blend value of 0.5 returns the base unchanged.
const char* const kBlendFunctions[] = {
    "vec3 BlendFunc(vec3 base, vec3 blend) { return blend; }\n",
    "vec3 BlendFunc(vec3 base, vec3 blend) { return base * blend; }\n",
    "vec3 BlendFunc(vec3 base, vec3 blend) { return min(base + blend, vec3(1.0)); }\n",
    "vec3 BlendFunc(vec3 base, vec3 blend) { return vec3(1.0) - (vec3(1.0) - base) * (vec3(1.0) - blend); }\n",
    "float overlay(float base, float blend)\n"
    "{\n"
    "    return base < 0.5 ? 2.0 * base * blend : 1.0 - 2.0 * (1.0 - base) * (1.0 - blend);\n"
    "}\n"
    "vec3 BlendFunc(vec3 base, vec3 blend)\n"
    "{\n"
    "    return vec3(overlay(base.r, blend.r), overlay(base.g, blend.g), overlay(base.b, blend.b));\n"
    "}\n",
    "vec3 BlendFunc(vec3 base, vec3 blend) { return blend; }\n",
};

// Indexed by fill type minus one. Each piece is pasted into main after pt and has to define s, the
// position along the gradient. Linear from (0, 0) to (100, 0) gives a point at x 25 the value 2500
// / 100 / 100 = 0.25. In a sweep, a point straight above the centre yields -0.25 turns, which
// subtracting the floor wraps to 0.75.
const char* const kGradientPosition[] = {
    // Linear: 0 at the start point, 1 at the end point.
    "    vec2 r = complexPoint - extent;\n"
    "    float rl = length(r);\n"
    "    float s = dot(complexPoint - pt, r) / rl / rl;\n",
    // Radial: the distance from the focal point over its distance to the circle along the same ray.
    "    vec2 fd = extent - complexPoint;\n"
    "    vec2 d = extent - pt;\n"
    "    vec2 dn = normalize(vec2(-d.y, d.x));\n"
    "    float h = dot(fd, dn) / length(dn);\n"
    "    float q = dot(fd, d) / length(d);\n"
    "    float L = sqrt(radius * radius - h * h) + q;\n"
    "    float s = min(1.0, length(d) / L);\n",
    // Sweep: turns clockwise on screen from the right of the centre.
    "    vec2 w = pt - complexPoint;\n"
    "    float a = atan(w.y, w.x) * 0.15915494309;\n"
    "    float s = clamp(a - floor(a), 0.0, 1.0);\n",
};

} // namespace

std::string JXFill::fragmentSource(int fillType, int blendMode)
{
    // Guards the two table lookups below; drawSelf takes the empty source as a refusal.
    if (fillType < 0 || fillType > 3 || blendMode < 0 || blendMode > 5) {
        return std::string();
    }
    std::string source = "uniform sampler2D videoTexture;\n"
                         "varying vec2 textureCoords;\n"
                         "uniform vec2 viewPort;\n"
                         "uniform vec3 ufrag[3];\n"
                         "#define extent ufrag[0].xy\n"
                         "#define strokeMult ufrag[0].z\n"
                         "#define tex_type ufrag[1].x\n"
                         "#define complexPoint ufrag[1].yz\n"
                         "#define radius ufrag[2].x\n"
                         "#define numColors int(ufrag[2].y)\n"
                         "#define alpha ufrag[2].z\n"
                         "uniform vec4 ucolors[11];\n";
    if (fillType != 0) {
        source += "uniform float ucolorStops[11];\n";
    }
    source += kBlendFunctions[blendMode];
    // Blend functions expect colours without premultiplied alpha, so straight divides it out,
    // giving black at zero alpha instead of dividing by zero.
    source += "vec3 straight(vec4 c)\n"
              "{\n"
              "    return c.a > 0.0 ? clamp(c.rgb / c.a, vec3(0.0), vec3(1.0)) : vec3(0.0);\n"
              "}\n"
              "void main()\n"
              "{\n"
              "    vec4 baseColor = texture2D(videoTexture, textureCoords);\n";
    if (fillType == 0) {
        source += "    vec4 colour = ucolors[0];\n";
    } else {
        // gl_FragCoord counts rows from the bottom while the fill geometry has y down: in a 100
        // pixel high target the bottom row, 0.5, becomes 99.5.
        source += "    vec2 pt = vec2(gl_FragCoord.x, viewPort.y - gl_FragCoord.y);\n";
        source += kGradientPosition[fillType - 1];
        // Each step blends towards the next stop, so s before the first stop keeps its colour and
        // s past the last ends on the last. Stops must be distinct and ascending, because
        // smoothstep is undefined when its edges are equal or reversed. The loop bound is
        // constant, with a break at numColors, as GLSL ES 1.00 need not support variable bounds.
        source += "    vec4 colour = ucolors[0];\n"
                  "    for (int i = 1; i < 11; ++i) {\n"
                  "        if (i >= numColors) {\n"
                  "            break;\n"
                  "        }\n"
                  "        colour = mix(colour, ucolors[i], smoothstep(ucolorStops[i - 1], ucolorStops[i], s));\n"
                  "    }\n";
    }
    if (blendMode == 5) {
        // Mode 5 discards the image's colour and keeps only its alpha as the shape of the fill.
        source += "    gl_FragColor = colour * baseColor.a;\n";
    } else {
        // Premultiplied compositing: over an opaque base of 0.8, a 0.5 grey at half opacity in
        // multiply gives 0.5 * 0.8 + 0.5 * 0.4 = 0.6. Where the base is fully transparent the fill
        // drops to zero.
        source += "    colour = colour * baseColor.a;\n"
                  "    float fragAlpha = colour.a + baseColor.a * (1.0 - colour.a);\n"
                  "    vec3 rgb = (1.0 - colour.a) * baseColor.rgb + (1.0 - baseColor.a) * colour.rgb\n"
                  "        + colour.a * baseColor.a * BlendFunc(straight(baseColor), straight(colour));\n"
                  "    gl_FragColor = vec4(rgb, fragAlpha);\n";
    }
    source += "}\n";
    return source;
}

const StreamTable<JXFill, JXFillValues>& JXFill::streamTable()
{
    using E = JXFill;
    using V = JXFillValues;
    using Row = StreamTable<E, V>::Row;
    static const StreamTable<E, V> table = [] {
        const int n = PropertyValue::kOneD;
        const int c = PropertyValue::kColor;
        const int p = PropertyValue::kSpatial2D;
        std::vector<Row> rows = {
            Row("JX_Fill-0001", "Fill Type", n, 1, true).loads(&V::fillType, true),
            Row("JX_Fill-0002", "Solid Color", c).loads(&V::solidColor),
            Row("JX_Fill-0003", "Gradient Start", p).loads(&V::gradientStart),
            Row("JX_Fill-0004", "Gradient End", p).loads(&V::gradientEnd),
            Row("JX_Fill-0005", "Radial Radius", n).loads(&V::radialRadius),
            Row("JX_Fill-0006", "Radial Center", p).loads(&V::radialCenter),
            Row("JX_Fill-0007", "Focal Offset Angle", n).loads(&V::focalAngle),
            Row("JX_Fill-0008", "Focal Offset Distance", n).loads(&V::focalDistance, true),
            Row("JX_Fill-0009", "Sweep Center", p).loads(&V::sweepCenter),
            Row("JX_Fill-0010", "Blend Mode", n, 1, true).loads(&V::blendMode, true),
            Row("JX_Fill-0011", "Color Stop Amount", n, -1, true).loads(&V::stopAmount),
        };
        // Each stop takes three consecutive ids, five apart from the next stop's: 0013 to 0015 for
        // the first, 0063 to 0065 for the eleventh.
        for (int k = 0; k < kMaxStops; ++k) {
            const std::string number = std::to_string(k + 1);
            rows.emplace_back(streamId(13 + 5 * k), "Color " + number, c);
            rows.back().loadsAt(stopField(k, &V::Stop::color));
            rows.emplace_back(streamId(14 + 5 * k), "Opacity " + number, n, 100);
            rows.back().loadsAt(stopField(k, &V::Stop::opacity), true);
            rows.emplace_back(streamId(15 + 5 * k), "Stop " + number, n, 0);
            rows.back().loadsAt(stopField(k, &V::Stop::position), true);
        }
        return StreamTable<E, V>(&E::mStreams, rows);
    }();
    return table;
}

JXFill::JXFill(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "videoTexture")
{
    streamTable().create(*this);
}

JXFill::JXFill(const JXFill& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

JXFill::~JXFill() = default;

JXFill::Fill JXFill::fillFor(const JXFillValues& values)
{
    Fill fill;
    std::map<float, size_t> index;
    switch (values.fillType) {
    case 0:
        // A solid fill is a single stop at 0 and returns before the gradient stops are read.
        insertColorRecord(index, fill, 0.0f, values.solidColor);
        return fill;
    case 1:
        fill.complexPoint = values.gradientStart;
        fill.extent = values.gradientEnd;
        break;
    case 2: {
        const Vec2T<float> centre = values.radialCenter;
        fill.complexPoint = centre;
        fill.radius = values.radialRadius;
        float m = values.focalDistance * fill.radius;
        if (m == fill.radius) {
            // A focal point on the circle has no gradient length: one pixel inside.
            m -= 1.0f;
        }
        fill.extent = Vec2T<float>(centre.x + m, centre.y);
        // The angle is negated because y points down: with radius 100, distance 0.5 and 90
        // degrees, the focal point lands 50 pixels above the centre.
        if (values.focalAngle != 0.0f) {
            const float theta = -values.focalAngle * 3.14159265358979f / 180.0f;
            fill.extent = Vec2T<float>(centre.x + m * std::cos(theta), centre.y + m * std::sin(theta));
        }
        break;
    }
    case 3:
        fill.complexPoint = values.sweepCenter;
        break;
    default:
        break;
    }
    // The stream holds one less than the number of stops, so its default of -1 gives none. The
    // test after each insertion rounds a fraction up: 1.5 makes count 2.5 and uses three stops.
    const float count = values.stopAmount + 1.0f;
    for (int i = 1; count > 0.0f && i <= kMaxStops; ++i) {
        const JXFillValues::Stop& stop = values.stops[static_cast<size_t>(i - 1)];
        const float o = stop.opacity;
        // The opacity replaces the colour's own alpha: red at 0.4 becomes (0.4, 0, 0, 0.4).
        insertColorRecord(
            index, fill, stop.position, ColorT<float>(stop.color.r * o, stop.color.g * o, stop.color.b * o, o));
        if (!(count > static_cast<float>(i))) {
            break;
        }
    }
    // Ascending by position.
    Fill sorted = fill;
    sorted.colors.clear();
    sorted.positions.clear();
    // The map iterates in key order, which does the sorting. Stops at 0.8, 0.2 and 0.8 come out as
    // two, 0.2 and then 0.8 with the third stop's colour.
    for (const auto& entry : index) {
        sorted.colors.push_back(fill.colors[entry.second]);
        sorted.positions.push_back(entry.first);
    }
    return sorted;
}

void JXFill::prepareForFrame(const TimeUnit& time)
{
    // The base loads mValues, so it has to run before fillFor reads them.
    StreamedShaderEffect::prepareForFrame(time);
    mFill = fillFor(mValues);
}

bool JXFill::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || !mParent) {
        return false;
    }
    // A refused or failed build leaves mProgram null, so the next draw tries again even with
    // unchanged values.
    if (!mProgram || mProgramType != mValues.fillType || mProgramBlend != mValues.blendMode) {
        mProgram.reset();
        mProgramType = mValues.fillType;
        mProgramBlend = mValues.blendMode;
        const std::string fragment = fragmentSource(mValues.fillType, mValues.blendMode);
        if (fragment.empty()) {
            JXLogError("%s: fill type %d or blend mode %d has no program", kMatchName, mValues.fillType + 1,
                mValues.blendMode + 1);
            return false;
        }
        mProgram = GLPassRunner::NewProgram(GLPassRunner::QuadProgram(fragment));
        ++mProgramBuilds;
    }
    if (!mProgram) {
        return false;
    }
    GLPass pass = inputPass(std::string(), input);
    pass.shader = mProgram.get();
    const Vec2i viewPort = outputSize();
    const Vec2T<float> offset = mParent->layerSizeExtendData().offset;
    RenderLayer* layer = mParent;
    const Fill& fill = mFill;
    // fill refers to mFill itself, not a copy, so this callback must not outlive the effect or run
    // after mFill has changed.
    pass.uniforms = [viewPort, offset, layer, &fill](GLShader& shader) {
        shader.setUniform2f("viewPort", static_cast<float>(viewPort.x), static_cast<float>(viewPort.y));
        // Without stops the fill is one transparent stop, never what an earlier draw left.
        std::vector<float> colours(4, 0.0f);
        std::vector<float> positions(1, 0.0f);
        if (!fill.colors.empty()) {
            colours.clear();
            positions = fill.positions;
            for (const ColorT<float>& c : fill.colors) {
                colours.insert(colours.end(), {c.r, c.g, c.b, c.a});
            }
        }
        const int count = static_cast<int>(positions.size());
        // The count is in vec4 elements, not floats: eleven stops are 44 floats but a count of 11.
        shader.setUniform4fv("ucolors", colours.data(), count);
        shader.setUniform1fv("ucolorStops", positions.data(), count);
        auto r = [layer](float v) { return layer->convertByResolutionRatio(v); };
        // Follows the ufrag defines of the fragment source. Points are shifted by the layer's
        // growth offset before the resolution conversion, so x 10 with offset 20 at a ratio of 0.5
        // becomes 15; the radius is a length and takes no offset. An empty fill passes 0 colours,
        // which ends the shader's loop at once on the transparent first colour.
        const float ufrag[9] = {r(fill.extent.x + offset.x), r(fill.extent.y + offset.y), 1.0f, 0.0f,
            r(fill.complexPoint.x + offset.x), r(fill.complexPoint.y + offset.y), r(fill.radius),
            static_cast<float>(fill.colors.size()), 1.0f};
        shader.setUniform3fv("ufrag", ufrag, 3);
    };
    return drawPass(pass);
}

} // namespace Core
} // namespace NQVideoEngine
