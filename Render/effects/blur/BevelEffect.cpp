/*
 * Draws a lit bevel in two stages: a distance field turns the input into a height texture, then
 * one full-screen pass derives normals from it and shades them with two lights. The surface colour
 * comes from a solid colour, another layer or a generated pattern, each with its own program.
 * Construction creates the streams and registers the programs, prepareForFrame loads the values
 * and makes the field, and drawSelf needs both to have happened. The field is a raw pointer owned
 * by the effect, released by unprepare and the destructor and made again at the next preparation.
 */
#include "effects/blur/BevelEffect.h"

#include <algorithm>
#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "effects/blur/DistanceField.h"
#include "effects/geometry/ReferencedLayer.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

// Initialised from a literal at compile time, so it is set before the registrar below, or another
// file's static initialiser, can read it.
const char* const BevelEffect::kMatchName = "JX_3D_Bevel";

namespace {

const EffectRegistrar<BevelEffect> registrar{BevelEffect::kMatchName};

// The part shared by the map types; mapColor is only declared here and needs a body appended. Blue
// blends the red and green heights, and alpha gives the coverage by which the result is
// multiplied. uvMap mirrors coordinates outside 0..1, so 1.25 becomes 0.75. The normal comes from
// eight neighbours weighted 3, 10, 3. In light(), k = 0 aims from each pixel to the light and k =
// 1 uses one direction, from target to light, for the whole image. Pattern loops have a constant
// bound with a break inside, as GLSL ES 1.00 expects.
const char* const kCommon = R"(
varying vec2 uv;
uniform sampler2D heightMap;
uniform sampler2D colorMap;
uniform float sourceFlip;
uniform vec4 solidColor;
uniform float mapSize;
uniform float mapEvolution;
uniform float lt1;
uniform float lt2;
uniform vec3 lp1;
uniform vec3 lp2;
uniform vec3 ltarget1;
uniform vec3 ltarget2;
uniform vec4 specColor1;
uniform vec4 specColor2;
uniform float specStrength1;
uniform float specStrength2;
uniform float ambientStrength;
uniform float darkenStrength;
uniform float metallic;
uniform float roughness;
uniform vec2 viewSize;
uniform float bevelHeight;
const float PI = 3.14159265359;
vec2 uvMap(vec2 p)
{
    vec2 f = abs(fract(p));
    vec2 g = floor(p);
    return vec2(mod(g.x, 2.0) < 0.5 ? f.x : 1.0 - f.x, mod(g.y, 2.0) < 0.5 ? f.y : 1.0 - f.y);
}
float h(vec2 p)
{
    vec4 c = texture2D(heightMap, vec2(p.x, 1.0 - p.y));
    return abs(mix(c.r, c.g, c.b));
}
float luma(vec3 x)
{
    return dot(x, vec3(0.2125, 0.7154, 0.0721));
}
vec3 patternQ(vec2 pos)
{
    vec2 q = 7.0 * (pos - vec2(0.5));
    float level = 44.4 - 4.0 * mapSize;
    float i = 1.0;
    for (int n = 0; n < 64; ++n) {
        if (!(i < level)) {
            break;
        }
        float x = q.x + (0.5 / i) * cos(i * q.y + mapEvolution * 0.297 + 0.03 * i) + 1.3;
        float y = q.y + (0.5 / i) * cos(i * q.x + mapEvolution * 0.414 + 0.03 * (i + 10.0)) + 1.9;
        q = vec2(x, y);
        i *= 1.1;
    }
    return vec3(0.5 * sin(3.0 * q.x) + 0.5, 0.5 * sin(3.0 * q.y) + 0.5, sin(1.3 * q.x + 1.7 * q.y));
}
vec3 patternR(vec2 pos)
{
    vec2 p = 2.0 * pos - vec2(1.0);
    int level = 44 - int(4.0 * mapSize);
    for (int i = 1; i < 64; ++i) {
        if (i >= level) {
            break;
        }
        float fi = float(i);
        float x = p.x + (0.5 / fi) * cos(fi * p.y + mapEvolution * 11.0 / 37.0 + 0.03 * fi) + 1.3;
        float y = p.y + (0.5 / fi) * cos(fi * p.x + mapEvolution * 17.0 / 41.0 + 0.03 * (fi + 10.0)) + 1.9;
        p = vec2(x, y);
    }
    return vec3(0.5 * sin(3.0 * p.x) + 0.5, 0.5 * sin(3.0 * p.y) + 0.5, sin(1.3 * p.x + 1.7 * p.y));
}
vec3 mapColor(vec2 pos);
vec3 light(float k, vec3 P, vec3 T, vec3 C, float s, vec3 X, vec3 N, vec3 V, vec3 A, vec3 F0)
{
    vec3 d = mix(P - X, P - T, k);
    vec3 L = normalize(d);
    vec3 Hh = normalize(V + L);
    float r = length(d);
    vec3 radiance = C * luma(A) * s / (r * r * r);
    float a = roughness * roughness;
    float nh = max(dot(N, Hh), 0.0);
    float q = nh * nh * (a * a - 1.0) + 1.0;
    float D = a * a / (PI * q * q);
    float kk = (roughness + 1.0) * (roughness + 1.0) / 8.0;
    float nv = max(dot(N, V), 0.0);
    float nl = max(dot(N, L), 0.0);
    float G = nv / (nv * (1.0 - kk) + kk) * (nl / (nl * (1.0 - kk) + kk));
    vec3 F = F0 + (vec3(1.0) - F0) * pow(1.0 - max(dot(Hh, V), 0.0), 5.0);
    vec3 specular = D * G * F / (4.0 * nv * nl + 0.001);
    vec3 kD = (vec3(1.0) - F) * (1.0 - metallic);
    return (kD * A / PI + specular) * radiance * nl;
}
void main()
{
    vec2 u2 = vec2(uv.x, 1.0 - uv.y);
    float sx = -1.0 / viewSize.x;
    float sy = -1.0 / viewSize.y;
    float tl = h(uvMap(u2 + vec2(-sx, sy)));
    float l = h(uvMap(u2 + vec2(-sx, 0.0)));
    float bl = h(uvMap(u2 + vec2(-sx, -sy)));
    float t = h(uvMap(u2 + vec2(0.0, sy)));
    float b = h(uvMap(u2 + vec2(0.0, -sy)));
    float tr = h(uvMap(u2 + vec2(sx, sy)));
    float r = h(uvMap(u2 + vec2(sx, 0.0)));
    float br = h(uvMap(u2 + vec2(sx, -sy)));
    float dx = 3.0 * tl + 10.0 * l + 3.0 * bl - 3.0 * tr - 10.0 * r - 3.0 * br;
    float dy = 3.0 * tl + 10.0 * t + 3.0 * tr - 3.0 * bl - 10.0 * b - 3.0 * br;
    vec3 N = normalize(vec3(-dx, dy, -1.0));
    float w = h(u2);
    vec4 c0 = texture2D(heightMap, uv);
    float f = mix(0.8 * (1.0 - darkenStrength), 1.0, c0.b);
    vec3 X = vec3(uv.x, 1.0 - uv.y, 0.0);
    vec3 V = normalize(vec3(0.5, 0.5, -1.0) - X);
    vec3 F0 = mix(vec3(0.04), vec3(1.0), metallic);
    vec3 A = mapColor(X.xy - w * N.xy * bevelHeight);
    vec3 colour = ambientStrength * f * A;
    colour += light(lt1, lp1, ltarget1, specColor1.rgb, specStrength1 * f, X, N, V, A, F0);
    colour += light(lt2, lp2, ltarget2, specColor2.rgb, specStrength2 * f, X, N, V, A, F0);
    gl_FragColor = vec4(clamp(colour, 0.0, 1.0) * c0.a, c0.a);
}
)";

