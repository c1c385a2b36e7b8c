/*
 * Curls a layer like a sheet of paper around a roll whose position follows an animated point.
 * drawSelf turns the point, output size and input orientation into uniforms through uniformsFor
 * and draws one pass with the shader below. The shader finds each fragment's distance along the
 * direction from the top-left corner to the point: before the roll the page is flat, on the roll
 * it is looked up along the arc, and past it only a fading shadow remains.
 */
#include "effects/image/PageCurl.h"

#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const PageCurl::kMatchName = "JX_Page_Curl";

namespace {

// Registers the effect under its match name during static initialization, before any layer can ask
// for it in normal program flow.
const EffectRegistrar<PageCurl> registrar{PageCurl::kMatchName};

// Positions in units of the layer's width, origin at the top-left corner, y down. cyl: the roll's direction and
// its axis's distance along it; curlFun gives the fragment's position on the flat page and its shading.
const char* const kFragment = "varying vec2 textureCoords;\n"
                              "uniform sampler2D _MainTex;\n"
                              "uniform vec2 viewport;\n"
                              "uniform vec2 point;\n"
                              "uniform float flip;\n"
                              "const float PI = 3.14159265359;\n"
                              "const float radius = 0.1;\n"
                              "vec3 cyl;\n"
                              "vec2 curlFun(float t, float maxt)\n"
                              "{\n"
                              "    if (t < cyl.z - radius) {\n"
                              "        return vec2(t, 1.0);\n"
                              "    }\n"
                              "    if (t > cyl.z + radius) {\n"
                              "        return vec2(-1.0, -1.0);\n"
                              "    }\n"
                              "    float a = asin((t - cyl.z) / radius);\n"
                              "    float ca = PI - a;\n"
                              "    vec2 ret = vec2(cyl.z + ca * radius, cos(ca));\n"
                              "    if (ret.x < maxt) {\n"
                              "        return ret;\n"
                              "    }\n"
                              "    if (t < cyl.z) {\n"
                              "        return vec2(t, 1.0);\n"
                              "    }\n"
                              "    ret = vec2(cyl.z + a * radius, cos(a));\n"
                              "    return ret.x < maxt ? ret : vec2(-1.0, -1.0);\n"
                              "}\n"
                              "void main()\n"
                              "{\n"
                              "    vec2 aspect = vec2(1.0, viewport.y / viewport.x);\n"
                              "    vec2 uv = vec2(textureCoords.x, 1.0 - textureCoords.y) * aspect;\n"
                              "    vec2 mouse = point / viewport * aspect;\n"
                              "    float d = length(mouse * (1.0 + 4.0 * radius)) - 2.0 * radius;\n"
                              "    cyl = vec3(normalize(mouse), d);\n"
                              "    d = dot(uv, cyl.xy);\n"
                              "    vec2 end = abs((aspect - uv) / cyl.xy);\n"
                              "    float maxt = d + min(end.x, end.y);\n"
                              "    vec2 cf = curlFun(d, maxt);\n"
                              "    vec2 tuv = uv + cyl.xy * (cf.x - d);\n"
                              "    float shadow = 1.0 - smoothstep(0.0, 2.0 * radius, -(d - cyl.z));\n"
                              "    shadow *= smoothstep(-radius, radius, maxt - (cf.x + 1.5 * PI * radius + radius));\n"
                              "    tuv = tuv / aspect;\n"
                              "    tuv.y = tuv.y * sign(flip) + step(flip, 0.0);\n"
                              "    vec4 current = texture2D(_MainTex, tuv);\n"
                              "    if (cf.y > 0.0) {\n"
                              "        current.rgb *= cf.y * (1.0 - shadow);\n"
                              "    } else {\n"
                              "        current.rgb *= -cf.y;\n"
                              "    }\n"
                              "    shadow = smoothstep(0.0, 2.0 * radius, d - cyl.z);\n"
                              "    gl_FragColor = cf.x > 0.0 ? current : vec4(0.0, 0.0, 0.0, 1.0 - shadow);\n"
                              "}\n";

} // namespace

// Exposes the shader text, which has internal linkage; it is the same string the constructor
// registers.
const char* PageCurl::fragmentSource()
{
    return kFragment;
}

const StreamTable<PageCurl, PageCurl::Settings>& PageCurl::streamTable()
{
    using E = PageCurl;
    using S = Settings;
    using Row = StreamTable<E, S>::Row;
    // No default: the point starts at (0, 0). The page curls from its top-left corner towards the point: a point
    // to the left of or above that corner folds the page over to nothing but its shadow, and beyond 1e6 the
    // shader's lengths overflow.
    static const StreamTable<E, S> table(&E::mStreams,
        {
            Row("JX_Page_Curl-0001", "Point", PropertyValue::kSpatial2D).range(0, 1e6).loads(&S::point),
        });
    // The static table is built once and shared by all instances, whose streams it creates or
    // copies in the constructors.
    return table;
}

// The sampler name given to the base class must match the _MainTex uniform in kFragment. One
// program is enough, so its suffix is empty.
PageCurl::PageCurl(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "_MainTex", EffectCoords::InputUv)
{
    registerShader("", GLPassRunner::kPlainQuadVertex, kFragment);
    streamTable().create(*this);
}

PageCurl::PageCurl(const PageCurl& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

PageCurl::~PageCurl() = default;

// Scales the point from the authored layer size to the output size, so the curl sits at the same
// relative place at any resolution. With an authored size of 1000x500, an output of 500x250 and
// the point (200, 100), the result is (100, 50).
PageCurl::Uniforms PageCurl::uniformsFor(
    const Settings& settings, const Vec2i& size, const Vec2i& authoredSize, bool flipped)
{
    Uniforms u;
    u.viewport = size.toVec2();
    u.point = settings.point;
    // Guards the divisions: if either authored side is zero, the point is used unscaled on both
    // axes.
    if (authoredSize.x != 0 && authoredSize.y != 0) {
        u.point.x = u.viewport.x * settings.point.x / static_cast<float>(authoredSize.x);
        u.point.y = u.viewport.y * settings.point.y / static_cast<float>(authoredSize.y);
    }
    // The shader works with y down and uses this sign to choose the lookup: -1 turns y = 0.25 into
    // 0.75, while 1 leaves it alone. Zero would collapse every lookup onto a single row, so only
    // these two values are passed.
    u.flip = flipped ? 1.0f : -1.0f;
    return u;
}

bool PageCurl::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || !mParent) {
        return false;
    }
    // On a layer 1000 wide, the point (500, 0) gives a shader distance of 0.5 * 1.4 - 0.2 = 0.5,
    // putting the roll's axis in the middle. At (1000, 0) it is 1.2, and with a radius of 0.1 the
    // roll lies wholly past the right edge, leaving the page flat.
    const Uniforms u = uniformsFor(mValues, outputSize(), originalDataRatio(), input->flipped);
    // A point at (0, 0), where the stream starts, has no direction to normalize in the shader, and
    // an empty viewport would divide by zero there. Both cases draw nothing.
    if (!(u.point.x != 0.0f || u.point.y != 0.0f) || u.viewport.x <= 0.0f || u.viewport.y <= 0.0f) {
        return false;
    }
    GLPass pass = inputPass(drawKey(), input);
    // Captures the uniforms by value, so the callback does not refer to a local variable. The
    // names must match those declared in kFragment.
    pass.uniforms = [u](GLShader& shader) {
        shader.setUniform2f("point", u.point);
        shader.setUniform2f("viewport", u.viewport);
        shader.setUniform1f("flip", u.flip);
    };
    return drawPass(pass);
}

} // namespace Core
} // namespace NQVideoEngine
