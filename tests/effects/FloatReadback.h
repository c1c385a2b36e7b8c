/*
 * Reads a texture back through a temporary framebuffer and then binds the caller's framebuffer
 * again; a GL context must be current.
 */
#pragma once

#include <vector>

#include "gl/GLTexture.h"
#include "support/GLTestFixture.h"

namespace effecttest {

// The texture's RGBA values as floats (rows bottom first), for fields outside 0..1.
inline std::vector<float> readFloats(const NQVideoEngine::Core::GLTexture& texture)
{
    QOpenGLExtraFunctions* gl = nqtest::GLEnvironment::gl();
    GLint previous = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    gl->glGenFramebuffers(1, &fbo);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.id, 0);
    // Four floats per texel; the cast comes first, so the product is not computed in int.
    std::vector<float> values(static_cast<size_t>(texture.width) * texture.height * 4, 0.0f);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl->glReadPixels(0, 0, texture.width, texture.height, GL_RGBA, GL_FLOAT, values.data());
    gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    gl->glDeleteFramebuffers(1, &fbo);
    return values;
}

} // namespace effecttest