// Returns the body of mapColor that completes kCommon. A new map type needs a case here, an entry
// in the constructor's list and a place inside the Solid to Sine range, which registration and
// drawing both test.
const char* mapFunction(int type)
{
    switch (type) {
    case BevelEffect::Solid:
        return "vec3 mapColor(vec2 pos)\n{\n    return solidColor.rgb;\n}\n";
    case BevelEffect::Layer:
        // The position is mirrored into 0..1, then turned upside down for texture space, and
        // turned back when the map is stored flipped. For a position of 0.3, y becomes 0.7;
        // sourceFlip 1 gives 0.7 * 1 + 0 = 0.7, and sourceFlip -1 gives 0.7 * -1 + 1 = 0.3.
        return "vec3 mapColor(vec2 pos)\n{\n    vec2 m = uvMap(pos);\n    m.y = 1.0 - m.y;\n"
               "    return texture2D(colorMap, vec2(m.x, m.y * sign(sourceFlip) + step(sourceFlip, 0.0))).rgb;\n}\n";
    case BevelEffect::Warm:
        // The pattern's three parts are summed to one brightness f that moves along an orange
        // ramp. A sum of 1 gives f = 0.43 and the colour (1.03, 0.52, 0.2); values above 1 are
        // kept for the lighting and clamped only at the end of main.
        return "vec3 mapColor(vec2 pos)\n{\n    vec3 c = patternQ(pos);\n    float f = 0.43 * (c.x + c.y + c.z);\n"
               "    return vec3(f + 0.6, 0.2 + 0.75 * f, 0.2);\n}\n";
    case BevelEffect::Violet:
        // Same pattern as Warm on another ramp: f = 0.43 gives about (0.55, 0.11, 0.5). Blue is
        // constant, so only red and green follow the pattern.
        return "vec3 mapColor(vec2 pos)\n{\n    vec3 c = patternQ(pos);\n    float f = 0.43 * (c.x + c.y + c.z);\n"
               "    return vec3(0.35 * f + 0.4, 0.25 * f, 0.5);\n}\n";
    case BevelEffect::Sine:
        // Uses patternR's three parts directly as red, green and blue. The third is a plain sine
        // and can be negative, unlike the first two, which are shifted into 0..1.
        return "vec3 mapColor(vec2 pos)\n{\n    return patternR(pos);\n}\n";
    default:
        // Without a body for mapColor the program cannot link, so callers have to keep the type in
        // range.
        return "";
    }
}

