/*
 * Draws one textured quad, placed by an affine transform and an orthographic projection, and
 * blends it either in the fragment shader against a previous texture or with GL blending over the
 * current destination. The setters just store state; prepareForFrame turns it into a vertex buffer
 * and a mirror transform, and drawSelf picks a shader variant by key, uploads the uniforms and
 * draws. unprepare drops the GL objects in use, which the next frame makes again. The static
 * helpers take their state as arguments so that a second blend pass can share them.
 */
#include "gl/passes/AEBlendPass.h"

#include "core/TimeUnit.h"
#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

const char* const AEBlendPass::kMatchName = "JX_Blend_Pass";

namespace {

// The corners run top right, bottom right, top left, bottom left, the order a strip needs. The v
// coordinate is 1 - y, so the top edge (y = 0) reads v = 1.
const float kQuad[16] = {1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0};

// The opacity multiplies all four channels, because colours are premultiplied here. Without a
// previous texture the mode has no effect on the source. Normal mode leaves out the blend
// definitions, as its formula calls no blend function.
std::string fragmentSource(bool usePrevious, BlendMode mode)
{
    std::string s = "uniform float alpha;\n"
                    "uniform sampler2D texture_j1x;\n"
                    "varying vec2 textureCoords;\n";
    if (usePrevious) {
        s += "varying vec4 location;\n"
             "uniform lowp float flip_previous;\n"
             "uniform sampler2D previousTexture;\n";
        if (mode != BlendNormal) {
            s += BlendModes::GetBlendDefineStr(mode);
        }
    }
    s += "void main()\n"
         "{\n"
         "    vec4 sourceColor = texture2D(texture_j1x, textureCoords) * alpha;\n";
    if (!usePrevious) {
        return s + "    gl_FragColor = sourceColor;\n}\n";
    }
    // Turns the clip position into 0..1 screen coordinates, so the previous picture is read at the
    // pixel being drawn, wherever the quad lies: clip x = -1 gives 0 and x = 1 gives 1.
    s += "    vec2 screen = location.xy / location.w / 2.0 + 0.5;\n"
         "    screen = vec2(screen.x, screen.y * sign(flip_previous) + step(flip_previous, 0.0));\n"
         "    vec4 previousColor = texture2D(previousTexture, screen);\n";
    if (mode == BlendNormal) {
        return s + "    gl_FragColor = sourceColor + (1.0 - sourceColor.a) * previousColor;\n}\n";
    }
    // Where one picture is transparent the other shows unchanged; the blend function, which takes
    // un-premultiplied colours, counts where both cover. With source alpha 0.5 over an opaque
    // previous pixel, a is 1 and rgb is half the previous colour plus half the blended one.
    return s
        + "    float a = sourceColor.a + previousColor.a * (1.0 - sourceColor.a);\n"
          "    vec3 rgb = (1.0 - sourceColor.a) * previousColor.rgb + (1.0 - previousColor.a) * sourceColor.rgb"
          " + sourceColor.a * previousColor.a * "
        + BlendModes::GetBlendName(mode)
        + "(JX_DivideAlpha_4(previousColor).rgb, JX_DivideAlpha_4(sourceColor).rgb);\n"
          "    gl_FragColor = vec4(rgb, a);\n"
          "}\n";
}

} // namespace

AEBlendPass::AEBlendPass(RenderLayer* layer)
    : RenderPass(layer, kMatchName, 0, 0)
    , mProjection(orthographic(2, 2))
{
    // Registers the two normal-mode variants ahead of drawing; other modes are built when drawSelf
    // first needs them. The returned pointer is empty in both calls.
    buildShader(true, BlendNormal, true);
    buildShader(false, BlendNormal, true);
}

