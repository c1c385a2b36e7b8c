/*
 * Draws glowing tubes along a layer's outline by ray marching a distance map in one fragment
 * shader. prepareForFrame loads the animated streams, warns about values out of range and keeps
 * the limited ones in mValues. drawSelf then has mField build the map and runs the scene pass over
 * it, so it shows the values of the last prepareForFrame. In between, static functions without
 * state turn settings into uniforms and uniforms into a pass.
 */
#include "effects/quick3d/Neon3DEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>

#include "core/JxSeconds.h"
#include "core/corelog.h"
#include "core/QuaternionT.h"
#include "core/TimeUnit.h"
#include "effects/geometry/LayerScene3D.h"
#include "effects/quick3d/Neon3DDistanceField.h"
#include "gl/GLPassRunner.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

// Also the name under which the scene program is registered and which ScenePass asks for, so the
// two stay in step.
const char* const Neon3DEffect::kMatchName = "JX_3D_Neon";

namespace {

const EffectRegistrar<Neon3DEffect> registrar{Neon3DEffect::kMatchName};

// Each copy is marched on its own. tubeDistance takes the ray point into the copy's space and
// joins its distance from the outline with its height off the plane: at radius 5, a point 3 from
// the outline and 4 off the plane is on the surface. A march ends within 1 of the tube, at 10000
// travelled or after 255 steps. A miss becomes glow, partly from the nearest approach: 4 over the
// square of (nearest / glowSize + 2), which is 1 at distance 0 and 0.25 at twice the glow size.
// The output is premultiplied by alpha.
const char* const kFragment = R"(#define MAX_ARRAY_SIZE 20
varying vec2 uv;
uniform sampler2D t0;
uniform vec2 viewSize;
uniform vec2 viewSizeFactor;
uniform float shapeRange;
uniform float shapeRangeFactor;
uniform float outlineSize;
uniform int zCount;
uniform float glowSize;
uniform float glowOpacity;
uniform vec4 userColors[8];
uniform int colorType;
uniform float colorSeed;
uniform int colorCount;
uniform mat4 transforms[MAX_ARRAY_SIZE];
uniform mat4 cameraRotation;
struct Camera {
    float fov;
    vec3 eyePos;
};
uniform Camera camera;

vec2 worldToTex(vec3 p)
{
    return vec2(p.x * viewSizeFactor.x + 0.5, 0.5 - p.y * viewSizeFactor.y);
}

// Distance in layer pixels to the outline at map coordinate t; outside the map extrapolated along the ray from
// the map's centre, from the slope at its border.
float shapeDistance(vec2 t)
{
    vec2 c = t - 0.5;
    if (abs(c.x) <= 0.5 && abs(c.y) <= 0.5) {
        return texture2D(t0, t).r * shapeRange;
    }
    vec2 n = normalize(c);
    float cx = n.x;
    float b = abs(cx) > 0.7071 ? 0.5 / abs(cx) : 0.5 / sqrt(1.0 - cx * cx);
    float r1 = texture2D(t0, 0.5 + n * (b - 0.01)).r;
    float r2 = texture2D(t0, 0.5 + n * b).r;
    return (r2 + (length(c) - b) * (r2 - r1) * 100.0) / shapeRangeFactor;
}

// The tube of the given radius around the outline, which lies in the copy's plane z = 0.
float tubeDistance(mat4 toCopy, vec3 p, float radius)
{
    vec3 q = (toCopy * vec4(p, 1.0)).xyz;
    float sdf = shapeDistance(worldToTex(q));
    return length(vec2(abs(sdf), q.z)) - radius;
}

vec4 palette(int k)
{
    for (int j = 0; j < 8; ++j) {
        if (j == k) {
            return userColors[j];
        }
    }
    return userColors[0];
}

vec4 copyColour(int i, vec3 edge)
{
    if (colorType == 0) {
        return palette(i - (i / colorCount) * colorCount);
    }
    if (colorType == 1) {
        float v = fract(sin(dot(vec2(float(i) / float(zCount), colorSeed), vec2(127.1, 311.7))) * 43758.5453);
        v = min(v * float(colorCount), float(colorCount) - 0.1);
        return palette(int(floor(v)));
    }
    if (colorType == 2) {
        if (zCount == 1) {
            return palette(0);
        }
        float s = float(i) / float(zCount - 1) * float(colorCount - 1);
        return mix(palette(int(floor(s))), palette(int(ceil(s))), fract(s));
    }
    return vec4(edge, 1.0);
}

vec4 drawCopy(mat4 toCopy, int i, vec3 ro, vec3 rd)
{
    vec3 p = ro;
    float travelled = 0.0;
    float nearest = 1.0e10;
    float glow = 0.0;
    float h = 1.0e10;
    vec3 edge = vec3(1.0);
    for (int s = 0; s < 255; ++s) {
        h = tubeDistance(toCopy, p, outlineSize);
        nearest = min(h, nearest);
        if (h <= nearest) {
            vec3 q = (toCopy * vec4(p, 1.0)).xyz;
            edge = texture2D(t0, worldToTex(q)).gba;
        }
        glow += pow(0.001 / max(h, 1.0e-6), 0.55) * 5.0;
        travelled += h;
        if (h <= 1.0 || travelled >= 10000.0) {
            break;
        }
        p = ro + travelled * rd;
    }
    vec4 colour = copyColour(i, edge);
    if (h < 1.0) {
        float d = tubeDistance(toCopy, p, outlineSize);
        vec3 n = normalize(vec3(d - tubeDistance(toCopy, p - vec3(1.0, 0.0, 0.0), outlineSize),
            d - tubeDistance(toCopy, p - vec3(0.0, 1.0, 0.0), outlineSize),
            d - tubeDistance(toCopy, p - vec3(0.0, 0.0, 1.0), outlineSize)));
        vec3 tube = mix(colour.rgb, vec3(1.0), clamp(glowSize / 100.0, 0.0, 1.0));
        return vec4(mix(tube, colour.rgb, clamp(1.0 + dot(n, rd), 0.0, 1.0)), colour.a);
    }
    float halo = 4.0 / pow(nearest / glowSize + 2.0, 2.0);
    float a = clamp((halo + glow * smoothstep(1.0, 10.0, glowSize)) * glowOpacity, 0.0, 1.0);
    return vec4(colour.rgb, a);
}

void main()
{
    vec2 pos = uv * viewSize;
    vec3 rd = normalize(vec3(pos.x - viewSize.x * 0.5, pos.y - viewSize.y * 0.5, -viewSize.y * 0.5 * camera.fov));
    rd = normalize((cameraRotation * vec4(rd, 0.0)).xyz);
    vec3 ro = camera.eyePos;
    ro.y = -ro.y;
    rd.y = -rd.y;
    vec4 result = vec4(0.0);
    for (int i = 0; i < MAX_ARRAY_SIZE; ++i) {
        if (i >= zCount) {
            break;
        }
        if (transforms[i][3][3] == 0.0) {
            continue;
        }
        vec4 c = drawCopy(transforms[i], i, ro, rd);
        if (i == 0) {
            result = c;
            continue;
        }
        // Lighten: the union of both coverages, the overlap taking the darker colour once.
        float alpha = clamp(result.a + c.a - result.a * c.a, 0.0, 1.0);
        if (alpha > 0.0) {
            result = vec4((result.a * result.rgb + c.a * c.rgb - result.a * c.a * min(result.rgb, c.rgb)) / alpha,
                alpha);
        } else {
            result = vec4(0.0);
        }
    }
    gl_FragColor = vec4(result.rgb * result.a, result.a);
}
)";

