/*
 * Supplies the two GPU helpers of the camera blur: one paints a grey map from plain geometry, the
 * other turns an image into a smaller texture of row prefix sums. The map draw inverts the
 * placement of the shape, so the fragment shader can test each pixel in the shape's unrotated
 * space. The prefix sum takes one offset pass and then bounces between two textures, doubling the
 * summed run as it goes; its result is read through readTexture() after draw() has returned true.
 * Both own GL objects, so drawing and destruction need a current GL context.
 */
#include "effects/image/CameraBlurPasses.h"

#include <algorithm>
#include <cmath>

#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Positions are turned to y down and moved into shape space before any test. For the linear types
// t runs from 0 at linearPoint1 to 1 at linearPoint2: type 2 goes from black to white around 0.5,
// type 3 is black only in the middle third. With height 900, feather 90 and scale 1, q is 0.1 and
// type 2 ramps over t 0.4 to 0.6. Type 4 takes a signed distance, negative inside, so its edge is
// 0.5 grey. Nearly equal scales use the plain circle distance because ellipseDistance divides by
// a2 - b2.
const char* const kMapFragment
    = "varying vec2 uv;\n"
      "uniform vec2 texSize;\n"
      "uniform vec2 viewPort;\n"
      "uniform vec2 center;\n"
      "uniform vec2 scale;\n"
      "uniform float feather;\n"
      "uniform mat3 transform;\n"
      "uniform vec2 linearPoint1;\n"
      "uniform vec2 linearPoint2;\n"
      "uniform int mapType;\n"
      "float ellipseDistance(vec2 p, float a, float b)\n"
      "{\n"
      "    float x = abs(p.x);\n"
      "    float y = abs(p.y);\n"
      "    float x2 = x * x;\n"
      "    float y2 = y * y;\n"
      "    float a2 = a * a;\n"
      "    float b2 = b * b;\n"
      "    float bb = a2 + b2 - x2 - y2;\n"
      "    float cc = a2 * b2 - x2 * b2 - y2 * a2;\n"
      "    float t = 0.5 * (bb + sqrt(max(bb * bb - 4.0 * cc, 0.0)));\n"
      "    x2 = a2 * (a2 - t) / (a2 - b2);\n"
      "    t = sqrt(max(x2, 0.0)) * (1.0 - b2 / a2);\n"
      "    for (int i = 0; i < 4; ++i) {\n"
      "        float xt = x - t;\n"
      "        float F = t * t * y2 * b2 + xt * xt * (t * t * a2 - (a2 - b2) * (a2 - b2));\n"
      "        float D = 2.0 * (t * (y2 * b2 + xt * xt * a2) - t * t * xt * a2 + xt * (a2 - b2) * (a2 - b2));\n"
      "        // On the minor axis (x 0) the first guess is exact and the derivative 0.\n"
      "        if (D != 0.0) t = t - F / D;\n"
      "    }\n"
      "    float dx = sqrt(max(1.0 - t * t / (a2 - b2), 0.0)) * b;\n"
      "    return sqrt((x - t) * (x - t) + y2) - dx;\n"
      "}\n"
      "void main()\n"
      "{\n"
      "    vec2 texCoords = vec2(uv.x, 1.0 - uv.y) * texSize;\n"
      "    vec2 pos = (transform * vec3(texCoords, 1.0)).xy;\n"
      "    float f = feather;\n"
      "    float result = 1.0;\n"
      "    if (mapType == 2 || mapType == 3) {\n"
      "        vec2 r = linearPoint1 - linearPoint2;\n"
      "        float rl = length(r);\n"
      "        float t = dot(linearPoint1 - pos, r) / rl / rl;\n"
      "        float q = f / scale.y / rl;\n"
      "        if (mapType == 2) {\n"
      "            result = smoothstep(0.5 - q, 0.5 + q, t);\n"
      "        } else {\n"
      "            float c = 1.0;\n"
      "            c = mix(c, 0.0, smoothstep(1.0 / 3.0 - q, 1.0 / 3.0 + q, t));\n"
      "            c = mix(c, 1.0, smoothstep(2.0 / 3.0 - q, 2.0 / 3.0 + q, t));\n"
      "            result = c;\n"
      "        }\n"
      "    } else if (mapType == 4) {\n"
      "        vec2 p = pos - linearPoint1;\n"
      "        float r = linearPoint2.x;\n"
      "        float d = abs(scale.x - scale.y) <= 0.01 ? length(p) - r * scale.x\n"
      "                                                : ellipseDistance(p, r * scale.x, r * scale.y);\n"
      "        result = smoothstep(-f, f, -d) * sign(abs(scale.x * scale.y));\n"
      "    } else if (mapType == 5) {\n"
      "        float x = 1.0 - smoothstep(linearPoint2.x - f / scale.x, linearPoint2.x + f / scale.x,\n"
      "                                   abs(pos.x - linearPoint1.x));\n"
      "        float y = 1.0 - smoothstep(linearPoint2.y - f / scale.y, linearPoint2.y + f / scale.y,\n"
      "                                   abs(pos.y - linearPoint1.y));\n"
      "        result = x * y * sign(abs(scale.x * scale.y));\n"
      "    }\n"
      "    gl_FragColor = vec4(result, result, result, 1.0);\n"
      "}\n";

