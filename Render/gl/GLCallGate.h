#pragma once

#include <string_view>

namespace NQVideoEngine {
namespace Core {

// A lock that a program shares between its threads that draw with GL. A software driver (Mesa's llvmpipe) looks
// through the pending work of every context of the process on some calls (binding or mapping a texture) while
// other threads change theirs, so such threads are kept apart call by call.
class GLCallLock {
public:
    virtual ~GLCallLock() = default;
    virtual void lock() = 0;
    virtual void unlock() = 0;
};

// What a GL call may need of the drawing queued before it on its context. A driver that draws when the queued work
// is flushed (llvmpipe) waits inside the call that needs that work done.
enum class GLCallKind {
    Other,
    // Draws into the bound target with the bound textures: needs the queued drawing into a texture it samples, and
    // the queued drawing into or from its target texture for an earlier target (another render pass), done.
    Draw,
    // Clears the bound target: needs the queued drawing into or from its target texture for an earlier target done.
    Clear,
    // Writes into the texture bound on the active unit: needs the queued drawing into or from it done.
    Upload,
    // Reads what was drawn or ends the work (a read-back, a copy, a mapping, a finish): needs all of it done.
    Read,
};

// The kind of the GL entry point of that name.
constexpr GLCallKind GLCallKindOf(std::string_view name)
{
    constexpr struct {
        std::string_view name;
        GLCallKind kind;
    } kinds[] = {
        {"glDrawArrays", GLCallKind::Draw},
        {"glDrawElements", GLCallKind::Draw},
        {"glDrawArraysInstanced", GLCallKind::Draw},
        {"glDrawElementsInstanced", GLCallKind::Draw},
        {"glDrawRangeElements", GLCallKind::Draw},
        {"glClear", GLCallKind::Clear},
        {"glClearBufferfv", GLCallKind::Clear},
        {"glClearBufferiv", GLCallKind::Clear},
        {"glClearBufferuiv", GLCallKind::Clear},
        {"glClearBufferfi", GLCallKind::Clear},
        {"glTexSubImage2D", GLCallKind::Upload},
        {"glTexSubImage3D", GLCallKind::Upload},
        {"glCompressedTexSubImage2D", GLCallKind::Upload},
        {"glGenerateMipmap", GLCallKind::Upload},
        {"glReadPixels", GLCallKind::Read},
        {"glCopyTexImage2D", GLCallKind::Read},
        {"glCopyTexSubImage2D", GLCallKind::Read},
        {"glCopyTexSubImage3D", GLCallKind::Read},
        {"glMapBufferRange", GLCallKind::Read},
        {"glGetQueryObjectuiv", GLCallKind::Read},
        {"glFinish", GLCallKind::Read},
    };
    for (const auto& entry : kinds) {
        if (entry.name == name) {
            return entry.kind;
        }
    }
    return GLCallKind::Other;
}

// The lock the engine's GL calls on the calling thread are made under: each call through the engine's function
// table (Driver::GL()) holds it for that call alone. None by default. A call that needs drawing queued on the
// thread's context done (GLCallKind) first has it flushed and waits for it without the lock, so that the driver
// does not wait for it inside the call while the lock keeps the other threads out.
class GLCallGate {
public:
    // From now on on the calling thread (null: none).
    static void SetForThisThread(GLCallLock* lock);
    static GLCallLock* ForThisThread();
    // Waits until the drawing queued on the current context is done, holding the calling thread's lock (if any)
    // only to queue and end the wait. Nothing without a current context.
    static void Settle();
    // How often the calling thread has waited for queued drawing without its lock so far.
    static long long SettledOnThisThread();
};

// Holds the calling thread's gate lock while it lives, if the thread has one; nested guards on one thread lock it
// once. For a thread's own GL calls made around the engine's, and each call of the engine's function table (with
// the call's kind).
class GLCallGuard {
public:
    explicit GLCallGuard(GLCallKind kind = GLCallKind::Other);
    ~GLCallGuard();
    GLCallGuard(const GLCallGuard&) = delete;
    GLCallGuard& operator=(const GLCallGuard&) = delete;

private:
    GLCallLock* mGate;
};

} // namespace Core
} // namespace NQVideoEngine
