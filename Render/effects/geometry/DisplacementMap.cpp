/*
 * Shifts, turns, scales and fades the pixels of an image in one fragment shader, by a number per
 * pixel taken from a procedural cell pattern or from another layer's texture. Each of the two
 * sources has its own program around the same displacement code; the constructor registers both
 * and drawSelf picks one by name. A static table ties the keyframe streams to the fields of
 * Values. prepareForFrame loads mValues through it and drawSelf turns mValues into uniforms, so a
 * frame has to be prepared before it is drawn. generateSourceTime evaluates the table separately
 * to report the times needed from the map layer.
 */
#include "effects/geometry/DisplacementMap.h"

#include <string>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "effects/ShaderEffect.h"
#include "effects/geometry/ReferencedLayer.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

// Registration key, name handed to the base class and prefix of both program names. Being
// constant-initialised, it is already set when the registrar below is constructed.
const char* const DisplacementMap::kMatchName = "JX_Displacement_Map";

namespace {

const EffectRegistrar<DisplacementMap> registrar{DisplacementMap::kMatchName};

// The map value a at uv, for the pattern of soft random cells.
const char* const kPatternMap = R"(
uniform vec2 columnsRows;
uniform vec2 patternOffset;
uniform float patternRotation;
uniform float patternBlur;
uniform vec2 patternRandom;
uniform float patternRandomSeed;
uniform float colorRandomSeed;
float hash1(vec2 q)
{
    return fract(sin(dot(q, vec2(127.1, 311.7))) * 43758.5453);
}
vec3 hash3(vec2 q)
{
    return fract(sin(vec3(dot(q, vec2(127.1, 311.7)), dot(q, vec2(269.5, 183.3)), dot(q, vec2(419.2, 371.9))))
        * 43758.5453);
}
float mapValue()
{
    vec2 st = vec2(uv.x, 1.0 - uv.y) - vec2(0.5);
    float c = cos(patternRotation);
    float s = sin(patternRotation);
    vec2 p = mat2(c, -s, s, c) * (st * viewPort) - patternOffset * viewPort;
    vec2 cell = viewPort / columnsRows;
    float k = 1.0 + 63.0 * pow(1.0 - patternBlur, 6.0);
    vec2 i = floor(p / cell);
    vec2 f = fract(p / cell);
    float sum = 0.0;
    float total = 0.0;
    for (int y = -2; y <= 2; ++y) {
        for (int x = -2; x <= 2; ++x) {
            vec2 g = vec2(float(x), float(y));
            vec3 o = hash3(i + g + vec2(patternRandomSeed)) * vec3(patternRandom, 1.0);
            vec2 d = g - f + o.xy;
            float w = pow(1.0 - smoothstep(0.0, 1.414, length(d)), k);
            sum += hash1(i + g + vec2(colorRandomSeed)) * w;
            total += w;
        }
    }
    return total > 0.0 ? sum / total : 0.0;
}
)";

// The map value a at uv, one channel of the map layer.
const char* const kLayerMap = R"(
uniform sampler2D mapTexture;
uniform float m_flip;
uniform int mapChannel;
float mapValue()
{
    vec4 m = texture2D(mapTexture, m_flip > 0.0 ? uv : vec2(uv.x, 1.0 - uv.y));
    if (mapChannel == 1) {
        return m.r;
    } else if (mapChannel == 2) {
        return m.g;
    } else if (mapChannel == 3) {
        return m.b;
    } else if (mapChannel == 4) {
        return m.a;
    }
    return dot(m.rgb, vec3(0.2125, 0.7154, 0.0721));
}
)";

