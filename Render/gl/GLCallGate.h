#pragma once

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

// The lock the engine's GL calls on the calling thread are made under: each call through the engine's function
// table (Driver::GL()) holds it for that call alone. None by default.
class GLCallGate {
public:
    // From now on on the calling thread (null: none).
    static void SetForThisThread(GLCallLock* lock);
    static GLCallLock* ForThisThread();
};

// Holds the calling thread's gate lock while it lives, if the thread has one; nested guards on one thread lock it
// once. For a thread's own GL calls made around the engine's.
class GLCallGuard {
public:
    GLCallGuard();
    ~GLCallGuard();
    GLCallGuard(const GLCallGuard&) = delete;
    GLCallGuard& operator=(const GLCallGuard&) = delete;

private:
    GLCallLock* mGate;
};

} // namespace Core
} // namespace NQVideoEngine