// The vertex buffer, shader and own variants are not copied. The copy makes its own, since two
// destructors would otherwise delete the same buffer name.
AEBlendPass::AEBlendPass(const AEBlendPass& other)
    : RenderPass(other.mParent, kMatchName, 0, 0)
    , mPreviousTexture(other.mPreviousTexture)
    , mBlendMode(other.mBlendMode)
    , mVerticalFlip(other.mVerticalFlip)
    , mHorizontalFlip(other.mHorizontalFlip)
    , mFlipChanged(other.mFlipChanged)
    , mFlipTransform(other.mFlipTransform)
    , mAlpha(other.mAlpha)
    , mTransform(other.mTransform)
    , mProjection(orthographic(other.mViewWidth, other.mViewHeight))
    , mSourceWidth(other.mSourceWidth)
    , mSourceHeight(other.mSourceHeight)
    , mViewWidth(other.mViewWidth)
    , mViewHeight(other.mViewHeight)
{
}

AEBlendPass::~AEBlendPass()
{
    deleteBuffer(mVertexBuffer);
}

Mat4T<float> AEBlendPass::orthographic(int width, int height)
{
    Mat4T<float> m;
    if (width == 0 && height == 0) {
        return m;
    }
    for (float& v : m.m) {
        v = 0;
    }
    // Maps centred view pixels to -1..1: in a view 200 wide, x = 100 gives 100 * 2 / 200 = 1. The
    // elements are in column order, so 14 is the z offset; the quad's z of 0 lands at -99/101,
    // inside the clip range.
    m.m[0] = 2.0f / static_cast<float>(width);
    m.m[5] = 2.0f / static_cast<float>(height);
    m.m[10] = -2.0f / 101.0f;
    m.m[14] = -99.0f / 101.0f;
    m.m[15] = 1;
    return m;
}

// The match name keeps the two blend passes' programs apart in a shared manager. With a previous
// texture and a mode whose number is 3, the key is JX_Blend_Pass_1_3.
std::string AEBlendPass::variantKey(const std::string& matchName, bool usePrevious, BlendMode mode)
{
    return matchName + "_" + (usePrevious ? "1" : "0") + "_" + std::to_string(static_cast<int>(mode));
}

std::string AEBlendPass::vertexSource(bool usePrevious)
{
    std::string s = "attribute vec2 position;\n"
                    "attribute vec2 inCoords;\n"
                    "uniform float affine[6];\n"
                    "uniform mat4 projection;\n"
                    "uniform vec2 size;\n"
                    "uniform vec2 viewPort;\n"
                    "uniform lowp float flip_source;\n"
                    "varying vec2 textureCoords;\n";
    if (usePrevious) {
        s += "varying vec4 location;\n";
    }
    // The affine works in view pixels with y down; main then moves the origin to the view's centre
    // and turns y up. In a 200 x 100 view, pixel (0, 0) becomes (-100, 50), which the orthographic
    // projection takes to (-1, 1).
    s += "vec2 transform(float a[6], vec2 p)\n"
         "{\n"
         "    return vec2(a[0] * p.x + a[2] * p.y + a[4], a[1] * p.x + a[3] * p.y + a[5]);\n"
         "}\n"
         "void main()\n"
         "{\n"
         "    vec2 pos = transform(affine, position * size);\n"
         "    vec4 vertex = projection * vec4(pos.x - viewPort.x * 0.5, viewPort.y * 0.5 - pos.y, 0.0, 1.0);\n"
         "    gl_Position = vertex;\n";
    if (usePrevious) {
        s += "    location = vertex;\n";
    }
    // A positive flip_source keeps v. A negative one gives 1 - v, since sign is -1 and step is 1.
    s += "    textureCoords = vec2(inCoords.x, inCoords.y * sign(flip_source) + step(flip_source, 0.0));\n"
         "}\n";
    return s;
}