// Each sample's colour is taken straight and the result premultiplied once, by the green sample's alpha.
const char* const kDisplace = R"(
uniform sampler2D videoTexture;
uniform float v_flip;
uniform float mapGamma;
uniform float invertMap;
uniform float showMap;
uniform float reflect;
uniform vec2 displaceOffset;
uniform vec2 displaceCenter;
uniform vec2 displaceScale;
uniform float displaceRotation;
uniform float displaceAlpha;
uniform int edgeType;
uniform float chromaticAberration;
vec4 displace(float sigma, float s, vec2 P)
{
    float phi = displaceRotation * sigma;
    vec2 k = vec2(1.0) - (displaceScale - vec2(1.0)) * sigma;
    mat2 M = mat2(cos(phi) * k.x, -sin(phi) * k.y, sin(phi) * k.x, cos(phi) * k.y);
    vec2 T = (M * P - displaceOffset * sigma * viewPort) / viewPort + displaceCenter;
    float inside = 1.0;
    if (edgeType == 0) {
        vec2 within = step(vec2(0.0), T) * (1.0 - step(vec2(1.0), T));
        inside = within.x * within.y;
    } else if (edgeType == 1) {
        T = abs(fract(T));
    } else if (edgeType == 2) {
        vec2 f = fract(T);
        T = mix(f, 1.0 - f, mod(floor(T), 2.0));
    }
    vec4 texel = texture2D(videoTexture, v_flip > 0.0 ? vec2(T.x, 1.0 - T.y) : T);
    float alpha = clamp((texel.a + displaceAlpha * s) * inside, 0.0, 1.0);
    vec3 straight = texel.a > 0.0 ? texel.rgb / texel.a : vec3(0.0);
    return vec4(straight, alpha);
}
void main()
{
    float a = pow(max(mapValue(), 0.0), mapGamma);
    if (invertMap > 0.5) {
        a = 1.0 - a;
    }
    float s = reflect > 0.5 ? 2.0 * (a - 0.5) : a;
    vec2 P = (vec2(uv.x, 1.0 - uv.y) - displaceCenter) * viewPort;
    vec4 g = displace(s, s, P);
    float r = displace(s - chromaticAberration, s, P).r;
    float b = displace(s + chromaticAberration, s, P).b;
    vec4 colour = mix(vec4(r, g.g, b, g.a), vec4(a, a, a, 1.0), showMap);
    gl_FragColor = vec4(colour.rgb * colour.a, colour.a);
}
)";

// The order of the parts matters: uv and viewPort come first because both parts read them, and
// mapValue() must precede the main() in kDisplace that calls it, since GLSL needs a declaration
// before use.
std::string fragment(const char* map)
{
    return std::string("varying vec2 uv;\nuniform vec2 viewPort;\n") + map + kDisplace;
}

} // namespace

