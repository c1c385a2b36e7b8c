#include "effects/quick3d/Quick3DShaderLib.h"

namespace NQVideoEngine {
namespace Core {
namespace Quick3DShaderLib {

const char* const JFVertexShader = R"(in vec2 position;
in vec2 input_uv;
out vec2 uv;
void main()
{
    gl_Position = vec4(position, 0.0, 1.0);
    uv = input_uv;
}
)";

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

} // namespace Quick3DShaderLib
} // namespace Core
} // namespace NQVideoEngine