// Centring the values on zero keeps long sums small, since bright and dark texels cancel, which
// preserves float precision. Whoever averages a run must add 0.5 back after dividing by its
// length. Alpha is shifted as well.
const char* const kOffsetFragment = "varying vec2 uv;\n"
                                    "uniform sampler2D t0;\n"
                                    "void main()\n"
                                    "{\n"
                                    "    gl_FragColor = texture2D(t0, uv) - vec4(0.5);\n"
                                    "}\n";

// Level k adds the partial sum found 2^k texels to the left, so after it a texel holds the sum of
// up to 2^(k + 1) texels ending at itself. In a row 1, 2, 3, 4 level 0 gives 1, 3, 5, 7 and level
// 1 gives 1, 3, 6, 10. The x test stops reads past the left edge, where clamping would add the
// first texel again. A pass with level equal to maxLevel only copies.
const char* const kScanFragment = "uniform sampler2D t0;\n"
                                  "uniform vec2 viewSize;\n"
                                  "uniform int level;\n"
                                  "uniform int maxLevel;\n"
                                  "void main()\n"
                                  "{\n"
                                  "    vec2 fc = gl_FragCoord.xy;\n"
                                  "    vec4 d = texture2D(t0, fc / viewSize);\n"
                                  "    if (level < maxLevel) {\n"
                                  "        float x = fc.x - exp2(float(level));\n"
                                  "        if (x >= 0.0) d += texture2D(t0, vec2(x, fc.y) / viewSize);\n"
                                  "    }\n"
                                  "    gl_FragColor = d;\n"
                                  "}\n";

std::unique_ptr<GLShader> newProgram(const char* fragment)
{
    return GLPassRunner::NewProgram(GLPassRunner::QuadProgram(fragment));
}

} // namespace

// ---- CameraBlurMapRender

CameraBlurMapRender::CameraBlurMapRender(RenderLayer* layer)
    : mLayer(layer)
{
}

// Defined here because the header only forward declares GLShader, and unique_ptr needs the
// complete type to destroy it.
CameraBlurMapRender::~CameraBlurMapRender() = default;

