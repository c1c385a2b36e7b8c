/*
 * Stores the GLSL for two jobs: turning a picture's alpha into a distance map by jump flooding,
 * and ray marching the 3-D scene. In the first, the init text marks opaque border pixels as seeds,
 * the jump text spreads the nearest seed position, and the output text converts it to a signed
 * distance. Between those passes a texel holds the seed position in xy and the side in z, 1 for
 * transparent and -1 for opaque. The scene texts are fragments of one shader that
 * Quick3DSceneShader::fragmentSource joins with generated code. Both jobs count pixel positions
 * from the top, hence the repeated 1.0 - uv.y.
 */
#include "effects/quick3d/Quick3DShaderLib.h"

namespace NQVideoEngine {
namespace Core {
namespace Quick3DShaderLib {

// Map position p (pixels, y down) looks at the picture at (p + origin) / srcSize, y down. Outside the picture
// counts as transparent.
const char* const JFFragmentInit = R"(in vec2 uv;
uniform sampler2D t0;
uniform vec2 viewSize;
uniform vec2 srcSize;
uniform vec2 origin;
uniform float t_flip;
out vec4 colourOut;
float opaque(vec2 c)
{
    if (c.x < 0.0 || c.x >= 1.0 || c.y < 0.0 || c.y >= 1.0) {
        return 0.0;
    }
    vec2 s = vec2(c.x, (1.0 - c.y) * sign(t_flip) + step(t_flip, 0.0));
    return texture(t0, s).a >= 0.1 ? 1.0 : 0.0;
}
void main()
{
    vec2 pos = vec2(uv.x, 1.0 - uv.y) * viewSize;
    vec2 pp = (pos + origin) / srcSize;
    vec2 d = 1.0 / srcSize;
    float centre = opaque(pp);
    float around = opaque(pp + vec2(d.x, 0.0)) * opaque(pp - vec2(d.x, 0.0)) * opaque(pp + vec2(0.0, d.y))
        * opaque(pp - vec2(0.0, d.y));
    if (centre < 0.5) {
        colourOut = vec4(0.0, 0.0, 1.0, 1.0);
    } else if (around < 0.5) {
        colourOut = vec4(pos, -1.0, 1.0);
    } else {
        colourOut = vec4(0.0, 0.0, -1.0, 1.0);
    }
}
)";

// One flooding pass: a pixel compares the seeds known to itself and eight neighbours stepSize away
// and keeps the nearest. With maxLevel 8, level 1 looks 128 pixels away and level 8 looks 1, so
// levels have to run upwards. A zero coordinate means no seed; real seeds sit at pixel centres,
// from 0.5 on, and pass the test. A pixel that finds nothing stores 999999, which later passes
// accept as a candidate but drop for any nearer real seed. z and w are carried over unchanged, so
// the side survives. The pass cannot render into the texture bound as t0.
const char* const JFFragmentJump = R"(in vec2 uv;
uniform sampler2D t0;
uniform vec2 viewSize;
uniform float level;
uniform float maxLevel;
out vec4 colourOut;
void main()
{
    vec2 fragCoord = vec2(uv.x, 1.0 - uv.y) * viewSize;
    float stepSize = exp2(maxLevel - level);
    bool found = false;
    float bestKey = 0.0;
    vec2 best = vec2(999999.0, 999999.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            vec2 p = fragCoord + vec2(float(x), float(y)) * stepSize;
            vec2 q = texture(t0, vec2(p.x / viewSize.x, 1.0 - p.y / viewSize.y)).xy;
            if (q.x != 0.0 && q.y != 0.0) {
                vec2 d = q - fragCoord;
                float key = dot(d, d);
                if (!found || key < bestKey) {
                    found = true;
                    bestKey = key;
                    best = q;
                }
            }
        }
    }
    vec4 own = texture(t0, uv);
    colourOut = vec4(best, own.z, own.w);
}
)";

