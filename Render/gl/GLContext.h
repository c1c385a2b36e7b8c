#pragma once

class QOpenGLContext;
class QOffscreenSurface;

namespace NQVideoEngine {
namespace Core {

// A private GL context on an offscreen surface, for work that draws away from the caller's render thread.
// Reached through the opaque handle of the free functions below.
struct GLContext {
    int width = 0;
    int height = 0;
    QOpenGLContext* context = nullptr;
    QOffscreenSurface* surface = nullptr;
    QOpenGLContext* shareContext = nullptr;

    // Creates the context (sharing with shareContext when set) and its offscreen surface.
    void createContext();
};

// Creates a context record and its context; shareContext is a QOpenGLContext* or null.
void* GLContextGet(int width, int height, void* shareContext);
void* GLContextGet(int width, int height, void* shareContext, int);
// Makes the handle's context current on the calling thread; false when it cannot.
bool GLContextMakeCurrent(void* handle);
// Releases the context on the calling thread and frees the handle.
void GLContextDoneUse(void* handle);
// True when the calling thread has a current GL context (any, not only one of these records).
bool GLContextIsCurrent();

} // namespace Core
} // namespace NQVideoEngine
