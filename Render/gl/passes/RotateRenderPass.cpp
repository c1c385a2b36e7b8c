/*
 * Draws a decoded frame turned by a multiple of 90 degrees, with optional HDR to BT.709 conversion
 * in the fragment shader. The rotation lives in the texture coordinates of a private vertex
 * buffer, not in a matrix. The constructors and setRotationType() set the rotation and the pass
 * size, prepareForFrame() builds the buffer when it is missing or out of date, and drawSelf()
 * draws it. So prepareForFrame() has to run between a change of rotation and the next draw.
 */
#include "gl/passes/RotateRenderPass.h"

#include "core/TimeUnit.h"
#include "core/Utils.h"
#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/AEBlendPass.h"
#include "gl/passes/FullScreenRenderPass.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

const char* const RotateRenderPass::kMatchName = "JX_Rotate_Pass";

const char* const RotateRenderPass::kFragmentShader = R"(varying vec2 textureCoords;
uniform sampler2D texture_j1x;
uniform int color_trc;
uniform int color_primaries;
vec3 bt2020_to_bt709(vec3 x)
{
    mat3 m = mat3(1.660491, -0.12455047, -0.01815076,
                  -0.58764114, 1.1328999, -0.1005789,
                  -0.07284986, -0.00834942, 1.11872966);
    return m * x;
}
float bt709_oetf_1(float x)
{
    const float alpha = 1.099;
    const float beta = 0.018;
    return x < beta ? 4.5 * x : alpha * pow(x, 0.45) - (alpha - 1.0);
}
vec3 bt709_oetf(vec3 x)
{
    return vec3(bt709_oetf_1(x.r), bt709_oetf_1(x.g), bt709_oetf_1(x.b));
}
float bt709_inverse_oetf_1(float x)
{
    return x < 0.0812 ? x / 4.5 : pow((x + 0.099) / 1.099, 1.0 / 0.45);
}
vec3 bt709_inverse_oetf(vec3 x)
{
    return vec3(bt709_inverse_oetf_1(x.r), bt709_inverse_oetf_1(x.g), bt709_inverse_oetf_1(x.b));
}
float hable(float x)
{
    const float A = 0.15;
    const float B = 0.50;
    const float C = 0.10;
    const float D = 0.20;
    const float E = 0.02;
    const float F = 0.30;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
float hlg_inverse_oetf_1(float x)
{
    const float a = 0.17883277;
    const float b = 0.28466892;
    const float c = 0.55991073;
    return x < 0.5 ? x * x / 3.0 : (exp((x - c) / a) + b) / 12.0;
}
vec3 hlg_inverse_oetf(vec3 x)
{
    return vec3(hlg_inverse_oetf_1(x.r), hlg_inverse_oetf_1(x.g), hlg_inverse_oetf_1(x.b));
}
vec3 tone_map(vec3 rgb, float peak)
{
    float m = max(max(rgb.r, rgb.g), rgb.b);
    if (m <= 0.0) {
        return vec3(0.0);
    }
    return rgb * (hable(m) / hable(peak)) / m;
}
vec3 hlg_tone_map(vec3 rgb)
{
    return tone_map(rgb * (1000.0 / 203.0), 1000.0 / 203.0);
}
float pq_eotf_1(float v)
{
    const float m1 = 0.1593017578125;
    const float m2 = 78.84375;
    const float c1 = 0.8359375;
    const float c2 = 18.8515625;
    const float c3 = 18.6875;
    float p = pow(max(v, 0.0), 1.0 / m2);
    return pow(max(p - c1, 0.0) / (c2 - c3 * p), 1.0 / m1);
}
vec3 pq_eotf(vec3 v)
{
    return vec3(pq_eotf_1(v.r), pq_eotf_1(v.g), pq_eotf_1(v.b));
}
vec3 pq_tone_map(vec3 rgb)
{
    return tone_map(rgb * (10000.0 / 203.0), 400.0 / 203.0);
}
void main()
{
    vec4 rgba = texture2D(texture_j1x, textureCoords);
    vec3 rgb = rgba.rgb;
    if (color_trc == 1) {
        rgb = hlg_tone_map(hlg_inverse_oetf(rgb));
    } else if (color_trc == 2) {
        rgb = pq_tone_map(pq_eotf(rgb));
    }
    if (color_primaries == 1) {
        rgb = bt709_oetf(clamp(bt2020_to_bt709(rgb), 0.0, 1.0));
    }
    gl_FragColor = vec4(rgb, rgba.a);
}
)";

namespace {

// Texture coordinates of the vertices (1, 1), (1, -1), (-1, 1), (-1, -1) per rotation.
const float kCoords[4][8] = {
    {1, 1, 1, 0, 0, 1, 0, 0},
    {0, 1, 1, 1, 0, 0, 1, 0},
    {0, 0, 0, 1, 1, 0, 1, 1},
    {1, 0, 0, 0, 1, 1, 0, 1},
};

} // namespace