// Inputs of the last distance-map pass, kept apart from main so that helper functions can be
// placed between the two texts. srcSize and origin need the values given to JFFragmentInit, or the
// colour read from screenTexture belongs to another place than the distance in t0. distLimit is a
// divisor and must not be 0. The sign of flip selects the row order: for y = 0.25 a positive value
// reads row 0.75 and a negative one row 0.25, while 0 would read row 1.0 for the whole picture.
// mapScale and mixWidth are not read by JFFragmentOutputStart itself.
const char* const JFFragmentOutputDefine = R"(in vec2 uv;
uniform sampler2D t0;
uniform sampler2D screenTexture;
uniform float flip;
uniform vec2 mapSize;
uniform float mapScale;
uniform float distLimit;
uniform float mixWidth;
uniform vec2 srcSize;
uniform vec2 origin;
out vec4 colourOut;
)";

// Opens main and does not close it: the text joined after this one has to write colourOut and add
// the closing brace, and it can use pos, uv_s, pixel, dist and sdf. The distance is divided by
// distLimit and takes its sign from z, so 256 pixels with a limit of 1024 give 0.25 outside and
// -0.25 inside. An opaque border pixel is its own seed and gets 0. Without a seed, dist is
// infinite and sdf keeps the sign, so a wholly transparent picture yields plus infinity
// everywhere, which the following text has to expect.
const char* const JFFragmentOutputStart = R"(void main()
{
    vec2 pos = vec2(uv.x, 1.0 - uv.y) * mapSize;
    vec2 uv_s = (pos + origin) / srcSize;
    vec4 pixel = texture(screenTexture, vec2(uv_s.x, (1.0 - uv_s.y) * sign(flip) + step(flip, 0.0)));
    vec4 current = texture(t0, uv);
    // No seed reached this pixel: the sentinel position may have been clamped to the largest half float.
    bool none = current.x >= 65504.0 || current.y >= 65504.0;
    float dist = none ? uintBitsToFloat(0x7F800000u) : length(current.xy - pos);
    float sdf = dist / distLimit * current.z;
)";