std::string streamId(int number)
{
    char id[32];
    std::snprintf(id, sizeof(id), "JX_3D_Neon-%04d", number);
    return id;
}

using Vec3Field = Vec3T<float> Neon3DSettings::*;

} // namespace

const char* Neon3DEffect::vertexSource()
{
    return GLPassRunner::kPlainQuadVertex;
}

const char* Neon3DEffect::fragmentSource()
{
    return kFragment;
}

// Built on first use and shared by all instances, so a row holds no instance data; it reaches its
// value through a member pointer or a function that is handed the Settings.
const StreamTable<Neon3DEffect, Neon3DSettings>& Neon3DEffect::streamTable()
{
    using S = Settings;
    using Row = StreamTable<Neon3DEffect, S>::Row;
    static const StreamTable<Neon3DEffect, S> table = [] {
        auto number = [](int id, const char* name, double value) {
            return Row(streamId(id), name, PropertyValue::kOneD, StreamDefault(value));
        };
        // Defaults are in stream units, which differ from those in Settings: glow opacity 30 here
        // is 0.3 there, and menus count from 1, so quality 4 here is 3 there.
        std::vector<Row> rows = {
            number(2, "Stroke Width", 5).loads(&S::strokeWidth),
            number(3, "Z Copies", 1).loads(&S::zCopies),
            number(4, "Smooth", 2).loads(&S::smooth),
            number(5, "Quality", 4).loads(&S::quality, true),
            number(8, "Glow Size", 30).loads(&S::glowSize),
            number(9, "Glow Opacity", 30).loads(&S::glowOpacity, true),
            number(12, "Color Type", 1).loads(&S::colorType, true),
            number(13, "Color Count", 1).loads(&S::colorCount),
        };
        const ColorT<float> colours[8] = {{0.2745f, 0.7843f, 1.0f, 1.0f}, {1.0f, 0.098f, 0.098f, 1.0f},
            {0.098f, 1.0f, 0.098f, 1.0f}, {0.098f, 0.098f, 1.0f, 1.0f}, {0.098f, 0.098f, 1.0f, 1.0f},
            {0.098f, 0.098f, 1.0f, 1.0f}, {0.098f, 0.098f, 1.0f, 1.0f}, {0.098f, 0.098f, 1.0f, 1.0f}};
        // The colours take ids 14 to 21. k is captured by value because the accessor outlives the
        // loop.
        for (int k = 0; k < 8; ++k) {
            rows.push_back(Row(streamId(14 + k), "Color " + std::to_string(k + 1), PropertyValue::kColor,
                StreamDefault(PropertyValue(colours[k])))
                               .loadsAt([k](S& s) -> ColorT<float>& { return s.colors[k]; }));
        }
        rows.push_back(number(22, "Random Seed", 0).loads(&S::randomSeed));
        // Three vectors of three streams each per transform, x, y and z in turn.
        const struct {
            int first;
            Vec3Field field;
            const char* name;
            double value[3];
            bool percent;
        } vectors[] = {
            {25, &S::translate1, "Translate", {0, 0, 0}, false},
            {28, &S::rotate1, "Rotate", {0, 0, 0}, false},
            {31, &S::scale1, "Scale", {100, 100, 100}, true},
            {35, &S::translate2, "Translate", {0, 0, -100}, false},
            {38, &S::rotate2, "Rotate", {0, 0, 0}, false},
            {41, &S::scale2, "Scale", {100, 100, 100}, true},
        };
        const char* const axes[3] = {" X", " Y", " Z"};
        // Ids run on within a vector, 25 to 27 for the first translation, but 34 is left out
        // between the two transforms, so each group states its own first id.
        for (const auto& v : vectors) {
            for (int a = 0; a < 3; ++a) {
                // Copied out so that the accessor captures the member pointer itself; the vectors
                // array is gone once the table is built.
                const Vec3Field field = v.field;
                rows.push_back(number(v.first + a, (std::string(v.name) + axes[a]).c_str(), v.value[a])
                                   .loadsAt(
                                       [field, a](S& s) -> float& {
                                           Vec3T<float>& vector = s.*field;
                                           return a == 0 ? vector.x : a == 1 ? vector.y : vector.z;
                                       },
                                       v.percent));
            }
        }
        return StreamTable<Neon3DEffect, S>(&Neon3DEffect::mStreams, rows);
    }();
    return table;
}

