#include "gl/GLCallGate.h"

#include <algorithm>
#include <vector>

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include "core/UncheckedAllocations.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// The texture units whose 2-D textures a draw is taken to sample (the engine's passes use the first few).
constexpr GLint kSampledUnits = 16;
// A renderbuffer target, apart from textures of the same name.
constexpr unsigned long long kRenderbuffer = 1ull << 32;
// A target that is neither: the default framebuffer, or none.
constexpr unsigned long long kOtherTarget = 1ull << 33;

thread_local GLCallLock* tGate = nullptr;
// How deeply the guards of the calling thread nest; the outermost locks.
thread_local int tDepth = 0;
thread_local long long tSettled = 0;

// The drawing queued on the calling thread's context since it last waited for it: the targets drawn into (the
// last one first), and the textures sampled.
struct Queued {
    const QOpenGLContext* context = nullptr;
    std::vector<unsigned long long> drawnInto;
    std::vector<unsigned long long> sampled;

    bool empty() const { return drawnInto.empty() && sampled.empty(); }
    bool holds(unsigned long long object) const
    {
        return std::find(drawnInto.begin(), drawnInto.end(), object) != drawnInto.end()
            || std::find(sampled.begin(), sampled.end(), object) != sampled.end();
    }
    void clear()
    {
        drawnInto.clear();
        sampled.clear();
    }
};
thread_local Queued tQueued;

// The calling thread's record for context (a thread that changes contexts starts afresh).
Queued& QueuedOn(const QOpenGLContext* context)
{
    if (tQueued.context != context) {
        tQueued.clear();
        tQueued.context = context;
    }
    return tQueued;
}

void AddOnce(std::vector<unsigned long long>& objects, unsigned long long object)
{
    if (std::find(objects.begin(), objects.end(), object) == objects.end()) {
        objects.push_back(object);
    }
}

// The object the bound draw framebuffer draws its first colour into.
unsigned long long DrawTarget(QOpenGLExtraFunctions* gl)
{
    GLint framebuffer = 0;
    gl->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    if (framebuffer == 0) {
        return kOtherTarget;
    }
    GLint type = GL_NONE;
    GLint name = 0;
    gl->glGetFramebufferAttachmentParameteriv(
        GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_TEXTURE && type != GL_RENDERBUFFER) {
        return kOtherTarget;
    }
    gl->glGetFramebufferAttachmentParameteriv(
        GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    return static_cast<GLuint>(name) | (type == GL_RENDERBUFFER ? kRenderbuffer : 0);
}

// The 2-D textures bound on the first units, the active unit left as it was.
std::vector<unsigned long long> SampledTextures(QOpenGLExtraFunctions* gl)
{
    std::vector<unsigned long long> textures;
    GLint active = GL_TEXTURE0;
    gl->glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    for (GLint unit = 0; unit < kSampledUnits; ++unit) {
        gl->glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        GLint texture = 0;
        gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        if (texture != 0) {
            AddOnce(textures, static_cast<GLuint>(texture));
        }
    }
    gl->glActiveTexture(static_cast<GLenum>(active));
    return textures;
}

// With gate held: queues a fence after the context's work and flushes it, waits for the fence without the lock,
// then takes the lock again.
void WaitWithoutTheLock(GLCallLock* gate, QOpenGLContext* context, Queued& queued)
{
    QOpenGLExtraFunctions* gl = context->extraFunctions();
    // The driver's storage for the fence is its own (as for every call of the function table).
    const UncheckedAllocations driverStorage(true);
    const GLsync done = gl->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (done == nullptr) {
        gl->glFinish();
    } else {
        gl->glFlush();
        gate->unlock();
        while (gl->glClientWaitSync(done, 0, 1000000000ull) == GL_TIMEOUT_EXPIRED) {
        }
        gate->lock();
        gl->glDeleteSync(done);
    }
    queued.clear();
    ++tSettled;
}

// With the lock held, before a call of kind on context: whether it needs queued drawing done; notes what a draw or
// clear adds to the queue.
bool NeedsQueuedDrawing(GLCallKind kind, QOpenGLContext* context, Queued& queued)
{
    if (queued.empty() && kind != GLCallKind::Draw && kind != GLCallKind::Clear) {
        return false;
    }
    QOpenGLExtraFunctions* gl = context->extraFunctions();
    switch (kind) {
    case GLCallKind::Read:
        return true;
    case GLCallKind::Upload: {
        GLint texture = 0;
        gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        return texture != 0 && queued.holds(static_cast<GLuint>(texture));
    }
    case GLCallKind::Draw:
    case GLCallKind::Clear: {
        const unsigned long long target = DrawTarget(gl);
        // Drawing into the target of the pass being queued needs nothing; into an earlier pass's target or a
        // texture queued drawing samples, that drawing.
        const bool samePass = !queued.drawnInto.empty() && queued.drawnInto.back() == target;
        bool needed = !samePass && queued.holds(target);
        std::vector<unsigned long long> sampled;
        if (kind == GLCallKind::Draw) {
            sampled = SampledTextures(gl);
            // The target itself is never sampled (a texture bound while it is drawn into is left from before).
            sampled.erase(std::remove(sampled.begin(), sampled.end(), target), sampled.end());
            for (unsigned long long texture : sampled) {
                needed = needed || std::find(queued.drawnInto.begin(), queued.drawnInto.end(), texture)
                    != queued.drawnInto.end();
            }
        }
        if (needed) {
            return true;
        }
        if (!samePass) {
            queued.drawnInto.erase(
                std::remove(queued.drawnInto.begin(), queued.drawnInto.end(), target), queued.drawnInto.end());
            queued.drawnInto.push_back(target);
        }
        for (unsigned long long texture : sampled) {
            AddOnce(queued.sampled, texture);
        }
        return false;
    }
    case GLCallKind::Other:
        break;
    }
    return false;
}

} // namespace

void GLCallGate::SetForThisThread(GLCallLock* lock)
{
    tGate = lock;
}

GLCallLock* GLCallGate::ForThisThread()
{
    return tGate;
}

long long GLCallGate::SettledOnThisThread()
{
    return tSettled;
}

void GLCallGate::Settle()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context == nullptr) {
        return;
    }
    Queued& queued = QueuedOn(context);
    if (tGate == nullptr || tDepth > 0) {
        const UncheckedAllocations driverStorage(true);
        context->extraFunctions()->glFinish();
        queued.clear();
        return;
    }
    const GLCallGuard gl;
    WaitWithoutTheLock(tGate, context, queued);
}

GLCallGuard::GLCallGuard(GLCallKind kind)
    : mGate(tGate)
{
    if (mGate == nullptr || tDepth++ > 0) {
        return;
    }
    mGate->lock();
    if (kind == GLCallKind::Other) {
        return;
    }
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context == nullptr) {
        return;
    }
    Queued& queued = QueuedOn(context);
    if (NeedsQueuedDrawing(kind, context, queued)) {
        WaitWithoutTheLock(mGate, context, queued);
        // What the call adds to the now empty queue.
        NeedsQueuedDrawing(kind, context, queued);
    }
}

GLCallGuard::~GLCallGuard()
{
    if (mGate != nullptr && --tDepth == 0) {
        mGate->unlock();
    }
}

} // namespace Core
} // namespace NQVideoEngine