// Distances are negative inside a solid, except for udQuad, which has no inside and never falls
// below 0. clipRect cuts a straight chamfer for type 0 and a round corner for type 1.
// fixOutOfBoundSDF adds the way back to the map: a border value of 5 read 30 units outside becomes
// 35. The smooth operators need ik = 1 / k; with d1 = d2 = 2 and k = 4 the union gives 2 - 16 *
// 0.25 * 0.25 = 1. opCurveSpace replaces a bend near 0 by 0.00001, because rho divides by it; the
// X and Z variants only swap axes before and after.
const char* const SceneFragmentFunc = R"(float clipRect(vec2 p, vec2 c, float r, float type)
{
    vec2 q = abs(p) - c + vec2(r, r);
    if (q.x >= 0.0 && q.y >= 0.0) {
        if (abs(type) < 0.5) {
            float m = min(q.x, r);
            return length(q) - length(vec2(m, r - m));
        }
        return length(q) - r;
    }
    return max(q.x, q.y) - r;
}
float sdBox(vec2 p, vec2 b)
{
    vec2 d = abs(p) - b;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
float sdBox(vec3 p, vec3 b)
{
    vec3 d = abs(p) - b;
    return length(max(d, 0.0)) + min(max(d.x, max(d.y, d.z)), 0.0);
}
float fixOutOfBoundSDF(vec2 x, vec2 size, float s)
{
    float e = sdBox(x - size * 0.5, size * 0.5);
    return e > 0.0 ? s + e : s;
}
float opExtrusion(vec3 p, float s, float h)
{
    vec2 w = vec2(s, abs(p.z) - h);
    return min(max(w.x, w.y), 0.0) + length(max(w, 0.0));
}
float udQuad(vec3 p, vec2 size)
{
    vec2 d = max(abs(p.xz) - size * 0.5, 0.0);
    return length(vec3(d.x, p.y, d.y));
}
float sdSphere(vec3 p, float r)
{
    return length(p) - r;
}
float sdCappedCylinder(vec3 p, vec2 s)
{
    vec2 d = abs(vec2(length(p.xz), p.y)) - s;
    return min(max(d.x, d.y), 0.0) + length(max(d, 0.0));
}
float sdTorus(vec3 p, vec2 t)
{
    return length(vec2(length(p.xz) - t.x, p.y)) - t.y;
}
float sdTriPrism(vec3 p, vec2 h, float r)
{
    float a = max(abs(p.z) - h.y, max(0.866025 * abs(p.x) + 0.5 * p.y, -p.y) - 0.5 * h.x);
    float c = sdCappedCylinder(p.xzy, vec2(h.x - 1.5 * r, h.y - r)) - r;
    return max(a, c);
}
float sdPyramid(vec3 p, float h, float w, float r)
{
    r = min(r, min(h, w) * 0.5 - 1.0);
    float wp = w - 2.0 * r;
    vec3 x = p / wp;
    float eta = (h - 2.0 * r) / wp;
    float m = eta * eta + 0.25;
    x.xz = abs(x.xz);
    x.xz = (x.z > x.x) ? x.zx : x.xz;
    x.xz -= 0.5;
    vec3 q = vec3(x.z, eta * x.y - 0.5 * x.x, eta * x.x + 0.5 * x.y);
    float s = max(-q.x, 0.0);
    float t = clamp((q.y - 0.5 * x.z) / (m + 0.25), 0.0, 1.0);
    float a = m * (q.x + s) * (q.x + s) + q.y * q.y;
    float b = m * (q.x + 0.5 * t) * (q.x + 0.5 * t) + (q.y - m * t) * (q.y - m * t);
    float d2 = min(q.y, -m * q.x - 0.5 * q.y) > 0.0 ? 0.0 : min(a, b);
    float P = sqrt((d2 + q.z * q.z) / m) * sign(max(q.z, -x.y)) * wp - r;
    float Q = udQuad(p + vec3(0.0, r, 0.0), vec2(w - 2.0 * r, w - 2.0 * r));
    float B = sdBox(p - vec3(0.0, h, 0.0), vec3(w * 0.5, h, w * 0.5) - r) - r;
    return max(min(P, Q), B);
}
// The extruded, bevelled cross-section of a layer shape in the (q.x, z) plane, front face at z = 0.
float layerBody(vec2 q, float W, float D, float f, float b, float tf, float tb)
{
    float kf = tf < 1.0 ? 1.1 : 0.0;
    float kb = tb < 1.0 ? 1.1 : 0.0;
    float d = clipRect(q - vec2(0.0, -f), vec2(W + f * kf, f), f * (2.0 - tf), tf);
    d = max(d, clipRect(q, vec2(W, 1.1 * f), 0.0, 1.0));
    d = min(d, clipRect(q - vec2(0.0, -D * 0.5 - f), vec2(W, D * 0.5), 0.0, 1.0));
    float e = clipRect(q - vec2(0.0, -D - f), vec2(W + b * kb, b), b * (2.0 - tb), tb);
    e = max(e, clipRect(q - vec2(0.0, -D - f - b), vec2(W, 1.1 * b), 0.0, 1.0));
    return min(d, e);
}
float hash(float v)
{
    return fract(sin(v) * 158.5453);
}
float noise(vec3 x)
{
    vec3 c = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    float n = c.x + 157.0 * c.y + 113.0 * c.z;
    return mix(mix(mix(hash(n), hash(n + 1.0), f.x), mix(hash(n + 157.0), hash(n + 158.0), f.x), f.y),
        mix(mix(hash(n + 113.0), hash(n + 114.0), f.x), mix(hash(n + 270.0), hash(n + 271.0), f.x), f.y), f.z);
}
float fbm(vec3 x, int n)
{
    float sum = 0.0;
    float a = 0.9;
    for (int i = 0; i < n; ++i) {
        sum += a * noise(x);
        x += float(n) * x;
        a /= float(n);
    }
    return sum;
}
// The edge-decay weight: high where the noise is low.
float edgeDecayNoise(vec3 p, int level, float seed)
{
    vec3 s = vec3(seed);
    float x = fbm(0.01 * p + s, level) * fbm(0.06 * p + 1.0 + s, level + 2);
    float t = clamp((x - 0.5) / -0.5, 0.0, 1.0);
    return 0.3 * t * t * (3.0 - 2.0 * t);
}
vec3 opCurveSpace(vec3 p, vec3 r)
{
    float k = abs(r.x) < 0.00001 ? 0.00001 : r.x;
    float sg = sign(k);
    float rho = 0.5 / k;
    float c1 = cos(r.y);
    float s1 = sin(r.y);
    p.xz = vec2(p.x * c1 - p.z * s1, p.x * s1 + p.z * c1);
    p.x -= rho;
    vec2 c = vec2(sin(k), cos(k));
    vec2 q = p.xy - 2.0 * c * max(0.0, dot(c, p.xy));
    float u = rho - length(q) * sg;
    float v = rho * atan(sg * p.y, -sg * p.x);
    float w = p.z;
    float a = r.y + r.z * v;
    float ca = cos(a);
    float sa = sin(a);
    return vec3(w * sa + u * ca, v, w * ca - u * sa);
}
float opSmoothUnion(float d1, float d2, float k, float ik)
{
    float h = max(k - abs(d1 - d2), 0.0);
    return min(d1, d2) - h * h * 0.25 * ik;
}
float opSmoothSubtraction(float d1, float d2, float k, float ik)
{
    float h = max(k - abs(-d1 - d2), 0.0);
    return max(-d1, d2) + h * h * 0.25 * ik;
}
float opSmoothIntersection(float d1, float d2, float k, float ik)
{
    float h = max(k - abs(d1 - d2), 0.0);
    return max(d1, d2) + h * h * 0.25 * ik;
}
// Slab test; the corners may hold the smaller value on either side.
bool intersectBox(vec3 ro, vec3 rd, vec3 boxmin, vec3 boxmax, out float tNear, out float tFar)
{
    vec3 inv = 1.0 / rd;
    vec3 t1 = inv * (boxmin - ro);
    vec3 t2 = inv * (boxmax - ro);
    vec3 lo = min(t1, t2);
    vec3 hi = max(t1, t2);
    tNear = max(max(lo.x, lo.y), lo.z);
    tFar = min(min(hi.x, hi.y), hi.z);
    return tNear <= tFar;
}
vec3 opCurveSpaceX(vec3 p, vec3 r)
{
    return opCurveSpace(p.yxz, r).yxz;
}
vec3 opCurveSpaceY(vec3 p, vec3 r)
{
    return opCurveSpace(p, r);
}
vec3 opCurveSpaceZ(vec3 p, vec3 r)
{
    return opCurveSpace(p.xzy, r).xzy;
}
)";