// The table is built on the first call and shared by all instances, while the streams sit in each
// object's mStreams. Components such as patternOffset.x go through lambdas because a pointer to
// member cannot name a part of a member. Two rows are both called "Rotation"; their ids tell them
// apart, 0008 for the pattern and 0031 for the displacement.
const StreamTable<DisplacementMap, DisplacementMap::Values>& DisplacementMap::streamTable()
{
    using Row = StreamTable<DisplacementMap, Values>::Row;
    using V = Values;
    static const StreamTable<DisplacementMap, Values> table(&DisplacementMap::mStreams,
        {
            Row("JX_Displacement_Map-0002", "Map Type", PropertyValue::kOneD, 1, true).loads(&V::mapType, true),
            Row("JX_Displacement_Map-0004", "Columns", PropertyValue::kOneD, 30).loads(&V::columns),
            Row("JX_Displacement_Map-0005", "Rows", PropertyValue::kOneD, 30).loads(&V::rows),
            Row("JX_Displacement_Map-0006", "Offset X", PropertyValue::kOneD, 0)
                .loadsAt([](V& v) -> float& { return v.patternOffset.x; }, true),
            Row("JX_Displacement_Map-0007", "Offset Y", PropertyValue::kOneD, 0)
                .loadsAt([](V& v) -> float& { return v.patternOffset.y; }, true),
            Row("JX_Displacement_Map-0008", "Rotation", PropertyValue::kOneD, 0).loads(&V::patternRotation),
            Row("JX_Displacement_Map-0009", "Blur", PropertyValue::kOneD, 0).loads(&V::blur, true),
            Row("JX_Displacement_Map-0010", "Position Random X", PropertyValue::kOneD, 0)
                .loadsAt([](V& v) -> float& { return v.positionRandom.x; }, true),
            Row("JX_Displacement_Map-0011", "Position Random Y", PropertyValue::kOneD, 0)
                .loadsAt([](V& v) -> float& { return v.positionRandom.y; }, true),
            Row("JX_Displacement_Map-0012", "Position Random Seed", PropertyValue::kOneD, 0).loads(&V::positionSeed),
            Row("JX_Displacement_Map-0013", "Color Random Seed", PropertyValue::kOneD, 0).loads(&V::colorSeed),
            Row("JX_Displacement_Map-0016", "Map Layer", PropertyValue::kText, PropertyValue(std::string()), true)
                .loads(&V::mapLayer),
            Row("JX_Displacement_Map-0017", "Map Channel", PropertyValue::kOneD).loads(&V::mapChannel, true),
            Row("JX_Displacement_Map-0019", "Gamma", PropertyValue::kOneD, 1).loads(&V::gamma),
            Row("JX_Displacement_Map-0020", "Invert Map", PropertyValue::kOneD, 0, true).loads(&V::invert),
            Row("JX_Displacement_Map-0021", "Show Map", PropertyValue::kOneD, 0, true).loads(&V::show),
            Row("JX_Displacement_Map-0024", "Reflect Displacement", PropertyValue::kOneD, 1, true).loads(&V::reflect),
            Row("JX_Displacement_Map-0025", "Translate X", PropertyValue::kOneD, 0)
                .loadsAt([](V& v) -> float& { return v.offset.x; }, true),
            Row("JX_Displacement_Map-0026", "Translate Y", PropertyValue::kOneD, 0)
                .loadsAt([](V& v) -> float& { return v.offset.y; }, true),
            Row("JX_Displacement_Map-0027", "Center X", PropertyValue::kOneD, 0)
                .loadsAt([](V& v) -> float& { return v.center.x; }, true),
            Row("JX_Displacement_Map-0028", "Center Y", PropertyValue::kOneD, 0)
                .loadsAt([](V& v) -> float& { return v.center.y; }, true),
            Row("JX_Displacement_Map-0029", "Scale X", PropertyValue::kOneD, 100)
                .loadsAt([](V& v) -> float& { return v.scale.x; }, true),
            Row("JX_Displacement_Map-0030", "Scale Y", PropertyValue::kOneD, 100)
                .loadsAt([](V& v) -> float& { return v.scale.y; }, true),
            Row("JX_Displacement_Map-0031", "Rotation", PropertyValue::kOneD, 0).loads(&V::rotation),
            Row("JX_Displacement_Map-0032", "Alpha", PropertyValue::kOneD, 0).loads(&V::alpha, true),
            Row("JX_Displacement_Map-0033", "Edge Type", PropertyValue::kOneD, 1, true).loads(&V::edgeType, true),
            Row("JX_Displacement_Map-0034", "Chromatic Aberration", PropertyValue::kOneD, 0)
                .loads(&V::aberration, true),
        });
    return table;
}

// Registration and drawing both build the name here, so they cannot drift apart; type 1 gives
// JX_Displacement_Map_1.
std::string DisplacementMap::ProgramName(int mapType)
{
    return std::string(kMatchName) + "_" + std::to_string(mapType);
}

// Channel 5 or -1 becomes 0, which matches none of the shader's tests for 1 to 4 and so falls
// through to the luminance.
int DisplacementMap::ShaderChannel(int channel)
{
    return channel >= 0 && channel <= 4 ? channel : 0;
}

// The range check matters because the shader has no branch for unknown numbers and would treat 7
// like 3, leaving the coordinate as it is. For a coordinate of 1.25, type 0 gives alpha 0, type 1
// samples at 0.25 and type 2 at 0.75.
int DisplacementMap::ShaderEdgeType(int edgeType)
{
    return edgeType >= 0 && edgeType <= 3 ? edgeType : 0;
}

