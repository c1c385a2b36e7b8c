// Saves the host's current OpenGL context before the plug-in's own GL work and restores it afterwards.
#pragma once

class QOpenGLContext;
class QSurface;

namespace NQVideoEngine {
namespace Fennick {

class GLContextHelper {
public:
    static void saveHostContext();
    // Makes the saved context current again unless it already is; nothing before the first save.
    static void restoreHostContext();
    static void makeCurrentFlush(void* context);

private:
    static QOpenGLContext* mHostContext;
    static QSurface* mHostSurface;
};

} // namespace Fennick
} // namespace NQVideoEngine