// Has to come first, as the uniform block uses these structs. The generated functions address
// ModelData members by name, so renaming one means changing the strings in Quick3DSceneShader too.
// minBounds and maxBounds are in model space, and transform leads from the scene into that space.
// fov is a factor, not an angle: for a height of 1000 a value of 2 puts the image plane 1000 units
// ahead, and a larger one narrows the view. The globals at the end pass results between functions:
// SceneHitTest fills the hit data, marchScene sets localPosition, and render sets localNormal and
// localRd, the latter in scene space.
const char* const SceneFragmentDefine = R"(in vec2 uv;
const int MAX_MARCHING_STEPS = 255;
const float MIN_T = 1.0;
const float MAX_T = 10000.0;
const float minR = 0.025;
const float maxR = 0.5;
#define PI 3.14159265
#define HALF_PI (PI * 0.5)
#define PI2 (2.0 * PI)
#define PHI 1.61803399
#define saturate(x) clamp(x, 0.0, 1.0)
#define sms(a, b, x) smoothstep(a, b, x)
#define transformPoint(p, m) (((m) * vec4((p), 1.0)).xyz)
struct CameraData {
    float fov;
    vec3 eyePos;
    mat4 cameraRotation;
};
struct HitData {
    vec3 localRo;
    vec3 localRd;
    float tNear;
    float tFar;
    bool hit;
};
struct ModelData {
    int index;
    bool enable;
    vec3 minBounds;
    vec3 maxBounds;
    int materialIndex;
    vec2 heightMapSrcSize;
    vec4 heightMapBounds;
    float depth;
    float shapeRange;
    float enableHole;
    float holeThickness;
    float faceHeight;
    float faceGamma;
    float frontCorner;
    float frontType;
    float backCorner;
    float backType;
    float modelRadius;
    vec3 modelSize;
    float modelThickness;
    vec3 bendData;
    int erosionLevel;
    float erosionRadius;
    float erosionValue;
    float erosionSeed;
    mat4 transform;
    mat4 transformInverse;
};
struct MapData {
    int index;
    float t_flip;
    float edg_type;
    vec2 size;
    vec2 scale;
    vec2 offset;
};
struct LightData {
    int lightType;
    vec3 color;
    float intensity;
    float outerCutoff;
    float cutoff;
    float castShadow;
    float shadowDarkness;
    float shadowDiffusion;
    vec3 direction;
    vec3 position;
    float radius;
    float attenuationDist;
    int attenuationType;
};
vec3 localPosition;
vec3 localNormal;
vec3 localRd;
HitData hitData1;
HitData hitData2;
)";

