/*
 * Copies pixels of the framebuffer bound for reading into memory, directly or through pixel-pack
 * buffers. While a pack buffer is bound, glReadPixels writes into it, and the pixels reach the CPU
 * once it is mapped. The reader queues and maps in one call; the ring splits the two, so a caller
 * can start a slot, draw on and map it later. Both keep their buffers until release() and unbind
 * them after use.
 */
#include "gl/GLPixelReader.h"

#include <cstring>

#include "gl/Driver.h"

namespace NQVideoEngine {
namespace Core {

// Needs no pack buffer bound: with one, GL would take memory as an offset into that buffer.
void GLReadPixels(int width, int height, bool rgba, void* memory)
{
    OpenGLSuite* gl = Driver::GL();
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glReadPixels(0, 0, width, height, rgba ? GL_RGBA : GL_BGRA, GL_UNSIGNED_BYTE, memory);
}

bool GLPixelReader::read(int width, int height, bool rgba, void* memory)
{
    // Widened before multiplying: 30000 x 30000 x 4 is 3600000000, too large for a 32-bit int.
    const long long bytes = static_cast<long long>(width) * height * 4;
    OpenGLSuite* gl = Driver::GL();
    if (mBuffer == 0) {
        gl->glGenBuffers(1, &mBuffer);
    }
    gl->glBindBuffer(GL_PIXEL_PACK_BUFFER, mBuffer);
    if (mSize != bytes) {
        gl->glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
        mSize = bytes;
    }
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // With the pack buffer bound, the null pointer means offset 0 in it.
    gl->glReadPixels(0, 0, width, height, rgba ? GL_RGBA : GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    // Mapping waits for the queued read, so the rows are complete when copied.
    void* mapped = gl->glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT);
    if (mapped != nullptr) {
        std::memcpy(memory, mapped, static_cast<size_t>(bytes));
        gl->glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    gl->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return mapped != nullptr;
}

void GLPixelReader::release()
{
    if (mBuffer != 0) {
        Driver::GL()->glDeleteBuffers(1, &mBuffer);
        mBuffer = 0;
        // A new buffer has no storage; a stale size would let the next read of that size skip
        // glBufferData.
        mSize = 0;
    }
}

GLPixelPackRing::GLPixelPackRing(int count)
    : mSlots(static_cast<size_t>(count > 0 ? count : 1))
{
}

bool GLPixelPackRing::start(int slot, int width, int height, bool rgba)
{
    if (slot < 0 || slot >= count() || width <= 0 || height <= 0) {
        return false;
    }
    Slot& s = mSlots[static_cast<size_t>(slot)];
    // GL refuses to read pixels into a mapped buffer.
    if (s.mapped != nullptr) {
        return false;
    }
    const long long bytes = static_cast<long long>(width) * height * 4;
    OpenGLSuite* gl = Driver::GL();
    if (s.buffer == 0) {
        gl->glGenBuffers(1, &s.buffer);
    }
    gl->glBindBuffer(GL_PIXEL_PACK_BUFFER, s.buffer);
    if (s.size != bytes) {
        gl->glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
        s.size = bytes;
    }
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glReadPixels(0, 0, width, height, rgba ? GL_RGBA : GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    gl->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // Marks the slot as holding a read, which map() requires.
    s.bytes = bytes;
    return true;
}

const unsigned char* GLPixelPackRing::map(int slot)
{
    if (slot < 0 || slot >= count()) {
        return nullptr;
    }
    Slot& s = mSlots[static_cast<size_t>(slot)];
    // Two cases in one: a mapped slot gives its pointer again, a slot without a read gives the
    // null still stored.
    if (s.mapped != nullptr || s.buffer == 0 || s.bytes == 0) {
        return s.mapped;
    }
    OpenGLSuite* gl = Driver::GL();
    gl->glBindBuffer(GL_PIXEL_PACK_BUFFER, s.buffer);
    s.mapped = static_cast<const unsigned char*>(
        gl->glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(s.bytes), GL_MAP_READ_BIT));
    gl->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return s.mapped;
}

// Leaves bytes set, so a later map() gives the same read again until start() replaces it.
void GLPixelPackRing::unmap(int slot)
{
    if (slot < 0 || slot >= count() || mSlots[static_cast<size_t>(slot)].mapped == nullptr) {
        return;
    }
    Slot& s = mSlots[static_cast<size_t>(slot)];
    OpenGLSuite* gl = Driver::GL();
    gl->glBindBuffer(GL_PIXEL_PACK_BUFFER, s.buffer);
    gl->glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    gl->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    s.mapped = nullptr;
}

bool GLPixelPackRing::mapped(int slot) const
{
    return slot >= 0 && slot < count() && mSlots[static_cast<size_t>(slot)].mapped != nullptr;
}

void GLPixelPackRing::release()
{
    for (int i = 0; i < count(); ++i) {
        unmap(i);
        Slot& s = mSlots[static_cast<size_t>(i)];
        if (s.buffer != 0) {
            Driver::GL()->glDeleteBuffers(1, &s.buffer);
        }
        // The fresh Slot keeps the ring usable: the next start() makes a new buffer with new
        // storage.
        s = Slot();
    }
}

} // namespace Core
} // namespace NQVideoEngine