GLuint AEBlendPass::createQuadBuffer()
{
    OpenGLSuite* gl = Driver::GL();
    GLuint buffer = 0;
    gl->glGenBuffers(1, &buffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    return buffer;
}

void AEBlendPass::setViewSize(int width, int height)
{
    // An unchanged size keeps a projection given through setProjection; a new size replaces it.
    if (width == mViewWidth && height == mViewHeight) {
        return;
    }
    mViewWidth = width;
    mViewHeight = height;
    mProjection = orthographic(width, height);
}

void AEBlendPass::setSourceTextureSize(int width, int height)
{
    mSourceWidth = width;
    mSourceHeight = height;
}

void AEBlendPass::setFlip(bool horizontal, bool vertical)
{
    if (horizontal == mHorizontalFlip && vertical == mVerticalFlip) {
        return;
    }
    mHorizontalFlip = horizontal;
    mVerticalFlip = vertical;
    mFlipChanged = true;
}

// Registering leaves own untouched. Otherwise the shader is kept in own under its key, so asking
// again for the same variant returns the same object instead of making a new one.
std::shared_ptr<GLShader> AEBlendPass::buildVariant(RenderLayer* layer, OwnVariants& own, const std::string& matchName,
    bool usePrevious, BlendMode mode, bool registerOnly, const std::string& fragment)
{
    const std::string key = variantKey(matchName, usePrevious, mode);
    if (registerOnly) {
        PassDrawing::registerProgram(
            layer, key, vertexSource(usePrevious), fragment, GLShaderTypeES2, GLShaderCachePriority2);
        return nullptr;
    }
    auto found = own.find(key);
    if (found != own.end()) {
        return found->second;
    }
    auto shader = std::make_shared<GLShader>(vertexSource(usePrevious), fragment, GLShaderTypeES2);
    // These slots follow the vertex layout of the quad buffer: position first, then texture
    // coordinates.
    shader->addAttributeBinding("position", 0);
    shader->addAttributeBinding("inCoords", 1);
    own[key] = shader;
    return shader;
}

void AEBlendPass::deleteBuffer(GLuint& buffer)
{
    if (buffer != 0) {
        Driver::GL()->glDeleteBuffers(1, &buffer);
        buffer = 0;
    }
}

std::shared_ptr<GLShader> AEBlendPass::buildShader(bool usePrevious, BlendMode mode, bool registerOnly)
{
    return buildVariant(
        mParent, mOwnShaders, kMatchName, usePrevious, mode, registerOnly, fragmentSource(usePrevious, mode));
}

void AEBlendPass::prepareForFrame(const TimeUnit& time)
{
    // The name is 0 on the first frame and after unprepare, so the buffer is made once and then
    // reused.
    if (mVertexBuffer == 0) {
        mVertexBuffer = createQuadBuffer();
    }
    if (mFlipChanged) {
        mFlipChanged = false;
        const float sx = mHorizontalFlip ? -1.0f : 1.0f;
        const float sy = mVerticalFlip ? -1.0f : 1.0f;
        const float halfWidth = static_cast<float>(mViewWidth / 2.0);
        const float halfHeight = static_cast<float>(mViewHeight / 2.0);
        // Scales by -1 about the view's centre and shifts back. In a view 200 wide, a horizontal
        // flip gives x' = -x + 200, so x = 30 moves to 170; without a flip the offset is 0.
        mFlipTransform = AffineT<float>(sx, 0, halfWidth - sx * halfWidth, 0, sy, halfHeight - sy * halfHeight);
    }
    RenderPass::prepareForFrame(time);
}

bool AEBlendPass::clearDestination(RenderLayer* layer)
{
    std::shared_ptr<GLFrameBufferManager> framebuffers = PassDrawing::frameBuffers(layer);
    if (!framebuffers) {
        return false;
    }
    framebuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
    return true;
}

// The caller must have put the program in use. A previous texture may be passed just with the
// variant that declares its uniforms.
void AEBlendPass::drawBlended(const DrawParams& p)
{
    GLShader& shader = *p.shader;
    const AffineT<float>& m = *p.affine;
    // Reorders the matrix by columns, as the vertex shader indexes it: x' = a[0] * x + a[2] * y +
    // a[4]. A plain move by (10, 20) is sent as 1, 0, 0, 1, 10, 20.
    const float affine[6] = {m.a, m.c, m.b, m.d, m.tx, m.ty};
    shader.setUniform1fv("affine", affine, 6);
    shader.setUniformMatrix4f("projection", *p.projection);
    shader.setUniform2f("size", static_cast<float>(p.sourceWidth), static_cast<float>(p.sourceHeight));
    shader.setUniform1f("alpha", p.alpha);
    shader.setUniform2f("viewPort", static_cast<float>(p.viewWidth), static_cast<float>(p.viewHeight));
    shader.setUniform1f("flip_source", PassDrawing::flipValue(*p.texture));
    shader.setUniformTexture("texture_j1x", GL_TEXTURE_2D, static_cast<int>(p.texture->id), 0);
    if (p.previous) {
        shader.setUniform1f("flip_previous", PassDrawing::flipValue(*p.previous));
        shader.setUniformTexture("previousTexture", GL_TEXTURE_2D, static_cast<int>(p.previous->id), 1);
    }
    PassDrawing::drawQuad(shader, p.buffer, GL_TRIANGLE_STRIP);
    shader.unuseProgram();
    OpenGLSuite* gl = Driver::GL();
    // Leaves unit 0 active with no 2-D texture bound to it.
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

bool AEBlendPass::drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit&)
{
    if (!texture) {
        return false;
    }
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mParent);
    // Drawing in place needs all three conditions. With another blend mode the pass falls back to
    // the cleared destination, since the GL blend set below can express just the normal mode.
    const bool inPlace = mBlendInPlace && mBlendMode == BlendNormal && settings;
    if (inPlace) {
        std::shared_ptr<GLFrameBufferManager> framebuffers = settings->frameBufferManager();
        if (!framebuffers) {
            return false;
        }
        // Binds the destination without clearing it, as its contents are the backdrop.
        framebuffers->useCurrentDestination(false, ColorT<float>(0, 0, 0, 0));
    } else if (!clearDestination(mParent)) {
        return false;
    }
    // In place, GL does the blending, so the shader variant without a previous texture is used
    // even when one is set.
    const bool usePrevious = mPreviousTexture != nullptr && !inPlace;
    selectShader(mParent, variantKey(kMatchName, usePrevious, mBlendMode), mShader, mShaderKey,
        [&] { return buildShader(usePrevious, mBlendMode, false); });
    mShader->useProgram();
    const AffineT<float> affine = mFlipTransform * mTransform;
    OpenGLSuite* gl = Driver::GL();
    if (inPlace) {
        gl->glEnable(GL_BLEND);
        gl->glBlendEquation(GL_FUNC_ADD);
        // The same premultiplied formula as the shader's normal mode: a source alpha of 0.25 adds
        // the source colour as it is and keeps 0.75 of the destination.
        gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    drawBlended({mShader.get(), mVertexBuffer, &affine, &mProjection, mSourceWidth, mSourceHeight, mViewWidth,
        mViewHeight, mAlpha, texture.get(), usePrevious ? mPreviousTexture.get() : nullptr});
    // The settings' cached switch says what the blend state was before.
    if (inPlace && !settings->blendEnabled()) {
        // Reached when blending was off before this draw, so later draws find it off again.
        gl->glDisable(GL_BLEND);
    }
    return true;
}

// The previous texture goes too, so it has to be set again before the next blend; without it the
// quad is drawn alone. Variants in mOwnShaders stay and are reused by the next selection.
void AEBlendPass::unprepare()
{
    mShader.reset();
    mShaderKey.clear();
    deleteBuffer(mVertexBuffer);
    mPreviousTexture.reset();
}

} // namespace Core
} // namespace NQVideoEngine
