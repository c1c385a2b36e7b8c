/*
 * Remembers one host context with its surface in statics, so a second save replaces the first and
 * saves do not nest.
 */
#include "Helper/GLContextHelper.h"

#include <QOpenGLContext>

namespace NQVideoEngine {
namespace Fennick {

QOpenGLContext* GLContextHelper::mHostContext = nullptr;
QSurface* GLContextHelper::mHostSurface = nullptr;

void GLContextHelper::saveHostContext()
{
    mHostContext = QOpenGLContext::currentContext();
    // With no current context both become null, and the next restore does nothing.
    mHostSurface = mHostContext ? mHostContext->surface() : nullptr;
}

void GLContextHelper::restoreHostContext()
{
    if (!mHostContext || !mHostSurface || QOpenGLContext::currentContext() == mHostContext) {
        return;
    }
    mHostContext->makeCurrent(mHostSurface);
}

void GLContextHelper::makeCurrentFlush(void*) { }

} // namespace Fennick
} // namespace NQVideoEngine
