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

} // namespace Quick3DShaderLib
} // namespace Core
} // namespace NQVideoEngine