// Values that can change without new shader text. model1.index has to be 0 and model2.index 1 for
// each layer shape to read its own height map, since the generated code picks modelMap by that
// member. inverseModelMix belongs to modelMix and has to be updated with it. The light arrays hold
// four entries per kind; shadowMatteRender stops at the count or at four, so a count of 6 still
// uses four. Antialiasing costs the square of antiAliasSamples: 3 means nine more renders for a
// pixel on an edge. stepFactor scales the model distances, so a value below 1 shortens the
// marching steps.
const char* const SceneFragmentUniform = R"(uniform vec2 viewSize;
uniform CameraData camera;
uniform ModelData model1;
uniform ModelData model2;
uniform sampler2D modelMap[2];
uniform sampler2D map[4];
uniform MapData mapData[4];
uniform float modelMix;
uniform float inverseModelMix;
uniform LightData pointLights[4];
uniform LightData spotLights[4];
uniform LightData parallelLights[4];
uniform int pointLightCount;
uniform int spotLightCount;
uniform int parallelLightCount;
uniform vec3 ambient;
uniform int enableAntiAlias;
uniform int antiAliasSamples;
uniform float stepFactor;
out vec4 colourOut;
)";

// GLSL wants a function declared before its first call, and much of this shader calls forward:
// lightShadow needs sdfScene, and render needs SceneHitTest and shadeScene, all of which the
// generator appends after main. A prototype has to match its definition in parameter types and
// qualifiers; otherwise it announces a different overload, the call finds no body and the program
// does not link. The long sdfScene also hands back the local points for marching, while the short
// one serves shadow and normal probes. Model indices passed here are 0 for model1 and 1 for
// model2.
const char* const SceneFragmentFuncDeclare = R"(bool SceneHitTest(vec3 ro, vec3 rd, out float tnear, out float tfar);
float sdfPureModel1(vec3 p, ModelData model);
float sdfPureModel2(vec3 p, ModelData model);
vec2 sdfScene(vec3 p, out vec3 localP1, out vec3 localP2);
vec2 sdfScene(vec3 p);
vec4 materialRender0(vec3 p, vec3 normal, int modelIndex);
vec4 materialRender1(vec3 p, vec3 normal, int modelIndex);
vec4 shadowMatteRender(vec3 p, vec3 normal);
vec4 shadeScene(int index, vec3 p, vec3 normal);
)";

