#pragma once

#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QProcess>
#include <QStringList>

#include "support/LogCapture.h"
#include "support/Watchdog.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace gltest {

// Runs a command-line tool with an argument list (no shell); true when it exits with status 0.
inline bool runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(nqtest::waitLimitMilliseconds())) {
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Test processes run in parallel: the files one writes carry its process id.
inline std::string workPath(const std::string& name)
{
    return std::string(NQ_TEST_WORK_DIR) + "/" + std::to_string(getpid()) + "-" + name;
}

inline std::vector<unsigned char> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// RGBA8 pixels of a colour texture (bottom row first), read through a temporary framebuffer object.
inline std::vector<unsigned char> readTexture(GLuint texture, int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    QOpenGLExtraFunctions* f = QOpenGLContext::currentContext()->extraFunctions();
    GLint previous = 0;
    f->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    f->glGenFramebuffers(1, &fbo);
    f->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    f->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    f->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    f->glDeleteFramebuffers(1, &fbo);
    return pixels;
}

// A GL texture parameter of a texture.
inline GLint textureParameter(GLuint texture, GLenum name)
{
    QOpenGLExtraFunctions* f = QOpenGLContext::currentContext()->extraFunctions();
    GLint value = 0;
    f->glBindTexture(GL_TEXTURE_2D, texture);
    f->glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

} // namespace gltest