void CameraBlurMapRender::mapTransform(const CameraBlurMapSettings& s, const Vec2T<float>& size, int type,
                                       float out[6])
{
    if (type == kCustomLayer) {
        const float identity[6] = {1, 0, 0, 0, 1, 0};
        std::copy(identity, identity + 6, out);
        return;
    }
    // The rotation is in degrees.
    const float theta = s.rotation * 0.01745329238474369f;
    // A circle leaves the scale out of the matrix because the shader applies it to the radii
    // instead, which keeps the distance and the feather in pixels.
    const float sx = type == kCircle ? 1.0f : s.scale.x;
    const float sy = type == kCircle ? 1.0f : s.scale.y;
    const double a = sx * std::cos(theta), b = -sy * std::sin(theta);
    const double d = sx * std::sin(theta), e = sy * std::cos(theta);
    // The translation puts the middle of the frame on the centre. With size 100 x 100, centre (50,
    // 50), scale 2 and no rotation, tx and ty are -50 and the inverse is x / 2 + 25, so pixel 100
    // maps to 75 and pixel 50 stays.
    const double tx = s.center.x - size.x / 2.0 * a - size.y / 2.0 * b;
    const double ty = s.center.y - size.x / 2.0 * d - size.y / 2.0 * e;
    const double det = a * e - b * d;
    // The determinant equals sx * sy, so a scale near zero in either axis would divide by almost
    // nothing. With k at 0 the linear terms vanish and every pixel maps to one point.
    const double k = std::fabs(det) >= 1e-6 ? 1.0 / det : 0.0;
    out[0] = static_cast<float>(k * e);
    out[1] = static_cast<float>(-k * b);
    out[2] = static_cast<float>((std::fabs(det) >= 1e-6 ? k : 1.0) * (b * ty - e * tx));
    out[3] = static_cast<float>(-k * d);
    out[4] = static_cast<float>(k * a);
    out[5] = static_cast<float>((std::fabs(det) >= 1e-6 ? k : 1.0) * (d * tx - a * ty));
}

bool CameraBlurMapRender::draw(const Vec2T<float>& size, int type)
{
    if (type < kLinear2 || type > kSquare)
        return false;
    // Built on the first draw that needs it and kept for later ones.
    if (!mShader)
        mShader = newProgram(kMapFragment);
    mType = type;
    float m[6];
    mapTransform(settings, size, type, m);
    const CameraBlurMapSettings s = settings;
    GLPass pass;
    pass.shader = mShader.get();
    // The feather never drops below 0.5 because smoothstep is undefined when its two edges
    // coincide, as they would at 0.
    pass.values = {
        GLPassValue::Float("viewPort", size.x, size.y),
        GLPassValue::Float("texSize", size.x, size.y),
        GLPassValue::Float("feather", std::max(s.feather, 0.5f)),
        GLPassValue::Float("scale", s.scale.x, s.scale.y),
        GLPassValue::Float("center", s.center.x, s.center.y),
        GLPassValue::Int("mapType", type),
    };
    // The split axis runs from the top middle to the bottom middle of the unrotated frame, so t in
    // the shader is simply y / height.
    if (type <= kLinear3) {
        pass.values.push_back(GLPassValue::Float("linearPoint1", size.x / 2, 0));
        pass.values.push_back(GLPassValue::Float("linearPoint2", size.x / 2, size.y));
    } else {
        // A third of the longer side, used as the circle's radius or the rectangle's half width
        // and half height: 1920 x 1080 gives 640, a square 1280 wide at scale 1.
        const float third = std::max(size.x, size.y) / 1.5f * 0.5f;
        pass.values.push_back(GLPassValue::Float("linearPoint1", size.x / 2, size.y / 2));
        pass.values.push_back(GLPassValue::Float("linearPoint2", third, third));
    }
    // Column-major: columns (a, d, 0), (b, e, 0), (tx, ty, 1).
    float columns[9] = {m[0], m[3], 0, m[1], m[4], 0, m[2], m[5], 1};
    // The array is captured by value because the callback runs inside the runner, and mutable lets
    // it hand out a non-const pointer to its copy.
    pass.uniforms = [columns](GLShader& shader) mutable { shader.setUniformMatrix3f("transform", columns, 1); };
    return mRunner.draw(mLayer, pass);
}

// ---- CameraBlurJumpFoldBlur

CameraBlurJumpFoldBlur::CameraBlurJumpFoldBlur(RenderLayer* layer)
    : mOffsetShader(newProgram(kOffsetFragment))
    , mScanShader(newProgram(kScanFragment))
    , mLayer(layer)
{
}

CameraBlurJumpFoldBlur::~CameraBlurJumpFoldBlur()
{
    deleteTextures();
}

