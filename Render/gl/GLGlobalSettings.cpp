/*
 * Prepares and holds the GL state that drawing a template relies on. The constructor makes only
 * the managers and the settings copy; initDefaultGLSource creates GL objects later, behind checks
 * that let updateBeforeDraw and commit both call it repeatedly. updateBeforeDraw forces blending
 * and depth testing off, and the enable and disable methods then trust the two cached flags, so
 * switching either with direct GL calls leaves a flag stale. updateAfterDraw updates the texture
 * manager and unbinds the vertex array.
 */
#include "gl/GLGlobalSettings.h"

#include <vector>

#include "core/Base64.h"
#include "gl/Driver.h"
#include "gl/GLBase.h"
#include "gl/GLBuiltinImage.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTextureManager.h"

// Kept: the settings object owns the audio manager and the render settings made from a template configuration.
#include "audio/AudioTrackManager.h"
#include "runtime/RenderSettings.h"
#include "template/Config.h"

#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

namespace NQVideoEngine {
namespace Core {

float GLGlobalSettings::mMaxAnisotropy = 1.0f;

// The corners run top-left, bottom-left, bottom-right, top-right, the order a fan needs. v grows
// with y: (-1, -1) samples (0, 0) and (1, 1) samples (1, 1).
const float GLGlobalSettings::kQuadVertices[16] = {
    -1.0f,
    1.0f,
    0.0f,
    1.0f,
    -1.0f,
    -1.0f,
    0.0f,
    0.0f,
    1.0f,
    -1.0f,
    1.0f,
    0.0f,
    1.0f,
    1.0f,
    1.0f,
    1.0f,
};

// A null config gives default settings; a non-null one must have settings, because the result of
// getSettings is dereferenced.
GLGlobalSettings::GLGlobalSettings(Config* config)
    : mFrameBufferManager(std::make_shared<GLFrameBufferManager>())
    , mTextureManager(std::make_shared<GLTextureManager>())
    , mShaderManager(std::make_shared<GLShaderManager>())
    , mRenderSettings(std::make_shared<RenderSettings>(config ? *config->getSettings() : RenderSettings()))
    , mBuiltinImageTexture()
    , mEmptyTexture()
    , mQuadBuffer(0)
    , mVertexArray(0)
    , mBlendEnabled(false)
    , mDepthTestEnabled(false)
{
    mTextureManager->setBudget(mRenderSettings->textureBudget());
}

GLGlobalSettings::~GLGlobalSettings()
{
    DeleteTexture(mBuiltinImageTexture);
    DeleteTexture(mEmptyTexture);
    // Ids still at 0 were never generated, so without vertex array support glDeleteVertexArrays is
    // not called. The deletions need the GL context to be current.
    OpenGLSuite* gl = Driver::GL();
    if (mQuadBuffer != 0) {
        gl->glDeleteBuffers(1, &mQuadBuffer);
    }
    if (mVertexArray != 0) {
        gl->glDeleteVertexArrays(1, &mVertexArray);
    }
    mGLVersion.reset();
    mVertexArraySupported.reset();
    mFrameBufferManager.reset();
    mShaderManager.reset();
    mTextureManager.reset();
    mRenderSettings.reset();
    mAudioManager.reset();
}

float GLGlobalSettings::resolutionRatio() const
{
    return mRenderSettings ? mRenderSettings->resolutionRatio() : 1.0f;
}

bool GLGlobalSettings::mipmapEnabled() const
{
    return mRenderSettings && mRenderSettings->mipmapEnabled();
}

bool GLGlobalSettings::anisotropicEnabled() const
{
    return mRenderSettings && mRenderSettings->anisotropicEnabled();
}

void GLGlobalSettings::initDefaultGLSource()
{
    OpenGLSuite* gl = Driver::GL();
    if (!mGLVersion) {
        mGLVersion.reset(new int(GLBase::GetOpenGLVersion()));
    }
    if (!mVertexArraySupported) {
        const int version = *mGLVersion;
        // Versions 3 to 19 and those from 28 up count as supporting vertex arrays: 3 and 30 pass,
        // 2 and 20 do not.
        mVertexArraySupported.reset(new bool(version > 27 || (version >= 3 && version <= 19)));
    }
    if (*mVertexArraySupported && mVertexArray == 0) {
        gl->glGenVertexArrays(1, &mVertexArray);
    }
    if (mQuadBuffer == 0) {
        gl->glGenBuffers(1, &mQuadBuffer);
        gl->glBindBuffer(GL_ARRAY_BUFFER, mQuadBuffer);
        gl->glBufferData(GL_ARRAY_BUFFER, sizeof(kQuadVertices), kQuadVertices, GL_STATIC_DRAW);
    }
    if (mRenderSettings->anisotropicEnabled()) {
        // A context that doesn't know this enum raises a GL error and leaves the variable as it
        // was, so the value stays usable. It is static, so the result applies to every settings
        // object.
        gl->glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &mMaxAnisotropy);
    }
    if (mBuiltinImageTexture.id != 0) {
        // Four base64 characters decode to at most three bytes: 400 characters get a buffer of
        // 301.
        std::vector<char> jpeg(static_cast<size_t>(kGLBuiltinImageBase64Length) / 4 * 3 + 1);
        const int length = ::base64_decode(kGLBuiltinImageBase64, kGLBuiltinImageBase64Length, jpeg.data());
        if (length > 0
            && UpdateImageTexture(reinterpret_cast<unsigned char*>(jpeg.data()), static_cast<unsigned long>(length),
                mBuiltinImageTexture)) {
            gl->glBindTexture(GL_TEXTURE_2D, mBuiltinImageTexture.id);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gl->glBindTexture(GL_TEXTURE_2D, 0);
        }
    }
    if (mEmptyTexture.id == 0) {
        mEmptyTexture = CreateTexture(10, 10, true, nullptr);
        // Storage created without pixels has undefined content, so 10 * 10 * 4 = 400 zero bytes
        // are uploaded to make it transparent.
        const std::vector<unsigned char> zeros(10 * 10 * 4, 0);
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, mEmptyTexture.id);
        gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 10, 10, GL_RGBA, GL_UNSIGNED_BYTE, zeros.data());
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
    }
}