// sampleMap takes its derivatives before mapEdge, because repeat jumps from 0.99 to 0.01 and the
// derivative across that seam would pick a far too coarse mip level. Mirroring turns 1.25 into
// 0.75. The box and biplanar mappings divide by the sum of their weights, so the blended samples
// keep their brightness. Light distance counts in hundreds of units: at 200 units the physical
// falloff is intensity / 4. lightShadow marches towards the light and keeps the smallest
// shadowDiffusion * h / t, so a larger shadowDiffusion gives a harder edge; a fully blocked point
// with shadowDarkness 0.6 keeps 0.4 of the light.
const char* const SceneShadingFunc = R"(float RGB2Luma(vec3 c)
{
    return 0.2125 * c.r + 0.7154 * c.g + 0.0721 * c.b;
}
// The map's picture at (t.x, t.y) with t.y counted from the top, premultiplied.
vec4 mapTexel(MapData md, vec2 t, vec2 dx, vec2 dy)
{
    vec2 s = vec2(t.x, t.y * sign(md.t_flip) + step(md.t_flip, 0.0));
    dy.y *= sign(md.t_flip);
    dx.y *= sign(md.t_flip);
    vec4 c;
    if (md.index == 0) {
        c = textureGrad(map[0], s, dx, dy);
    } else if (md.index == 1) {
        c = textureGrad(map[1], s, dx, dy);
    } else if (md.index == 2) {
        c = textureGrad(map[2], s, dx, dy);
    } else {
        c = textureGrad(map[3], s, dx, dy);
    }
    c.rgb *= c.a;
    return c;
}
// Edge handling: repeat, mirror or clamp; none keeps t.
vec2 mapEdge(MapData md, vec2 t)
{
    if (md.edg_type < 0.5) {
        return t;
    }
    if (md.edg_type < 1.5) {
        return fract(t);
    }
    if (md.edg_type < 2.5) {
        vec2 f = fract(t);
        return mix(f, 1.0 - f, step(1.0, mod(t, 2.0)));
    }
    return clamp(t, 0.0, 1.0);
}
bool outsideUnit(vec2 t)
{
    return t.x < 0.0 || t.x > 1.0 || t.y < 0.0 || t.y > 1.0;
}
vec4 sampleMap(MapData md, vec2 t)
{
    vec2 dx = dFdx(t);
    vec2 dy = dFdy(t);
    if (md.edg_type < 0.5 && outsideUnit(t)) {
        return vec4(0.0);
    }
    t = mapEdge(md, t);
    return mapTexel(md, vec2(t.x, 1.0 - t.y), dx, -dy);
}
vec4 frontMapping(MapData md, vec3 p, vec3 n, float sharpness)
{
    vec2 t = (p.xy / md.size) * 0.5 + 0.5;
    t.y = 1.0 - t.y;
    return sampleMap(md, t / md.scale - md.offset);
}
vec4 sphereMapping(MapData md, vec3 p, vec3 n, float sharpness)
{
    vec3 u = normalize(p);
    vec2 t = vec2(0.5 + atan(u.z, u.x) / (2.0 * PI), 0.5 - asin(u.y) / PI);
    return sampleMap(md, t / md.scale - md.offset);
}
vec3 mapSpace(vec3 p)
{
    vec3 q = (5.0 * p / viewSize.x) * 0.5 + 0.5;
    q.y = 1.0 - q.y;
    return q;
}
vec4 boxMapping(MapData md, vec3 p, vec3 n, float sharpness)
{
    vec3 q = mapSpace(p);
    vec4 x = sampleMap(md, q.yz / md.scale - md.offset);
    vec4 y = sampleMap(md, q.zx / md.scale - md.offset);
    vec4 z = sampleMap(md, q.xy / md.scale - md.offset);
    vec3 w = pow(abs(n), vec3(8.0));
    return (x * w.x + y * w.y + z * w.z) / (w.x + w.y + w.z);
}
vec4 biplanar(MapData md, vec3 p, vec3 n, float k)
{
    vec3 q = mapSpace(p);
    vec3 dpdx = dFdx(q);
    vec3 dpdy = dFdy(q);
    n = abs(n);
    ivec3 ma = (n.x > n.y && n.x > n.z) ? ivec3(0, 1, 2) : (n.y > n.z) ? ivec3(1, 2, 0) : ivec3(2, 0, 1);
    ivec3 mi = (n.x < n.y && n.x < n.z) ? ivec3(0, 1, 2) : (n.y < n.z) ? ivec3(1, 2, 0) : ivec3(2, 0, 1);
    ivec3 me = ivec3(3) - mi - ma;
    vec2 tx = vec2(q[ma.y] / md.scale.x - md.offset.x, 1.0 - (q[ma.z] / md.scale.y - md.offset.y));
    vec2 ty = vec2(q[me.y] / md.scale.x - md.offset.x, 1.0 - (q[me.z] / md.scale.y - md.offset.y));
    vec2 gx1 = vec2(dpdx[ma.y] / md.scale.x, -dpdx[ma.z] / md.scale.y);
    vec2 gy1 = vec2(dpdy[ma.y] / md.scale.x, -dpdy[ma.z] / md.scale.y);
    vec2 gx2 = vec2(dpdx[me.y] / md.scale.x, -dpdx[me.z] / md.scale.y);
    vec2 gy2 = vec2(dpdy[me.y] / md.scale.x, -dpdy[me.z] / md.scale.y);
    vec4 x = vec4(0.0);
    vec4 y = vec4(0.0);
    if (!(md.edg_type < 0.5 && outsideUnit(tx))) {
        x = mapTexel(md, mapEdge(md, tx), gx1, gy1);
        y = mapTexel(md, mapEdge(md, ty), gx2, gy2);
    }
    vec2 w = clamp((vec2(n[ma.x], n[me.x]) - 0.5773) / (1.0 - 0.5773), 0.0, 1.0);
    w = pow(w, vec2(k / 8.0));
    return (x * w.x + y * w.y) / (w.x + w.y);
}
vec3 lightDirection(LightData light, vec3 p)
{
    return light.lightType == 0 ? normalize(-light.direction) : normalize(light.position - p);
}
// Physical: intensity / d^2, else intensity / (1 + 0.09 d + 0.032 d^2), d in hundreds of units; spot lights
// fade over their feather, a feather of zero being a hard edge.
float lightAttenuation(LightData light, vec3 p, bool physical)
{
    if (light.lightType == 0) {
        return light.intensity;
    }
    float d = length(light.position - p) / 100.0;
    float a = physical ? light.intensity / (d * d) : light.intensity / (1.0 + 0.09 * d + 0.032 * d * d);
    if (light.lightType == 1) {
        float theta = dot(normalize(light.position - p), normalize(-light.direction));
        a *= clamp((theta - light.outerCutoff) / max(light.cutoff - light.outerCutoff, 1e-4), 0.0, 1.0);
    }
    return a;
}
float lightShadow(LightData light, vec3 p)
{
    vec3 dir = lightDirection(light, p);
    float res = 1.0;
    float t = 0.001;
    for (int i = 0; i < 255; ++i) {
        float h = sdfScene(p + t * dir).x;
        res = min(res, light.shadowDiffusion * h / t);
        t += h;
        if (res < 0.0001 || t > 10000.0) {
            break;
        }
    }
    float value = clamp(res, 0.0, 1.0);
    value = 1.0 - (1.0 - value) * light.shadowDarkness;
    return mix(1.0, value, light.castShadow);
}
vec4 shadowMatteRender(vec3 p, vec3 normal)
{
    float s = 0.0;
    for (int i = 0; i < 4; ++i) {
        if (i >= parallelLightCount) {
            break;
        }
        s += 1.0 - lightShadow(parallelLights[i], p);
    }
    for (int i = 0; i < 4; ++i) {
        if (i >= pointLightCount) {
            break;
        }
        s += 1.0 - lightShadow(pointLights[i], p);
    }
    for (int i = 0; i < 4; ++i) {
        if (i >= spotLightCount) {
            break;
        }
        s += 1.0 - lightShadow(spotLights[i], p);
    }
    return vec4(0.0, 0.0, 0.0, s);
}
)";