PropertyValue point(float x, float y)
{
    return PropertyValue(Vec2T<float>(x, y), true);
}

PropertyValue colour(float r, float g, float b, float a)
{
    return PropertyValue(ColorT<float>(r, g, b, a));
}

} // namespace

// Ties each parameter stream to the member it is loaded into, so creation, copying, loading and
// the animation test all work from one list. The match names are the link to template data and are
// not in numerical order. generateSourceTime repeats two of them, -0015 and -0017, as literals,
// which have to change together with the rows.
const StreamTable<BevelEffect>& BevelEffect::streamTable()
{
    using Row = StreamTable<BevelEffect>::Row;
    using B = BevelEffect;
    // A function-local static is built at the first call and then shared by all instances. Values
    // that differ between effects live in mStreams and the members, not in the table.
    static const StreamTable<BevelEffect> table(&BevelEffect::mStreams,
        {
            Row("JX_3D_Bevel-0002", "Bevel Start", PropertyValue::kOneD, 0).loads(&B::mStart),
            Row("JX_3D_Bevel-0003", "Bevel End", PropertyValue::kOneD, 100).loads(&B::mEnd),
            Row("JX_3D_Bevel-0004", "Bevel Height", PropertyValue::kOneD, 100).loads(&B::mHeight, true),
            Row("JX_3D_Bevel-0005", "Gamma", PropertyValue::kOneD, 2.2).loads(&B::mGamma),
            Row("JX_3D_Bevel-0006", "Smooth", PropertyValue::kOneD, 0).loads(&B::mSmooth),
            Row("JX_3D_Bevel-0011", "Edge Clip", PropertyValue::kOneD, 0).loads(&B::mEdgeClip, true),
            Row("JX_3D_Bevel-0012", "Edge Feather", PropertyValue::kOneD, 0).loads(&B::mEdgeFeather, true),
            Row("JX_3D_Bevel-0015", "Map Type", PropertyValue::kOneD, 1).loads(&B::mMapTypeValue),
            Row("JX_3D_Bevel-0020", "Metallic", PropertyValue::kOneD, 100).loads(&B::mMetallic, true),
            Row("JX_3D_Bevel-0021", "Roughness", PropertyValue::kOneD, 45).loads(&B::mRoughness, true),
            Row("JX_3D_Bevel-0022", "Ambient", PropertyValue::kOneD, 55).loads(&B::mAmbient, true),
            Row("JX_3D_Bevel-0017", "Map Layer", PropertyValue::kText, PropertyValue(std::string()))
                .loads(&B::mMapLayer),
            Row("JX_3D_Bevel-0018", "Map Size", PropertyValue::kOneD, 0).loads(&B::mMapSize, true),
            Row("JX_3D_Bevel-0019", "Map Evolution", PropertyValue::kOneD, 0).loads(&B::mMapEvolution),
            Row("JX_3D_Bevel-0016", "Color", PropertyValue::kColor, colour(155, 155, 155, 1)).loads(&B::mColor),
            Row("JX_3D_Bevel-0024", "Quality", PropertyValue::kOneD, 0).loads(&B::mQuality, true),
            Row("JX_3D_Bevel-0038", "L1 Type", PropertyValue::kOneD, 1).loads(&B::mL1Type, true),
            Row("JX_3D_Bevel-0026", "L1 Position", PropertyValue::kSpatial2D, point(10, 0)).loads(&B::mL1Position),
            Row("JX_3D_Bevel-0039", "L1 Target", PropertyValue::kSpatial2D, point(50, 50)).loads(&B::mL1Target),
            Row("JX_3D_Bevel-0027", "L1 Height", PropertyValue::kOneD, 36).loads(&B::mL1Height, true),
            Row("JX_3D_Bevel-0028", "L1 Color", PropertyValue::kColor, colour(83, 66, 49, 1)).loads(&B::mL1Color),
            Row("JX_3D_Bevel-0029", "L1 Intensity", PropertyValue::kOneD, 100).loads(&B::mL1Intensity, true),
            Row("JX_3D_Bevel-0040", "L2 Type", PropertyValue::kOneD, 1).loads(&B::mL2Type, true),
            Row("JX_3D_Bevel-0032", "L2 Position", PropertyValue::kSpatial2D, point(90, 100)).loads(&B::mL2Position),
            Row("JX_3D_Bevel-0041", "L2 Target", PropertyValue::kSpatial2D, point(50, 50)).loads(&B::mL2Target),
            Row("JX_3D_Bevel-0033", "L2 Height", PropertyValue::kOneD, 80).loads(&B::mL2Height, true),
            Row("JX_3D_Bevel-0034", "L2 Color", PropertyValue::kColor, colour(10, 30, 80, 1)).loads(&B::mL2Color),
            Row("JX_3D_Bevel-0035", "L2 Intensity", PropertyValue::kOneD, 100).loads(&B::mL2Intensity, true),
        });
    return table;
}

