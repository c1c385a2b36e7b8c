/*
 * Follows GLGlobalSettings through construction, the start and end of frames, and commit,
 * comparing its accessors with what GL itself reports. The GL objects are absent after
 * construction and present after the first updateBeforeDraw, and later frames keep their ids;
 * updateAfterDraw unbinds the vertex array and ages the texture pool. The blend and depth switches
 * keep a cached state, which the blend checks expose by changing GL directly. Maximum anisotropy
 * is a static member shared between instances, so the test that changes it puts it back.
 */
#include "gl/GLGlobalSettings.h"

#include <cstring>

#include "GLTestUtil.h"
#include "audio/AudioTrackManager.h"
#include "core/TimeUnit.h"
#include "gl/Driver.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTextureManager.h"
#include "runtime/RenderSettings.h"
#include "support/GLTestFixture.h"
#include "template/Config.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

TEST_F(GLTest, GLObjectsComeIntoBeingAtTheFirstFrameOnce)
{
    Config config;
    GLGlobalSettings settings(&config);
    EXPECT_EQ(settings.glVersion(), nullptr);
    EXPECT_EQ(settings.vertexArraySupported(), nullptr);
    EXPECT_EQ(settings.quadBuffer(), 0u);
    EXPECT_EQ(settings.vertexArray(), 0u);
    EXPECT_EQ(settings.emptyTexture().id, 0u);
    // The managers, unlike the GL objects, exist right after construction.
    ASSERT_TRUE(settings.frameBufferManager());
    ASSERT_TRUE(settings.textureManager());
    ASSERT_TRUE(settings.shaderManager());

    settings.updateBeforeDraw(TimeUnit());
    ASSERT_NE(settings.glVersion(), nullptr);
    EXPECT_GE(*settings.glVersion(), 28);
    ASSERT_NE(settings.vertexArraySupported(), nullptr);
    EXPECT_TRUE(*settings.vertexArraySupported());
    const GLuint quad = settings.quadBuffer(), vao = settings.vertexArray(), empty = settings.emptyTexture().id;
    EXPECT_NE(quad, 0u);
    EXPECT_NE(vao, 0u);
    EXPECT_NE(empty, 0u);
    GLint boundVao = 0;
    gl()->glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundVao);
    EXPECT_EQ(static_cast<GLuint>(boundVao), vao);

    // A second frame start and a commit must leave the ids as they are; new ids here would mean
    // that the objects are built again with the frames.
    settings.updateBeforeDraw(TimeUnit());
    settings.commit();
    EXPECT_EQ(settings.quadBuffer(), quad);
    EXPECT_EQ(settings.vertexArray(), vao);
    EXPECT_EQ(settings.emptyTexture().id, empty);

    // The quad: x, y, u, v of four corners.
    gl()->glBindBuffer(GL_ARRAY_BUFFER, quad);
    const void* mapped = gl()->glMapBufferRange(GL_ARRAY_BUFFER, 0, 64, GL_MAP_READ_BIT);
    ASSERT_NE(mapped, nullptr);
    // Corners in the order top left, bottom left, bottom right, top right; four corners of four
    // floats make the 64 bytes mapped above.
    const float want[16] = {-1, 1, 0, 1, -1, -1, 0, 0, 1, -1, 1, 0, 1, 1, 1, 1};
    EXPECT_EQ(memcmp(mapped, want, sizeof(want)), 0);
    gl()->glUnmapBuffer(GL_ARRAY_BUFFER);
    gl()->glBindBuffer(GL_ARRAY_BUFFER, 0);

    // The empty texture: 10 x 10 transparent black, nearest filtering.
    EXPECT_EQ(settings.emptyTexture().width, 10);
    // 10 x 10 pixels of 4 bytes are the 400 zeros.
    EXPECT_EQ(gltest::readTexture(empty, 10, 10), std::vector<unsigned char>(400, 0));
    EXPECT_EQ(gltest::textureParameter(empty, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(gltest::textureParameter(empty, GL_TEXTURE_MAG_FILTER), GL_NEAREST);

    settings.updateAfterDraw(TimeUnit());
    gl()->glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundVao);
    EXPECT_EQ(boundVao, 0);
}