const char* const SceneFragmentMain = R"(bool marchScene(vec3 ro, vec3 rd, float tnear, float tfar, out vec3 hit, out int index)
{
    float t = tnear;
    hit = ro;
    index = 0;
    for (int i = 0; i < MAX_MARCHING_STEPS; ++i) {
        vec3 p1;
        vec3 p2;
        vec3 p = ro + t * rd;
        vec2 r = sdfScene(p, p1, p2);
        if (abs(r.x) <= MIN_T) {
            hit = p;
            index = r.y >= 0.5 ? 1 : 0;
            localPosition = index == 0 ? p1 : p2;
            return true;
        }
        t += max(r.x, 1.0);
        if (t > tfar) {
            return false;
        }
    }
    return false;
}
vec3 sceneNormal(vec3 p)
{
    const float e = 0.5773;
    return normalize(vec3(e, -e, -e) * sdfScene(p + vec3(e, -e, -e)).x
        + vec3(-e, -e, e) * sdfScene(p + vec3(-e, -e, e)).x + vec3(-e, e, -e) * sdfScene(p + vec3(-e, e, -e)).x
        + vec3(e, e, e) * sdfScene(p + vec3(e, e, e)).x);
}
float pureModel(int index, vec3 p)
{
    return index == 0 ? sdfPureModel1(p, model1) : sdfPureModel2(p, model2);
}
vec3 modelNormal(int index, vec3 p)
{
    const float e = 0.5773;
    return normalize(vec3(e, -e, -e) * pureModel(index, p + vec3(e, -e, -e))
        + vec3(-e, -e, e) * pureModel(index, p + vec3(-e, -e, e))
        + vec3(-e, e, -e) * pureModel(index, p + vec3(-e, e, -e)) + vec3(e, e, e) * pureModel(index, p + vec3(e, e, e)));
}
vec4 render(vec2 pos)
{
    vec3 rd = normalize(vec3(pos.x - viewSize.x * 0.5, (viewSize.y - pos.y) - viewSize.y * 0.5,
        -0.5 * viewSize.y * camera.fov));
    rd = normalize((camera.cameraRotation * vec4(rd, 0.0)).xyz);
    localRd = rd;
    vec3 ro = camera.eyePos;
    float tnear;
    float tfar;
    if (SceneHitTest(ro, rd, tnear, tfar)) {
        vec3 hit;
        int index;
        if (marchScene(ro, rd, tnear, tfar, hit, index)) {
            localNormal = modelNormal(index, localPosition);
            return shadeScene(index, hit, sceneNormal(hit));
        }
    }
    return vec4(0.0);
}
vec4 renderMultisample(vec2 pos)
{
    vec4 colour = render(pos);
    if (enableAntiAlias > 0 && antiAliasSamples > 0 && fwidth(length(colour)) > 0.01) {
        int n = antiAliasSamples;
        vec4 sum = vec4(0.0);
        for (int k = 0; k < n * n; ++k) {
            vec2 d = (vec2(float(k % n), float(k / n)) - float(n - 1) * 0.5) / float(n);
            sum += render(pos + 2.0 * d);
        }
        colour = sum / float(n * n);
    }
    return colour;
}
void main()
{
    colourOut = renderMultisample(vec2(uv.x, 1.0 - uv.y) * viewSize);
}
)";

} // namespace Quick3DShaderLib
} // namespace Core
} // namespace NQVideoEngine