BevelEffect::BevelEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
    // All five programs are registered up front because the map type is an ordinary stream value
    // that is not known until a frame is loaded.
    for (MapType type : {Solid, Layer, Warm, Violet, Sine}) {
        addShaderToManager(type);
    }
}

// Copies the streams but takes neither the field nor the fetched program from other. Both effects
// delete their own mField, so a shared pointer value would be deleted twice. No program is
// registered again, since the keys do not depend on the instance.
BevelEffect::BevelEffect(const BevelEffect& other)
    : RenderEffect(other)
{
    streamTable().copy(*this, other);
}

BevelEffect::~BevelEffect()
{
    delete mField;
}

void BevelEffect::unprepare()
{
    mShader.reset();
    delete mField;
    // Cleared so that the destructor does not delete the same object again and so that
    // prepareForFrame sees it has to make a new field.
    mField = nullptr;
    RenderEffect::unprepare();
}

bool BevelEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

std::string BevelEffect::FragmentSource(int type)
{
    return std::string(kCommon) + mapFunction(type);
}

void BevelEffect::addShaderToManager(MapType type)
{
    if (type < Solid || type > Sine) {
        return;
    }
    // The key is the match name, an underscore and the type's number. drawBevel builds the same
    // string to fetch the program, so the two expressions have to stay equal.
    GLPassRunner::RegisterProgram(
        mParent, std::string(kMatchName) + "_" + std::to_string(static_cast<int>(type)), FragmentSource(type));
}

// Light points are given relative to the layer, while the drawn image may be extended around it.
// Adding the offset moves them into the extended image: x = 80 with an offset of 20 becomes 100.
// Without a parent the offset is a default Vec2T.
Vec2T<float> BevelEffect::transitionPosition(const Vec2T<float>& p) const
{
    const Vec2T<float> o = mParent ? mParent->layerSizeExtendData().offset : Vec2T<float>();
    return Vec2T<float>(p.x + o.x, p.y + o.y);
}