RotateRenderPass::RotateRenderPass(
    RenderLayer* layer, int width, int height, RotationType rotation, int colorTrc, int colorPrimaries)
    : RenderPass(layer, kMatchName, 0, 0)
    , mRotation(rotation)
    , mColorTrc(colorTrc)
    , mColorPrimaries(colorPrimaries)
{
    // The size is that of the turned picture: a 1920 x 1080 frame with rotation 1 gives a 1080 x
    // 1920 pass.
    if (rotation == 1 || rotation == 3) {
        setSize(height, width);
    } else {
        setSize(width, height);
    }
    registerShader();
}

// The helper runs in the initialiser list, before the body reads width and height for the pass
// size. Both colour members keep their default of 0, so the shader leaves the colour alone.
RotateRenderPass::RotateRenderPass(RenderLayer* layer, int width, int height, int angle)
    : RenderPass(layer, kMatchName, 0, 0)
    , mRotation(Utils::CorrectSizeWithAngle(angle, width, height))
{
    setSize(width, height);
    registerShader();
}

RotateRenderPass::~RotateRenderPass()
{
    AEBlendPass::deleteBuffer(mVertexBuffer);
}

void RotateRenderPass::registerShader()
{
    PassDrawing::registerProgram(mParent, kMatchName, FullScreenRenderPass::kVertexShader, kFragmentShader,
        GLShaderTypeES2, GLShaderCachePriority2);
}

void RotateRenderPass::setRotationType(RotationType rotation)
{
    if (rotation == mRotation) {
        return;
    }
    auto odd = [](RotationType r) { return r == 1 || r == 3; };
    auto even = [](RotationType r) { return r == 0 || r == 2; };
    // Only a change between upright and sideways swaps the sides: 1 to 2 turns 1080 x 1920 into
    // 1920 x 1080, while 0 to 2 keeps the size. This has to be tested before mRotation takes the
    // new value.
    if ((odd(rotation) && even(mRotation)) || (even(rotation) && odd(mRotation))) {
        setSize(height(false), width(false));
    }
    mRotation = rotation;
    // The buffer still holds the old coordinates; the flag makes prepareForFrame() replace it, so
    // no GL call is needed here.
    mQuadChanged = true;
}

void RotateRenderPass::prepareForFrame(const TimeUnit&)
{
    if (mVertexBuffer != 0 && !mQuadChanged) {
        return;
    }
    mQuadChanged = false;
    OpenGLSuite* gl = Driver::GL();
    if (mVertexBuffer != 0) {
        gl->glDeleteBuffers(1, &mVertexBuffer);
    }
    // A rotation outside 0 to 3 falls back to the unrotated row.
    const float* uv = kCoords[(mRotation >= 1 && mRotation <= 3) ? mRotation : 0];
    const float positions[8] = {1, 1, 1, -1, -1, 1, -1, -1};
    float data[16];
    // Interleaves to (x, y, u, v), the layout drawQuad() reads. For rotation 1, vertex 1 becomes
    // (1, -1, 1, 1): the bottom right corner shows the texture corner that rotation 0 puts at the
    // top right.
    for (int i = 0; i < 4; ++i) {
        data[4 * i] = positions[2 * i];
        data[4 * i + 1] = positions[2 * i + 1];
        data[4 * i + 2] = uv[2 * i];
        data[4 * i + 3] = uv[2 * i + 1];
    }
    gl->glGenBuffers(1, &mVertexBuffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof(data), data, GL_STATIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool RotateRenderPass::drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit&)
{
    std::shared_ptr<GLFrameBufferManager> framebuffers = PassDrawing::frameBuffers(mParent);
    if (!texture || !framebuffers) {
        return false;
    }
    framebuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
    if (!mShader) {
        mShader = PassDrawing::registeredProgram(mParent, kMatchName);
        if (!mShader) {
            // The destination is already cleared at this point, so a missing program yields a
            // transparent picture and still counts as drawn.
            return true;
        }
    }
    mShader->useProgram();
    mShader->setUniform1f("flip", PassDrawing::flipValue(*texture));
    mShader->setUniformTexture("texture_j1x", GL_TEXTURE_2D, static_cast<int>(texture->id), 0);
    mShader->setUniform1i("color_trc", mColorTrc);
    mShader->setUniform1i("color_primaries", mColorPrimaries);
    // The vertices run right top, right bottom, left top, left bottom, which is strip order; a fan
    // would not cover the quad.
    PassDrawing::drawQuad(*mShader, mVertexBuffer, GL_TRIANGLE_STRIP);
    mShader->unuseProgram();
    OpenGLSuite* gl = Driver::GL();
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void RotateRenderPass::unprepare()
{
    // Dropping the pointer makes the next drawSelf() look the program up by name again.
    mShader.reset();
    AEBlendPass::deleteBuffer(mVertexBuffer);
    RenderPass::unprepare();
}

} // namespace Core
} // namespace NQVideoEngine
