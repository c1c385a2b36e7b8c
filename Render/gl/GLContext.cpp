/*
 * Builds a heap record that owns a Qt context and an offscreen surface, and hands it out as an
 * untyped handle. GLContextGet makes the record, GLContextMakeCurrent binds its context to the
 * calling thread, and GLContextDoneUse ends it. The handle must not be used after that last call.
 */
#include "gl/GLContext.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include "core/corelog.h"

namespace NQVideoEngine {
namespace Core {

void GLContext::createContext()
{
    context = new QOpenGLContext();
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    format.setVersion(2, 0);
    format.setProfile(QSurfaceFormat::CoreProfile);
    context->setFormat(format);
    // Sharing has to be set before create(), which is when Qt applies it.
    if (shareContext != nullptr) {
        context->setShareContext(shareContext);
    }
    // A failed create still leaves a non-null context in the record, so the handle alone does not
    // prove success; the result of GLContextMakeCurrent does.
    if (context->create()) {
        JXLogInfo("Create context success");
    }
    surface = new QOffscreenSurface();
    surface->setFormat(format);
    surface->create();
}

void* GLContextGet(int width, int height, void* shareContext)
{
    GLContext* record = new GLContext;
    record->width = width;
    record->height = height;
    record->shareContext = static_cast<QOpenGLContext*>(shareContext);
    record->createContext();
    return record;
}

void* GLContextGet(int width, int height, void* shareContext, int)
{
    return GLContextGet(width, height, shareContext);
}

bool GLContextMakeCurrent(void* handle)
{
    GLContext* record = static_cast<GLContext*>(handle);
    if (record == nullptr || record->context == nullptr || record->surface == nullptr) {
        return false;
    }
    return record->context->makeCurrent(record->surface);
}

bool GLContextIsCurrent()
{
    return QOpenGLContext::currentContext() != nullptr;
}

void GLContextDoneUse(void* handle)
{
    GLContext* record = static_cast<GLContext*>(handle);
    if (record == nullptr) {
        return;
    }
    // The context is let go first, while its surface still exists. The share context is not the
    // record's own and is left alone.
    if (record->context != nullptr) {
        record->context->doneCurrent();
    }
    delete record->surface;
    delete record->context;
    delete record;
}

} // namespace Core
} // namespace NQVideoEngine