void BevelEffect::prepareForFrame(const TimeUnit& time)
{
    // Must come first: the lines below change loaded members in place, and working on last frame's
    // values would, for instance, apply the resolution ratio to mSmooth twice.
    streamTable().load(*this, JxSeconds2Milli(time.seconds()));
    // Puts the two limits in order. The copy is needed because mStart is overwritten before mEnd
    // is worked out: start 80 and end 20 become 20 and 80.
    const float start = mStart;
    mStart = std::min(start, mEnd);
    mEnd = std::max(start, mEnd);
    if (mParent) {
        mSmooth = mParent->convertByResolutionRatio(mSmooth);
    }
    // Converting a NaN, an infinity or a value too large for int is undefined, so those become 0.
    // Others lose their fraction, 2.9 giving 2. The range test against the known types is left to
    // drawSelf.
    mMapType = std::isfinite(mMapTypeValue) && std::fabs(mMapTypeValue) < 1.0e6f ? static_cast<int>(mMapTypeValue) : 0;
    // Made here and not in the constructor, so an effect that is never prepared holds no field,
    // and one that was unprepared gets a new one with its next frame.
    if (mField == nullptr && mParent != nullptr) {
        mField = new BevelDistanceField(mParent);
    }
    RenderEffect::prepareForFrame(time);
}

// Passes the request on to the layer used as colour map, so that its source times are collected
// too. With another map type that layer is not sampled and nothing is forwarded.
void BevelEffect::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers)
{
    if (!mParent) {
        return;
    }
    const long long at = time.millSeconds();
    int type = 0;
    std::string id;
    // The values are read from the streams at the requested time, because the loaded members
    // belong to the last prepared frame, which may be a different one.
    std::shared_ptr<KeyframeStream> typeStream = rootStream()->getKeyframeStreamByMatchName("JX_3D_Bevel-0015");
    std::shared_ptr<KeyframeStream> idStream = rootStream()->getKeyframeStreamByMatchName("JX_3D_Bevel-0017");
    if (!typeStream || !idStream) {
        return;
    }
    KeyframeStream::LoadValueForTime(typeStream, at, &type, false);
    KeyframeStream::LoadValueForTime(idStream, at, &id);
    if (type != Layer || id.empty()) {
        return;
    }
    RenderAVLayer* other = getLayerFromParam(id, mParent->localTimeToParentTime(time));
    // The own-id test keeps a layer that uses itself as its map from asking itself again.
    if (other && other->visibleAt(time) && other->hasContent() && other->layerID() != mParent->layerID()) {
        other->generateSourceTime(time, sourceTimes, visitedLayers);
    }
}

// Shades the height texture into the current destination. size must be positive, since light
// positions are divided by it, and colorMap must not be null, since its flipped flag is read
// directly.
bool BevelEffect::drawBevel(
    const std::shared_ptr<GLTexture>& height, const std::shared_ptr<GLTexture>& colorMap, Vec2T<float> size, float)
{
    if (!mShader) {
        mShader = PassDrawing::registeredProgram(mParent, std::string(kMatchName) + "_" + std::to_string(mMapType));
    }
    if (!mShader) {
        return false;
    }
    GLPass pass;
    pass.shader = mShader.get();
    pass.inputs = {GLPassInput("heightMap", height, 0), GLPassInput("colorMap", colorMap, 1)};
    // The program flips when it samples the colour map: the quad stage passes the coordinates through.
    pass.flipFromInput = false;
    pass.uniforms = [&](GLShader& shader) {
        shader.setUniform1f("sourceFlip", colorMap->flipped ? -1.0f : 1.0f);
        shader.setUniform4f("solidColor", mColor);
        shader.setUniform1f("mapSize", mMapSize);
        shader.setUniform1f("mapEvolution", static_cast<float>(mMapEvolution * 0.1));
        // Gathers the ten light members into two records so that one loop can set both groups of
        // uniforms. The initialisers are positional and have to follow the field order of Light.
        const Light lights[2] = {{mL1Type, mL1Position, mL1Target, mL1Height, mL1Color, mL1Intensity},
            {mL2Type, mL2Position, mL2Target, mL2Height, mL2Color, mL2Intensity}};
        for (int i = 0; i < 2; ++i) {
            // The shader numbers its lights from 1, so index 0 sets lt1, lp1, ltarget1 and so on.
            const std::string n = std::to_string(i + 1);
            const Vec2T<float> p = transitionPosition(lights[i].position);
            const Vec2T<float> t = transitionPosition(lights[i].target);
            shader.setUniform1f("lt" + n, static_cast<float>(lights[i].type));
            // Converts to fractions of the image: x = 100 in a width of 400 gives 0.25. Height is
            // negated because the surface lies at z = 0 and the shader places the eye at z = -1,
            // so a positive height puts the light on the viewer's side. The target stays on the
            // surface.
            shader.setUniform3f("lp" + n, p.x / size.x, p.y / size.y, -lights[i].height);
            shader.setUniform3f("ltarget" + n, t.x / size.x, t.y / size.y, 0.0f);
            shader.setUniform4f("specColor" + n, lights[i].color);
            shader.setUniform1f("specStrength" + n, lights[i].intensity);
        }
        shader.setUniform1f("ambientStrength", mAmbient);
        // At zero the shader's factor f runs from 0.8 where blue is 0 to 1.0 where blue is 1,
        // which dims ambient and light strength slightly.
        shader.setUniform1f("darkenStrength", 0.0f);
        shader.setUniform1f("metallic", mMetallic);
        shader.setUniform1f("roughness", mRoughness);
        shader.setUniform2f("viewSize", size);
        shader.setUniform1f("bevelHeight", mHeight);
    };
    return mRunner.draw(mParent, pass);
}