void CameraBlurJumpFoldBlur::deleteTextures()
{
    // The GL texture goes before the pointer is dropped, so a pointer obtained earlier from
    // readTexture() no longer refers to a live texture.
    for (std::shared_ptr<GLTexture>& t : mTextures) {
        if (t)
            DeleteTexture(*t);
        t.reset();
    }
}

int CameraBlurJumpFoldBlur::CalculateJFAIteration(int a, int b)
{
    // A length of 1920 at step 3 gives 640 texels and 10 levels, as 512 is too short and 1024 is
    // enough. A divisor below 1 counts as 1.
    const int n = static_cast<int>(std::ceil(static_cast<float>(a) / static_cast<float>(std::max(b, 1))));
    // No cap: a row of n texels needs 2^L >= n, or its right-hand part would get partial sums.
    int levels = 1;
    // The bound of 30 keeps the shift within a signed int.
    while (levels < 30 && (1 << levels) < n)
        ++levels;
    return levels;
}

bool CameraBlurJumpFoldBlur::draw(const std::shared_ptr<GLTexture>& input, const Vec2T<float>& size,
                                  int maxDimension, int quality)
{
    std::shared_ptr<GLGlobalSettings> settings = mLayer ? mLayer->glGlobalSettings() : nullptr;
    if (!input || !settings)
        return false;
    mStep = quality <= 0 ? 1 : static_cast<int>(std::min(4.0f, static_cast<float>(quality)));
    // Only rows are summed, so maxDimension must be at least the output width for the last texels
    // to get complete sums.
    mLevels = CalculateJFAIteration(maxDimension, mStep);
    // Rounding up keeps a partly covered texel at the end: 1000 pixels at step 3 need 334.
    const Vec2i mapSize(static_cast<int>(std::ceil(size.x / mStep)), static_cast<int>(std::ceil(size.y / mStep)));
    if (mapSize.x <= 0 || mapSize.y <= 0)
        return false;
    // Both textures are kept from frame to frame while the map size stays the same.
    if (mapSize != mMapSize || !mTextures[0]) {
        deleteTextures();
        const int* version = settings->glVersion();
        const bool floats = version == nullptr || *version > 2;
        for (std::shared_ptr<GLTexture>& t : mTextures) {
            t = std::make_shared<GLTexture>(floats ? CreateTextureFloat32(mapSize.x, mapSize.y, true, nullptr)
                                                   : CreateTexture(mapSize.x, mapSize.y, true, nullptr));
        }
        mMapSize = mapSize;
    }
    const Vec2T<float> view(static_cast<float>(mapSize.x), static_cast<float>(mapSize.y));
    GLPass offset;
    offset.shader = mOffsetShader.get();
    offset.inputs = {GLPassInput("t0", input, 0)};
    offset.output = mTextures[mWriteIndex];
    offset.values = {GLPassValue::Float("viewSize", view.x, view.y),
                     GLPassValue::Float("jfstep", static_cast<float>(mStep))};
    if (!mRunner.draw(mLayer, offset))
        return false;
    mScanPasses = 0;
    // The loop flips the index first, so each scan reads what the pass before it wrote and never
    // its own target. It runs mLevels + 1 scans, levels 0 to mLevels, the last being the plain
    // copy. The flip before the break leaves the finished map at 1 - mWriteIndex, where
    // readTexture() looks. The next draw may start from either index, because its offset pass
    // overwrites the target.
    for (int i = -1;; ++i) {
        mWriteIndex = 1 - mWriteIndex;
        if (i >= mLevels)
            break;
        GLPass scan;
        scan.shader = mScanShader.get();
        scan.inputs = {GLPassInput("t0", mTextures[1 - mWriteIndex], 0, GL_NEAREST)};
        scan.output = mTextures[mWriteIndex];
        scan.values = {GLPassValue::Int("level", i + 1), GLPassValue::Int("maxLevel", mLevels),
                       GLPassValue::Float("viewSize", view.x, view.y)};
        if (!mRunner.draw(mLayer, scan))
            return false;
        ++mScanPasses;
    }
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