// Both programs are registered up front, because the map type is a stream value that may change
// after construction.
DisplacementMap::DisplacementMap(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
    // Indexed by MapType, so the order must follow the enum: Pattern is 0, MapLayer is 1.
    const char* const maps[2] = {kPatternMap, kLayerMap};
    for (int type = Pattern; type <= MapLayer; ++type) {
        GLShaderProperty property = GLPassRunner::QuadProgram(fragment(maps[type]));
        // Replaces the vertex stage of the property that QuadProgram returned, so it has to follow
        // that call.
        property.vertex = GLPassRunner::kPlainQuadVertex;
        GLPassRunner::RegisterProgram(host, ProgramName(type), property);
    }
}

// Takes over the streams but not mValues, which starts from the defaults in Values until the next
// prepareForFrame.
DisplacementMap::DisplacementMap(const DisplacementMap& other)
    : RenderEffect(other)
{
    streamTable().copy(*this, other);
}

DisplacementMap::~DisplacementMap() = default;

void DisplacementMap::prepareForFrame(const TimeUnit& time)
{
    // Loaded into a copy, because the map type that decides which group to hold back is itself one
    // of the loaded values.
    Values fresh = mValues;
    streamTable().load(*this, JxSeconds2Milli(time.seconds()), fresh);
    // The parameters of the mode not in use keep what they were last loaded as.
    Values& v = mValues;
    // Must be taken before the assignment below, which overwrites the previous frame's values
    // through v.
    const Values kept = v;
    v = fresh;
    // If columns was 10 in the last pattern frame and its stream now gives 20, a map layer frame
    // still leaves 10 in mValues. A type that drawSelf refuses also lands here.
    if (fresh.mapType != Pattern) {
        v.columns = kept.columns;
        v.rows = kept.rows;
        v.patternOffset = kept.patternOffset;
        v.patternRotation = kept.patternRotation;
        v.blur = kept.blur;
        v.positionRandom = kept.positionRandom;
        v.positionSeed = kept.positionSeed;
        v.colorSeed = kept.colorSeed;
    } else {
        v.mapLayer = kept.mapLayer;
        v.mapChannel = kept.mapChannel;
    }
    RenderEffect::prepareForFrame(time);
}

// Evaluates the streams at the time asked for instead of reading the prepared map type and layer,
// which may belong to another frame. The pattern is computed in the shader and needs no source, so
// it adds no times.
void DisplacementMap::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visited)
{
    const Values v = streamTable().valuesAt(*this, JxSeconds2Milli(time.seconds()), mValues);
    if (v.mapType == MapLayer) {
        ReferencedLayer::GenerateSourceTime(*this, v.mapLayer, time, sourceTimes, visited);
    }
}