bool BevelEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    std::shared_ptr<GLGlobalSettings> settings = mParent ? mParent->glGlobalSettings() : nullptr;
    // mField is null until a preparation with a parent has run, so a draw before that returns
    // false. The type test also covers the 0 used for unusable values when that lies outside the
    // range.
    if (!input || !settings || mField == nullptr || mMapType < Solid || mMapType > Sine) {
        return false;
    }
    // Starts as the empty texture so that drawBevel has something to bind and read for map types
    // that ignore the colour map.
    std::shared_ptr<GLTexture> map = std::make_shared<GLTexture>(settings->emptyTexture());
    if (mMapType == Layer && !mMapLayer.empty() && !standalone()) {
        const TimeUnit parentTime = mParent->localTimeToParentTime(time);
        std::shared_ptr<GLTexture> texture
            = ReferencedLayer::TextureOf(mParent, getLayerFromParam(mMapLayer, parentTime), input, parentTime);
        // A layer without a source texture keeps the transparent map.
        if (texture) {
            map = texture;
        }
    }
    const Vec2i size = workingSize();
    // An infinite or NaN end has to stop here, because it goes on into the iteration count and the
    // divisions below.
    if (size.x <= 0 || size.y <= 0 || !std::isfinite(mEnd)) {
        return false;
    }
    // Quality menus left at their default 0 compute the field at full resolution.
    const int n = std::max(mQuality + 1, 1);
    // Rounded up so that a partly covered last pixel is still reached: an end of 12.3 gives 13.
    // The clamp to one billion either way keeps the conversion to int in range.
    const double reach = std::ceil(static_cast<double>(mEnd));
    const int d = static_cast<int>(std::min(std::max(reach, -1.0e9), 1.0e9));
    const int levels = CalculateJumpFloodIteration(d, n);
    // An end of zero or less is a bevel narrower than a pixel: a one-pixel limit gives the same heights, where
    // a zero limit would divide zero by zero.
    const float end = mEnd > 0.0f ? mEnd : 1.0f;
    // The start is passed as a fraction of the end, so 20 and 80 give 0.25; the swap in
    // prepareForFrame keeps it from exceeding 1. It is 0 when the end is not positive, because end
    // is then the substitute 1 and no longer matches mStart. Edge clip scales with the bevel
    // width: an end of 80 and a clip of 0.5 give 0.4.
    mField->draw(input, Vec2T<float>(static_cast<float>(size.x), static_cast<float>(size.y)), n, levels, end, mSmooth,
        1.0f / mGamma, mEnd > 0.0f ? mStart / end : 0.0f, static_cast<float>(mEnd / 100.0 * mEdgeClip),
        static_cast<float>(mEdgeFeather * 0.2));
    // Read after the field has been drawn, as it is this frame's result that the shading pass
    // samples. Without a height texture there is nothing to shade, and the effect reports that it
    // drew nothing.
    const std::shared_ptr<GLTexture> height = mField->readTexture();
    if (!height) {
        return false;
    }
    return drawBevel(height, map, Vec2T<float>(static_cast<float>(size.x), static_cast<float>(size.y)), mGamma);
}

} // namespace Core
} // namespace NQVideoEngine
