#pragma once

#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOffscreenSurface>

#include <cstdint>
#include <vector>

#include "core/UncheckedAllocations.h"

namespace nqtest {

// The test context's GL functions for one expression (gl()->glTexImage2D(...)): what is allocated while it is
// evaluated, the driver's storage among it, is left out of the leak check, as in the engine's own GL calls
// (Render/gl/OpenGLSuite.cpp). Calls through a pointer kept from it have no such guard.
class GLCalls {
public:
    explicit GLCalls(QOpenGLExtraFunctions* functions) : mFunctions(functions), mDriverStorage(functions != nullptr) {}
    QOpenGLExtraFunctions* operator->() const { return mFunctions; }
    operator QOpenGLExtraFunctions*() const { return mFunctions; }

private:
    QOpenGLExtraFunctions* mFunctions;
    NQVideoEngine::Core::UncheckedAllocations mDriverStorage;
};

// Process-wide GL set-up for tests: a QGuiApplication, a 3.2 core context with an 8-bit stencil,
// current on an offscreen surface. Created on first use on the calling (main) thread.
class GLEnvironment {
public:
    // Creates the application and context once; false (with a reason) when no context can be had.
    static bool ensure(std::string* reason = nullptr);
    static QOpenGLContext* context();
    static QOffscreenSurface* surface();
    static bool makeCurrent();
    static GLCalls gl();
};

// Base of every test that needs real GL. A test that cannot get a context fails, never skips.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    GLCalls gl() const { return GLEnvironment::gl(); }
};

// A colour framebuffer object (RGBA8 with depth-stencil) for drawing and reading back in tests.
class TestFramebuffer {
public:
    TestFramebuffer(int width, int height);
    ~TestFramebuffer();
    TestFramebuffer(const TestFramebuffer&) = delete;
    TestFramebuffer& operator=(const TestFramebuffer&) = delete;

    unsigned fbo() const { return mFbo; }
    unsigned texture() const { return mTexture; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    bool complete() const { return mComplete; }
    void bind();
    // RGBA8 pixels, bottom row first as GL returns them.
    std::vector<uint8_t> readRGBA();

private:
    int mWidth;
    int mHeight;
    unsigned mFbo = 0;
    unsigned mTexture = 0;
    unsigned mDepthStencil = 0;
    bool mComplete = false;
};

// Reads RGBA8 pixels from the framebuffer currently bound for reading.
std::vector<uint8_t> readPixelsRGBA(int x, int y, int width, int height);

} // namespace nqtest