TEST_F(GLTest, BlendAndDepthSwitchesIssueCallsOnlyOnAChange)
{
    GLGlobalSettings settings(nullptr);
    settings.updateBeforeDraw(TimeUnit());
    EXPECT_FALSE(gl()->glIsEnabled(GL_BLEND));
    settings.enableBlend();
    EXPECT_TRUE(gl()->glIsEnabled(GL_BLEND));
    GLint source = 0, destination = 0;
    gl()->glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    gl()->glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);

    // State changed behind the cache's back shows that the cached switch makes no call.
    gl()->glDisable(GL_BLEND);
    settings.enableBlend();
    EXPECT_FALSE(gl()->glIsEnabled(GL_BLEND));
    // The cache still says on, so this call takes effect and sets it to off. GL is then enabled
    // directly, and the second disableBlend finds the cache off already and leaves GL alone.
    settings.disableBlend();
    gl()->glEnable(GL_BLEND);
    settings.disableBlend();
    EXPECT_TRUE(gl()->glIsEnabled(GL_BLEND));

    settings.enableDepthTest();
    EXPECT_TRUE(gl()->glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(settings.depthTestEnabled());
    settings.disableDepthTest();
    EXPECT_FALSE(gl()->glIsEnabled(GL_DEPTH_TEST));
    GLint depthFunc = 0;
    gl()->glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    // The comparison function stays set after the depth test is switched off.
    EXPECT_EQ(depthFunc, GL_LEQUAL);

    // A new frame resets GL and the cache.
    settings.enableBlend();
    settings.enableDepthTest();
    // GL state and cached flags have to be reset together; a stale flag would make the next enable
    // call do nothing.
    settings.updateBeforeDraw(TimeUnit());
    EXPECT_FALSE(settings.blendEnabled());
    EXPECT_FALSE(settings.depthTestEnabled());
    EXPECT_FALSE(gl()->glIsEnabled(GL_BLEND));
    EXPECT_FALSE(gl()->glIsEnabled(GL_DEPTH_TEST));
    settings.updateAfterDraw(TimeUnit());
}

TEST_F(GLTest, SettingsAreACopyTakenAtConstruction)
{
    Config config;
    config.getSettings()->enableMipmap(true, false);
    config.getSettings()->setAudioManagerEnabled(false);
    GLGlobalSettings settings(&config);
    // Changed after construction, so the settings object must still show the earlier pair: mipmaps
    // on, anisotropy off.
    config.getSettings()->enableMipmap(false, true);
    EXPECT_TRUE(settings.renderSettings()->mipmapEnabled());
    EXPECT_FALSE(settings.renderSettings()->anisotropicEnabled());

    // Audio flag clear: never an audio manager.
    EXPECT_EQ(settings.audioManager(), nullptr);
    // Asked a second time, because a manager could otherwise still appear on a later call.
    EXPECT_EQ(settings.audioManager(), nullptr);

    GLGlobalSettings withAudio(nullptr);
    std::shared_ptr<AudioTrackManager> audio = withAudio.audioManager();
    ASSERT_TRUE(audio);
    EXPECT_EQ(withAudio.audioManager(), audio);
}

TEST_F(GLTest, AnisotropyIsReadOnlyWhenTheSettingsAskForIt)
{
    // Set to a known value first, as an earlier test in the process may have changed the static.
    GLGlobalSettings::mMaxAnisotropy = 1.0f;
    {
        GLGlobalSettings plain(nullptr);
        plain.commit();
        EXPECT_FLOAT_EQ(GLGlobalSettings::mMaxAnisotropy, 1.0f);
    }
    Config config;
    config.getSettings()->enableMipmap(true, true);
    GLGlobalSettings anisotropic(&config);
    anisotropic.commit();
    GLfloat max = 0;
    gl()->glGetFloatv(0x84FF, &max);
    EXPECT_FLOAT_EQ(GLGlobalSettings::mMaxAnisotropy, max);
    EXPECT_GT(max, 1.0f);
    GLGlobalSettings::mMaxAnisotropy = 1.0f;
}

TEST_F(GLTest, EndOfFrameAgesTheTexturePool)
{
    GLGlobalSettings settings(nullptr);
    settings.updateBeforeDraw(TimeUnit());
    // The returned pointer is dropped at the end of this statement, so the texture lies unused in
    // the pool from here on while its id is kept.
    GLuint id = settings.textureManager()->generateTexture(32, 32, ColorFormatRGBA)->id;
    for (int frame = 1; frame <= 16; ++frame) {
        settings.updateAfterDraw(TimeUnit());
        ASSERT_TRUE(gl()->glIsTexture(id)) << frame;
    }
    // Sixteen frame ends leave the texture alive; the seventeenth deletes it.
    settings.updateAfterDraw(TimeUnit());
    EXPECT_FALSE(gl()->glIsTexture(id));
}

TEST_F(GLTest, BuiltInPictureGoesIntoATextureGivenAnId)
{
    GLGlobalSettings settings(nullptr);
    settings.commit();
    EXPECT_EQ(settings.builtinImageTexture().id, 0u) << "the settings never give it one themselves";
    GLuint id = 0;
    gl()->glGenTextures(1, &id);
    settings.builtinImageTexture().id = id;
    settings.commit();
    const GLTexture& texture = settings.builtinImageTexture();
    EXPECT_EQ(texture.id, id);
    EXPECT_EQ(texture.width, 102);
    EXPECT_EQ(texture.height, 76);
    EXPECT_EQ(gltest::textureParameter(id, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    const std::vector<unsigned char> pixels = gltest::readTexture(id, 102, 76);
    EXPECT_EQ(pixels[3], 255);
    // Row 38, column 51 is the centre of 102 x 76; its red byte is at 38 * 102 * 4 + 51 * 4 =
    // 15708.
    EXPECT_GT(pixels[38 * 102 * 4 + 51 * 4], 200) << "a white disc in the middle";
}