bool DisplacementMap::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mParent);
    const Values& v = mValues;
    if (!input || !settings || (v.mapType != Pattern && v.mapType != MapLayer)) {
        return false;
    }
    const Vec2i view = workingSize();
    GLPass pass;
    pass.program = ProgramName(v.mapType);
    // The shader handles orientation itself through v_flip and m_flip, as the input and the map
    // texture may be stored different ways up.
    pass.flipFromInput = false;
    pass.inputs = {GLPassInput("videoTexture", input, 0)};
    // With reflect, a map value of 0.5 gives strength 0 and no displacement, 0 gives -1 and 1
    // gives +1. Offsets are fractions of the view: 0.1 at strength 1 samples a tenth of the width
    // to the left, so the image moves right. Rotation is multiplied by the strength, so 90 degrees
    // at 0.5 turns by 45. Aberration 0.5 becomes 0.05, so at strength 0.4 red is displaced by 0.35
    // and blue by 0.45.
    pass.values = {
        GLPassValue::Float("v_flip", input->flipped ? -1.0f : 1.0f),
        GLPassValue::Float("viewPort", static_cast<float>(view.x), static_cast<float>(view.y)),
        GLPassValue::Float("mapGamma", v.gamma),
        GLPassValue::Float("invertMap", v.invert ? 1.0f : 0.0f),
        GLPassValue::Float("showMap", v.show ? 1.0f : 0.0f),
        GLPassValue::Float("reflect", v.reflect ? 1.0f : 0.0f),
        GLPassValue::Float("displaceOffset", v.offset.x, v.offset.y),
        GLPassValue::Float("displaceCenter", v.center.x, v.center.y),
        GLPassValue::Float("displaceScale", v.scale.x, v.scale.y),
        GLPassValue::Float("displaceRotation", v.rotation * 0.017453292f),
        GLPassValue::Float("displaceAlpha", v.alpha),
        GLPassValue::Int("edgeType", ShaderEdgeType(v.edgeType)),
        GLPassValue::Float("chromaticAberration", v.aberration * 0.1f),
    };
    // From here on the uniforms differ by program: the map sampler and its settings exist in one,
    // the pattern parameters in the other.
    if (v.mapType == MapLayer) {
        const ReferencedLayer map = ReferencedLayer::Resolve(*this, v.mapLayer, time, input);
        // No usable layer, or one without a source: every channel of the map reads 0.
        const std::shared_ptr<GLTexture> texture
            = map.hasTexture() ? map.texture : std::make_shared<GLTexture>(settings->emptyTexture());
        // Unit 1, as the input holds unit 0. A map that reads 0 is not the same as no
        // displacement: with reflect on and invert off, the strength is -1 everywhere.
        pass.inputs.emplace_back("mapTexture", texture, 1);
        pass.values.push_back(GLPassValue::Float("m_flip", texture->flipped ? -1.0f : 1.0f));
        pass.values.push_back(GLPassValue::Int("mapChannel", ShaderChannel(v.mapChannel)));
    } else {
        // Cells are the view divided by these counts: 30 columns across 1920 pixels make cells 64
        // pixels wide.
        pass.values.push_back(
            GLPassValue::Float("columnsRows", static_cast<float>(v.columns), static_cast<float>(v.rows)));
        // A fraction of the view, subtracted after the rotation, so it moves the pattern along its
        // turned axes.
        pass.values.push_back(GLPassValue::Float("patternOffset", v.patternOffset.x, v.patternOffset.y));
        pass.values.push_back(GLPassValue::Float("patternRotation", v.patternRotation * 0.017453292f));
        // Sets the exponent of the cell weights, 1 + 63(1 - blur)^6: 64 at blur 0 for crisp cells,
        // about 2 at 0.5, and 1 at full blur.
        pass.values.push_back(GLPassValue::Float("patternBlur", v.blur));
        // Scales each cell's random shift, so 0 keeps the cell points on a regular grid.
        pass.values.push_back(GLPassValue::Float("patternRandom", v.positionRandom.x, v.positionRandom.y));
        // Added to the cell coordinates before hashing. Seed 1 adds just 0.0001, but the hash
        // multiplies its sine by 43758.5453, so the result still changes completely. The float
        // divisor matters, since integer division would turn seeds below 10000 into 0.
        pass.values.push_back(GLPassValue::Float("patternRandomSeed", v.positionSeed / 10000.0f));
        // Kept apart from the position seed so that the cells can change value without moving.
        pass.values.push_back(GLPassValue::Float("colorRandomSeed", v.colorSeed / 10000.0f));
    }
    return mRunner.draw(mParent, pass);
}

// Releases the runner ahead of the base class; mValues and the streams stay.
void DisplacementMap::unprepare()
{
    mRunner.release();
    RenderEffect::unprepare();
}

// Asks this effect's own streams; the map layer's source times go through generateSourceTime
// instead.
bool DisplacementMap::hasAnimation()
{
    return streamTable().animated(*this);
}

} // namespace Core
} // namespace NQVideoEngine
