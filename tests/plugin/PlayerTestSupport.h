// Helpers of the player tests: a GL-capable application on the test display, and a plain wait.
#pragma once

#include <cstdlib>
#include <functional>

#include <QColor>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "View/TemplateSDK/PlayerSurface.h"
#include "support/UiTestKit.h"

namespace PluginTest {

// Fails the test unless a GL context of the players' format can be made current on the display (an application
// exists).
inline void ExpectPlayerGLContext()
{
    QOpenGLContext context;
    context.setFormat(NQVideoEngine::Fennick::PlayerSurfaceFormat());
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    ASSERT_TRUE(context.create() && context.makeCurrent(&surface))
        << "the players need an OpenGL 3.3 context on the display";
    context.doneCurrent();
}

// Runs body in a child with an application on the X display; without one, or without a GL context of the
// players' format on it, the test fails.
inline void RunWithDisplay(const std::function<void(const QString& folder)>& body)
{
    ASSERT_TRUE(std::getenv("DISPLAY") && *std::getenv("DISPLAY")) << "the players need an X display";
    RunInChild([&](const QString& folder) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        MakeApplication();
        ASSERT_NO_FATAL_FAILURE(ExpectPlayerGLContext());
        body(folder);
    });
}

// A framebuffer over a player's output texture that test sources fill with one colour a frame; every call with
// the render GL context current, holding the render thread's GL lock as the engine's calls do.
class ColourTarget : protected QOpenGLFunctions {
public:
    void create(unsigned int texture)
    {
        const NQVideoEngine::Core::GLCallGuard gl;
        initializeOpenGLFunctions();
        glGenFramebuffers(1, &mFramebuffer);
        attach(texture);
    }
    void attach(unsigned int texture)
    {
        const NQVideoEngine::Core::GLCallGuard gl;
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void fill(const QColor& colour, int width, int height)
    {
        const NQVideoEngine::Core::GLCallGuard gl;
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glViewport(0, 0, width, height);
        glClearColor(colour.redF(), colour.greenF(), colour.blueF(), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void destroy()
    {
        const NQVideoEngine::Core::GLCallGuard gl;
        glDeleteFramebuffers(1, &mFramebuffer);
        mFramebuffer = 0;
    }

private:
    unsigned int mFramebuffer = 0;
};

// Delivers events for ms milliseconds.
inline void Wait(int ms)
{
    ProcessEventsUntil([] { return false; }, ms);
}

} // namespace PluginTest
