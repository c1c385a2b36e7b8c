#include "gl/GLCallGate.h"

#include "gl/Driver.h"
#include "support/GLTestFixture.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;
using nqtest::TestFramebuffer;

namespace {

// A gate that counts how often it is taken.
class CountingLock : public GLCallLock {
public:
    void lock() override { ++taken; }
    void unlock() override { ++released; }
    int taken = 0;
    int released = 0;
};

} // namespace

// A call that needs drawing queued on the thread's context done (a read-back, a write into a texture being drawn
// into, a pass drawing again into an earlier pass's target) first waits for it with the gate let go and taken
// again; calls that need none (another pass's target, nothing queued) hold the gate once.
TEST_F(GLTest, CallsThatNeedQueuedDrawingWaitForItWithoutTheGate)
{
    OpenGLSuite* gl = Driver::GL();
    TestFramebuffer a(16, 16);
    TestFramebuffer b(16, 16);
    ASSERT_TRUE(a.complete() && b.complete());
    gl->glFinish();
    CountingLock gate;
    GLCallGate::SetForThisThread(&gate);
    const long long settledBefore = GLCallGate::SettledOnThisThread();
    // The waits without the gate a call made: the call takes the gate once, and again after each wait.
    const auto call = [&](const auto& body) {
        const long long settled = GLCallGate::SettledOnThisThread();
        const int taken = gate.taken;
        body();
        const long long waits = GLCallGate::SettledOnThisThread() - settled;
        EXPECT_EQ(gate.taken - taken, 1 + waits);
        EXPECT_EQ(gate.released, gate.taken);
        return waits;
    };
    const struct {
        const char* name;
        TestFramebuffer* framebuffer;
        bool read;
        long long waits;
    } steps[] = {
        {"a clear queues drawing into a", &a, false, 0},
        {"into b, another target, needs none of it", &b, false, 0},
        {"back into a, an earlier pass's target", &a, false, 1},
        {"into b again after the wait", &b, false, 0},
        {"a read-back needs all of it", &b, true, 1},
        {"a read-back with nothing queued", &b, true, 0},
    };
    unsigned char pixel[4] = {};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.framebuffer->bind();
        if (step.read) {
            EXPECT_EQ(call([&] { gl->glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel); }), step.waits);
        } else {
            EXPECT_EQ(call([&] { gl->glClear(GL_COLOR_BUFFER_BIT); }), step.waits);
        }
    }
    // A write into the texture queued drawing went into.
    a.bind();
    call([&] { gl->glClear(GL_COLOR_BUFFER_BIT); });
    gl->glBindTexture(GL_TEXTURE_2D, a.texture());
    EXPECT_EQ(call([&] { gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel); }), 1);
    // Settle waits for what is queued, the gate let go meanwhile.
    call([&] { gl->glClear(GL_COLOR_BUFFER_BIT); });
    const int taken = gate.taken;
    GLCallGate::Settle();
    EXPECT_EQ(gate.taken - taken, 2);
    EXPECT_EQ(gate.released, gate.taken);
    EXPECT_EQ(GLCallGate::SettledOnThisThread() - settledBefore, 4);
    GLCallGate::SetForThisThread(nullptr);
}
