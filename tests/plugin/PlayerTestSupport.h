// Helpers of the player tests: a GL-capable application on the test display, and a plain wait.
#pragma once

#include <cstdlib>
#include <functional>

#include <QColor>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "support/UiTestKit.h"

namespace PluginTest {

// Runs body in a child with an application on the X display; without one the test fails.
inline void RunWithDisplay(const std::function<void(const QString& folder)>& body)
{
    ASSERT_TRUE(std::getenv("DISPLAY") && *std::getenv("DISPLAY")) << "the players need an X display";
    RunInChild([&](const QString& folder) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        MakeApplication();
        body(folder);
    });
}

// A framebuffer over a player's output texture that test sources fill with one colour a frame; every call with
// the render GL context current.
class ColourTarget : protected QOpenGLFunctions {
public:
    void create(unsigned int texture)
    {
        initializeOpenGLFunctions();
        glGenFramebuffers(1, &mFramebuffer);
        attach(texture);
    }
    void attach(unsigned int texture)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void fill(const QColor& colour, int width, int height)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glViewport(0, 0, width, height);
        glClearColor(colour.redF(), colour.greenF(), colour.blueF(), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void destroy()
    {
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