Neon3DEffect::Neon3DEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
    , mCamera(std::make_unique<RenderCameraLayer>(host != nullptr ? host->parentComp() : nullptr))
{
    mCamera->setNearFar(0.5f, 20000.0f, true);
    streamTable().create(*this);
    PassDrawing::registerProgram(
        host, kMatchName, GLPassRunner::kPlainQuadVertex, kFragment, GLShaderTypeES2, GLShaderCachePriority2);
}

// mField, mRunner and mValues start afresh instead of being copied: a shared mField would be
// deleted twice, and prepareForFrame loads the values again.
Neon3DEffect::Neon3DEffect(const Neon3DEffect& other)
    : RenderEffect(other)
    , mCamera(std::make_unique<RenderCameraLayer>(*other.mCamera))
{
    streamTable().copy(*this, other);
}

Neon3DEffect::~Neon3DEffect()
{
    delete mField;
}

bool Neon3DEffect::deviceDetect()
{
    return true;
}

// Nulling mField keeps the destructor from deleting it again and lets the next prepareForFrame or
// drawSelf build a new one.
void Neon3DEffect::unprepare()
{
    mRunner.release();
    delete mField;
    mField = nullptr;
    RenderEffect::unprepare();
}

namespace {

float within(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

Vec3T<float> within(const Vec3T<float>& v, float reach)
{
    return Vec3T<float>(within(v.x, -reach, reach), within(v.y, -reach, reach), within(v.z, -reach, reach));
}

// A copy's scale in one axis: the first scale times the step's to the power i, bounded; below the least scale
// (and 0) the copy is left out.
double copyScale(double first, double step, int i)
{
    // Worked in double because a power such as 1000 to the 19th is past the range of float. pow(0,
    // 0) is 1, so a step of 0 keeps copy 0 and drops the later ones.
    const double scale = first * std::pow(step, i);
    // From a first scale of 1 with a step of 0.5, copy 9 stays at about 0.00195 and copy 10, at
    // about 0.00098, is dropped. The negated test also turns a NaN, as from 0 times infinity, into
    // 0.
    if (!(std::fabs(scale) >= Neon3DEffect::kMinCopyScale)) {
        return 0.0;
    }
    return std::min(std::max(scale, -Neon3DEffect::kMaxCopyScale), Neon3DEffect::kMaxCopyScale);
}

} // namespace

// Limiting a second time changes nothing, so UniformsFor can apply it to settings that did not
// pass through prepareForFrame. The scales are left alone, because it is their product for each
// copy that needs bounds, and copyScale sees to that.
Neon3DSettings Neon3DEffect::Limited(Settings s)
{
    s.strokeWidth = within(s.strokeWidth, 0.0f, kShapeRange);
    s.glowSize = within(s.glowSize, 0.0f, kShapeRange);
    s.glowOpacity = within(s.glowOpacity, 0.0f, 1.0f);
    s.translate1 = within(s.translate1, kMaxReach);
    s.translate2 = within(s.translate2, kMaxReach);
    // The upper limit has to match MAX_ARRAY_SIZE in the shader, the length of its transforms
    // array.
    s.zCopies = std::min(std::max(s.zCopies, 1), kMaxZCopies);
    // At least 1 because the shader divides by the count when it loops through the colours, at
    // most 8 because the palette ends there.
    s.colorCount = std::min(std::max(s.colorCount, 1), 8);
    if (s.quality < 0 || s.quality > 3) {
        s.quality = 3;
    }
    if (s.colorType < 0) {
        s.colorType = 0;
    } else if (s.colorType > 3) {
        s.colorType = 3;
    }
    return s;
}

// Needs the values as loaded, since Limited would hide what is to be reported. A stroke width of
// 3000 and a glow size of -1 give "stroke width, glow size".
std::string Neon3DEffect::Bounded(const Settings& s)
{
    std::string names;
    const auto name = [&names](bool bounded, const char* what) {
        if (bounded) {
            names += std::string(names.empty() ? "" : ", ") + what;
        }
    };
    // Negated, like the tests on lengths and opacity, so that a NaN, which fails every ordered
    // comparison, is named as well.
    const auto beyond = [](const Vec3T<float>& v, float reach) {
        return !(std::fabs(v.x) <= reach && std::fabs(v.y) <= reach && std::fabs(v.z) <= reach);
    };
    name(!(s.strokeWidth >= 0.0f && s.strokeWidth <= kShapeRange), "stroke width");
    name(!(s.glowSize >= 0.0f && s.glowSize <= kShapeRange), "glow size");
    name(!(s.glowOpacity >= 0.0f && s.glowOpacity <= 1.0f), "glow opacity");
    name(beyond(s.translate1, kMaxReach) || beyond(s.translate2, kMaxReach), "translation");
    bool scaled = false;
    const int copies = std::min(std::max(s.zCopies, 1), kMaxZCopies);
    // A scale may leave its bounds only at a later copy, so the powers are tried one by one. From
    // 1 with a step of 2, copy 9 at 512 is within them and copy 10 at 1024 is not.
    for (int i = 0; i < copies && !scaled; ++i) {
        for (const auto& axis : {std::make_pair(s.scale1.x, s.scale2.x), std::make_pair(s.scale1.y, s.scale2.y),
                 std::make_pair(s.scale1.z, s.scale2.z)}) {
            const double scale = axis.first * std::pow(static_cast<double>(axis.second), i);
            scaled = scaled || std::fabs(scale) > kMaxCopyScale || (scale != 0.0 && std::fabs(scale) < kMinCopyScale);
        }
    }
    name(scaled, "copy scale");
    return names;
}

void Neon3DEffect::prepareForFrame(const TimeUnit& time)
{
    Settings loaded = mValues;
    streamTable().load(*this, JxSeconds2Milli(time.seconds()), loaded);
    // Judged before limiting. The flag lets only the first of several frames out of bounds in a
    // row write the warning; a frame within them arms it again.
    const std::string bounded = Bounded(loaded);
    if (bounded.empty()) {
        mBoundsLogged = false;
    } else if (!mBoundsLogged) {
        mBoundsLogged = true;
        JXLogWarn("%s: values past what can be drawn are held within their bounds: %s (lengths 0 to %g px, "
                  "translations within %g px, glow opacity 0 to 100 %%, copy scales %g to %g times)",
            kMatchName, bounded.c_str(), static_cast<double>(kShapeRange), static_cast<double>(kMaxReach),
            kMinCopyScale, kMaxCopyScale);
    }
    mValues = Limited(loaded);
    if (mField == nullptr && mParent != nullptr) {
        mField = new Neon3DDistanceField(mParent);
    }
    RenderEffect::prepareForFrame(time);
}

// Steps add up per component for translation and rotation and multiply for scale. No matrices are
// chained, so the rotation step does not swing the translation of later copies. The default step
// puts copies 0, 1 and 2 at z 0, -100 and -200. The y axis is mirrored, which negates the y
// translation and the turns about x and z but not the one about y.
Mat4T<float> Neon3DEffect::CopyModel(const Settings& s, int i)
{
    const float f = static_cast<float>(i);
    const Vec3T<float> translation(s.translate1.x + f * s.translate2.x, -(s.translate1.y + f * s.translate2.y),
        s.translate1.z + f * s.translate2.z);
    const Vec3T<float> degrees(
        -(s.rotate1.x + f * s.rotate2.x), s.rotate1.y + f * s.rotate2.y, -(s.rotate1.z + f * s.rotate2.z));
    // A 0 in one axis is enough to make the matrix singular, which is how UniformsFor finds the
    // copies to leave out.
    const Vec3T<float> scale(static_cast<float>(copyScale(s.scale1.x, s.scale2.x, i)),
        static_cast<float>(copyScale(s.scale1.y, s.scale2.y, i)), static_cast<float>(copyScale(s.scale1.z, s.scale2.z, i)));
    return LayerScene3D::ModelMatrix(translation, degrees, scale);
}

Mat4T<float> Neon3DEffect::cameraWorldMatrix(const Mat4T<float>& cameraWorld, int compWidth, int compHeight)
{
    return LayerScene3D::CameraWorldMatrix(cameraWorld, compWidth, compHeight);
}

// fov is a ratio, not an angle: the shader gives a ray the depth -h / 2 * fov, which comes to
// -zoom. A height of 1000 and a zoom of 1500 give 3, and 500 * 3 is 1500 again. The decomposed
// scale is dropped, so it cannot stretch the rays.
Neon3DEffect::SceneCamera Neon3DEffect::SceneCameraOf(const Mat4T<float>& camera, float zoom, int h)
{
    SceneCamera scene;
    Vec3T<float> scale;
    QuaternionT<float> rotation;
    camera.decompose(scene.eyePos, rotation, scale);
    scene.rotation.setWithQuaternion(rotation);
    scene.fov = h != 0 ? 2.0f * zoom / static_cast<float>(h) : 1.0f;
    return scene;
}

Neon3DEffect::SceneCamera Neon3DEffect::sceneCamera(const TimeUnit& time, const Vec2i& size)
{
    if (mParent == nullptr) {
        return SceneCamera();
    }
    // The camera is evaluated at the parent's time, not at the layer's own.
    const TimeUnit parentTime = mParent->localTimeToParentTime(time);
    // The eye stands at the zoom distance the rays are cast with, the composition camera's, whatever the layer's
    // size: a layer smaller than its composition shows its copies at the size a full-size one does.
    RenderComp* comp = mParent->parentComp();
    const float compZoom = comp != nullptr ? comp->cameraLayer()->getZoomLength() : 0.0f;
    const Mat4T<float> world = LayerScene3D::CameraWorld(*mParent, *mCamera, parentTime, size, compZoom);
    return SceneCameraOf(world, mCamera->getZoomLength(), size.y);
}

Neon3DEffect::Uniforms Neon3DEffect::UniformsFor(const Settings& settings, const Vec2i& size, const SceneCamera& camera)
{
    const Settings s = Limited(settings);
    Uniforms u;
    u.viewSize = Vec2T<float>(static_cast<float>(size.x), static_cast<float>(size.y));
    // The shader multiplies by these to get map coordinates: x 250 in a layer 1000 wide becomes
    // 250 * 0.001 + 0.5 = 0.75. A size of 0 gives 0 instead of a division by zero.
    u.viewSizeFactor = Vec2T<float>(size.x != 0 ? 1.0f / u.viewSize.x : 0.0f, size.y != 0 ? 1.0f / u.viewSize.y : 0.0f);
    u.outlineSize = s.strokeWidth;
    u.zCount = s.zCopies;
    u.glowSize = s.glowSize;
    u.glowOpacity = s.glowOpacity;
    std::copy(std::begin(s.colors), std::end(s.colors), std::begin(u.userColors));
    // Loop takes copy i modulo the colour count, random hashes i / zCount with the seed, and
    // gradient spreads the colours over the copies. With 5 copies and 3 colours, copy 1 lies at 1
    // / 4 * 2 = 0.5, halfway between the first two.
    u.colorType = s.colorType;
    u.colorSeed = static_cast<float>(s.randomSeed) / 10000.0f;
    u.colorCount = s.colorCount;
    // One matrix is added per copy, dropped ones included, so index i means the same copy here and
    // in the shader. It is the inverse because the shader carries ray points into the copy's
    // space, where the outline lies in the plane z = 0.
    for (int i = 0; i < s.zCopies; ++i) {
        Mat4T<float> inverse;
        if (!CopyModel(s, i).getInverse(inverse)) {
            // A copy scaled to nothing has no inverse: the zero matrix tells the shader to skip it.
            for (float& e : inverse.m) {
                // The shader tests the last element, which is 1 in the inverse of a translation,
                // rotation and scale.
                e = 0.0f;
            }
        }
        u.transforms.push_back(inverse);
    }
    u.camera = camera;
    return u;
}

GLPass Neon3DEffect::ScenePass(const Uniforms& u, const std::shared_ptr<GLTexture>& map)
{
    GLPass pass;
    pass.program = kMatchName;
    pass.inputs = {GLPassInput("t0", map, 0)};
    // The shader turns y itself in worldToTex, so no flip is taken from the map.
    pass.flipFromInput = false;
    pass.values = {
        GLPassValue::Float("viewSize", u.viewSize.x, u.viewSize.y),
        GLPassValue::Float("viewSizeFactor", u.viewSizeFactor.x, u.viewSizeFactor.y),
        GLPassValue::Float("shapeRange", u.shapeRange),
        GLPassValue::Float("shapeRangeFactor", u.shapeRangeFactor),
        GLPassValue::Float("glowSize", u.glowSize),
        GLPassValue::Float("glowOpacity", u.glowOpacity),
        GLPassValue::Int("zCount", u.zCount),
        GLPassValue::Float("outlineSize", u.outlineSize),
        GLPassValue::Int("colorCount", u.colorCount),
        GLPassValue::Int("colorType", u.colorType),
        GLPassValue::Float("colorSeed", u.colorSeed),
        GLPassValue::Float("camera.fov", u.camera.fov),
        GLPassValue::Float("camera.eyePos", u.camera.eyePos.x, u.camera.eyePos.y, u.camera.eyePos.z),
    };
    // Holds its own copy of the uniforms, because it is called after ScenePass has returned and
    // the caller's object may be gone.
    pass.uniforms = [u](GLShader& shader) {
        float colours[32];
        for (int k = 0; k < 8; ++k) {
            colours[4 * k] = u.userColors[k].r;
            colours[4 * k + 1] = u.userColors[k].g;
            colours[4 * k + 2] = u.userColors[k].b;
            colours[4 * k + 3] = u.userColors[k].a;
        }
        shader.setUniform4fv("userColors", colours, 8);
        // Only the copies in use are set. Later slots may hold another frame's matrices, but the
        // shader leaves its loop at zCount before reading them.
        for (size_t i = 0; i < u.transforms.size(); ++i) {
            shader.setUniformMatrix4f("transforms[" + std::to_string(i) + "]", u.transforms[i]);
        }
        shader.setUniformMatrix4f("cameraRotation", u.camera.rotation);
    };
    return pass;
}

bool Neon3DEffect::drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time)
{
    if (!texture || mParent == nullptr || !PassDrawing::glSettings(mParent)) {
        return false;
    }
    // Needed when unprepare has run since the last prepareForFrame.
    if (mField == nullptr) {
        mField = new Neon3DDistanceField(mParent);
    }
    const Vec2i size = workingSize();
    // The distance passed here has to equal Uniforms::shapeRange, by which the shader multiplies
    // the red channel to get layer pixels back; changing only one would put the tubes in the wrong
    // place. Quality 0 to 3 becomes a downscale of 1 to 4, so a higher number means a coarser map.
    mField->draw(texture, Vec2T<float>(static_cast<float>(size.x), static_cast<float>(size.y)), mValues.quality + 1,
        kShapeRange, mValues.smooth);
    if (!mField->readTexture()) {
        return false;
    }
    // The same size goes to the map, the camera and the uniforms, which keeps rays and outline in
    // one pixel scale.
    const Uniforms u = UniformsFor(mValues, size, sceneCamera(time, size));
    mRunner.draw(mParent, ScenePass(u, mField->readTexture()));
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
