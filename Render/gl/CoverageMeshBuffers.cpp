/*
 * Keeps a mesh's vertices, indices and fringe in GL buffers and issues the draws and blend changes
 * that combine them. Both bind methods go through upload, which reallocates, rewrites in place or
 * leaves the storage alone, and then set the pointers of attributes 0 and 1. Since the two share
 * those attributes, the fringe is bound and drawn before the interior is bound. Whether a fringe
 * buffer exists steers beginInterior and endInterior, so bindFringe comes before them even when
 * anti-aliasing is off.
 */
#include "gl/CoverageMeshBuffers.h"

#include <cstdint>

#include "gl/Driver.h"
#include "gl/GLGlobalSettings.h"

namespace NQVideoEngine {
namespace Core {

namespace {

constexpr GLsizei kInteriorStride = 8;
constexpr GLsizei kFringeStride = 16;

// Fills buffer from count elements of size bytes, reallocating when the storage is too small and dropping storage
// that is large and more than twice what is needed. Returns the new capacity.
int upload(
    GLenum target, GLuint& buffer, int capacity, const void* data, int count, size_t size, bool changed, int& uploads)
{
    OpenGLSuite* gl = Driver::GL();
    // With a capacity of 3000, a count of 1400 drops the storage (2800 < 3000) while 1500 keeps
    // it. A count of 0 never shrinks anything.
    if (count > 0 && capacity > 1000 && 2 * count < capacity && buffer != 0) {
        gl->glDeleteBuffers(1, &buffer);
        buffer = 0;
        capacity = 0;
    }
    if (buffer == 0) {
        gl->glGenBuffers(1, &buffer);
        capacity = 0;
    }
    gl->glBindBuffer(target, buffer);
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(size) * count;
    // Capacity counts elements, not bytes. New storage is filled even when changed is false,
    // because a buffer just made holds no data. It is sized to exactly count, so growing by one
    // element reallocates.
    if (capacity < count) {
        gl->glBufferData(target, bytes, data, GL_DYNAMIC_DRAW);
        capacity = count;
        ++uploads;
    } else if (changed && count > 0) {
        gl->glBufferSubData(target, 0, bytes, data);
        ++uploads;
    }
    return capacity;
}

} // namespace

void CoverageMeshBuffers::bindInterior(const void* vertices, int vertexCount, const uint32_t* indices, int indexCount,
    bool changed, bool coverageAttribute)
{
    OpenGLSuite* gl = Driver::GL();
    // Zeroing both capacities makes the uploads below refill both buffers even when changed is
    // false. upload may still drop the index buffer alone, judged by its own count.
    if (vertexCount > 0 && mVertexCapacity > 1000 && 2 * vertexCount < mVertexCapacity) {
        // Vertex and index storage shrink together.
        gl->glDeleteBuffers(1, &mVertexBuffer);
        gl->glDeleteBuffers(1, &mIndexBuffer);
        mVertexBuffer = 0;
        mIndexBuffer = 0;
        mVertexCapacity = 0;
        mIndexCapacity = 0;
    }
    mVertexCapacity = upload(
        GL_ARRAY_BUFFER, mVertexBuffer, mVertexCapacity, vertices, vertexCount, kInteriorStride, changed, mUploads);
    mIndexCapacity = upload(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer, mIndexCapacity, indices, indexCount,
        sizeof(uint32_t), changed, mUploads);
    // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at the time of the call,
    // so the vertex buffer has to be bound before the pointers are set.
    gl->glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    gl->glEnableVertexAttribArray(0);
    gl->glEnableVertexAttribArray(1);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kInteriorStride, nullptr);
    gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kInteriorStride, nullptr);
    if (!coverageAttribute) {
        gl->glDisableVertexAttribArray(1);
    }
}

void CoverageMeshBuffers::bindFringe(const void* vertices, int vertexCount, bool antiAlias, bool changed)
{
    OpenGLSuite* gl = Driver::GL();
    if (!antiAlias) {
        // With the name back at 0, hasFringe turns false, so beginInterior does nothing and
        // endInterior acts only when raised.
        if (mFringeBuffer != 0) {
            gl->glDeleteBuffers(1, &mFringeBuffer);
            mFringeBuffer = 0;
        }
        mFringeCapacity = 0;
        return;
    }
    mFringeCapacity = upload(
        GL_ARRAY_BUFFER, mFringeBuffer, mFringeCapacity, vertices, vertexCount, kFringeStride, changed, mUploads);
    gl->glEnableVertexAttribArray(0);
    gl->glEnableVertexAttribArray(1);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kFringeStride, nullptr);
    // The coverage coordinates start 8 bytes into each 16-byte vertex, after the two position
    // floats.
    gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kFringeStride, reinterpret_cast<const void*>(8));
}

void CoverageMeshBuffers::drawFringe(GLGlobalSettings& settings, int vertexCount, int first)
{
    raiseInterior(settings);
    drawStrip(vertexCount, first);
}

void CoverageMeshBuffers::drawStrip(int vertexCount, int first)
{
    Driver::GL()->glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(first), static_cast<GLsizei>(vertexCount));
}

void CoverageMeshBuffers::raiseInterior(GLGlobalSettings& settings)
{
    OpenGLSuite* gl = Driver::GL();
    settings.enableBlend();
    // Maximum blending keeps the larger value per channel, so overlapping triangles do not add up:
    // 0.4 drawn over 0.7 leaves 0.7. GL ignores the blend factors under this equation.
    gl->glBlendEquation(GL_MAX);
    gl->glBlendFunc(GL_ONE, GL_ONE);
}

void CoverageMeshBuffers::beginInterior()
{
    // The result is source minus destination: a fragment of 1 over a fringe value of 0.3 leaves
    // 0.7, and over 0 it leaves 1. Blending is not enabled here; it has to be on already, as
    // drawFringe leaves it.
    if (hasFringe()) {
        OpenGLSuite* gl = Driver::GL();
        gl->glBlendEquation(GL_FUNC_SUBTRACT);
        gl->glBlendFunc(GL_ONE, GL_ONE);
    }
}

void CoverageMeshBuffers::drawTriangles(int32_t first, int32_t count)
{
    if (count > 0) {
        // The offset is in bytes and each index takes 4, so first = 6 starts reading at byte 24.
        Driver::GL()->glDrawElements(
            GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * 4));
    }
}

void CoverageMeshBuffers::endInterior(GLGlobalSettings& settings, bool raised)
{
    // Without a fringe or a raise, this class has not changed the blend state for the interior, so
    // it stays as the caller had it.
    if (hasFringe() || raised) {
        OpenGLSuite* gl = Driver::GL();
        gl->glBlendEquation(GL_FUNC_ADD);
        gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        settings.disableBlend();
    }
}

void CoverageMeshBuffers::unbind(bool textured)
{
    OpenGLSuite* gl = Driver::GL();
    gl->glDisableVertexAttribArray(0);
    gl->glDisableVertexAttribArray(1);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (textured) {
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
    }
}

void CoverageMeshBuffers::release()
{
    OpenGLSuite* gl = Driver::GL();
    for (GLuint* buffer : {&mFringeBuffer, &mVertexBuffer, &mIndexBuffer}) {
        if (*buffer != 0) {
            gl->glDeleteBuffers(1, buffer);
            *buffer = 0;
        }
    }
    // mUploads is left out, so uploadCount goes on counting across a release.
    mVertexCapacity = 0;
    mIndexCapacity = 0;
    mFringeCapacity = 0;
}

} // namespace Core
} // namespace NQVideoEngine