void GLGlobalSettings::updateBeforeDraw(const TimeUnit&)
{
    initDefaultGLSource();
    OpenGLSuite* gl = Driver::GL();
    if (*mVertexArraySupported) {
        gl->glBindVertexArray(mVertexArray);
    }
    // These calls skip the cached flags on purpose: other code may have changed the GL state since
    // the last frame, and enableBlend would trust a stale flag. Flags and GL agree again from
    // here.
    gl->glDisable(GL_BLEND);
    gl->glBlendEquation(GL_FUNC_ADD);
    gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl->glDisable(GL_DEPTH_TEST);
    mBlendEnabled = false;
    mDepthTestEnabled = false;
    mShaderManager->commit();
}

void GLGlobalSettings::updateAfterDraw(const TimeUnit&)
{
    mTextureManager->update(false);
    // The pointer is null until initDefaultGLSource has run, so this can be called before any
    // frame was prepared.
    if (mVertexArraySupported && *mVertexArraySupported) {
        Driver::GL()->glBindVertexArray(0);
    }
}

void GLGlobalSettings::commit()
{
    initDefaultGLSource();
    mShaderManager->commit();
}

void GLGlobalSettings::enableBlend()
{
    if (mBlendEnabled) {
        return;
    }
    OpenGLSuite* gl = Driver::GL();
    gl->glEnable(GL_BLEND);
    gl->glBlendEquation(GL_FUNC_ADD);
    gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    mBlendEnabled = true;
}

void GLGlobalSettings::disableBlend()
{
    if (mBlendEnabled) {
        Driver::GL()->glDisable(GL_BLEND);
        mBlendEnabled = false;
    }
}

void GLGlobalSettings::enableDepthTest()
{
    if (!mDepthTestEnabled) {
        Driver::GL()->glEnable(GL_DEPTH_TEST);
        mDepthTestEnabled = true;
    }
}

void GLGlobalSettings::disableDepthTest()
{
    if (mDepthTestEnabled) {
        OpenGLSuite* gl = Driver::GL();
        gl->glDisable(GL_DEPTH_TEST);
        // Restores the depth function too, so a comparison chosen while the test was on doesn't
        // carry over to the next user.
        gl->glDepthFunc(GL_LEQUAL);
        mDepthTestEnabled = false;
    }
}

std::shared_ptr<AudioTrackManager> GLGlobalSettings::audioManager()
{
    if (!mAudioManager && mRenderSettings->audioManagerEnabled()) {
        mAudioManager = std::make_shared<AudioTrackManager>();
    }
    return mAudioManager;
}

} // namespace Core
} // namespace NQVideoEngine
