#pragma once

#include <qopengl.h>

#include <memory>

#include "gl/GLTexture.h"

namespace NQVideoEngine {
namespace Audio {
class AudioTrackManager;
} // namespace Audio

namespace Core {

using Audio::AudioTrackManager;
class Config;
class GLFrameBufferManager;
class GLShaderManager;
class GLTextureManager;
class RenderSettings;
class TimeUnit;

// The GL-side state of one loaded template: its framebuffer, texture and shader managers, a copy of its
// render settings, the full-screen quad, a vertex array, a 10 x 10 transparent texture, the GL version and
// the cached blend and depth-test switches. GL objects come into being at the first updateBeforeDraw or
// commit. Render thread only.
class GLGlobalSettings {
public:
    // The anisotropy GLTexture::enableMipmap uses (1.0 until a template with anisotropic filtering draws).
    static float mMaxAnisotropy;

    // Four vertices of x, y, u, v: drawn as a triangle fan, position at byte 0, coordinates at byte 8.
    static const float kQuadVertices[16];

    explicit GLGlobalSettings(Config* config);
    ~GLGlobalSettings();
    GLGlobalSettings(const GLGlobalSettings&) = delete;
    GLGlobalSettings& operator=(const GLGlobalSettings&) = delete;

    // Creates the GL objects that are missing.
    void initDefaultGLSource();
    void updateBeforeDraw(const TimeUnit& time);
    void updateAfterDraw(const TimeUnit& time);
    // initDefaultGLSource, then builds every newly registered program.
    void commit();

    // Premultiplied "over"; each switch issues GL calls only when the cached state differs.
    void enableBlend();
    void disableBlend();
    void enableDepthTest();
    void disableDepthTest();

    // Created on first use unless the settings' audio flag is clear (then always empty).
    std::shared_ptr<AudioTrackManager> audioManager();

    std::shared_ptr<GLFrameBufferManager> frameBufferManager() const { return mFrameBufferManager; }
    std::shared_ptr<GLTextureManager> textureManager() const { return mTextureManager; }
    std::shared_ptr<GLShaderManager> shaderManager() const { return mShaderManager; }
    std::shared_ptr<RenderSettings> renderSettings() const { return mRenderSettings; }
    // The settings' resolution ratio; 1.0 without settings.
    float resolutionRatio() const;
    // The settings' mipmap and anisotropic filtering switches; off without settings.
    bool mipmapEnabled() const;
    bool anisotropicEnabled() const;

    const GLTexture& emptyTexture() const { return mEmptyTexture; }
    // Code that gives this record a texture id gets the built-in picture uploaded into it.
    GLTexture& builtinImageTexture() { return mBuiltinImageTexture; }
    GLuint quadBuffer() const { return mQuadBuffer; }
    GLuint vertexArray() const { return mVertexArray; }
    // Null before the first frame.
    const int* glVersion() const { return mGLVersion.get(); }
    const bool* vertexArraySupported() const { return mVertexArraySupported.get(); }
    bool blendEnabled() const { return mBlendEnabled; }
    bool depthTestEnabled() const { return mDepthTestEnabled; }

private:
    std::shared_ptr<AudioTrackManager> mAudioManager;
    std::shared_ptr<GLFrameBufferManager> mFrameBufferManager;
    std::shared_ptr<GLTextureManager> mTextureManager;
    std::shared_ptr<GLShaderManager> mShaderManager;
    std::shared_ptr<RenderSettings> mRenderSettings;
    GLTexture mBuiltinImageTexture;
    GLTexture mEmptyTexture;
    GLuint mQuadBuffer;
    GLuint mVertexArray;
    bool mBlendEnabled;
    bool mDepthTestEnabled;
    std::unique_ptr<bool> mVertexArraySupported;
    std::unique_ptr<int> mGLVersion;
};

} // namespace Core
} // namespace NQVideoEngine
