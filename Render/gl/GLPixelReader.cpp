#include "gl/GLPixelReader.h"

#include <cstring>

#include "gl/Driver.h"

namespace NQVideoEngine {
namespace Core {

void GLReadPixels(int width, int height, bool rgba, void* memory)
{
    OpenGLSuite* gl = Driver::GL();
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glReadPixels(0, 0, width, height, rgba ? GL_RGBA : GL_BGRA, GL_UNSIGNED_BYTE, memory);
}

bool GLPixelReader::read(int width, int height, bool rgba, void* memory)
{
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
    gl->glReadPixels(0, 0, width, height, rgba ? GL_RGBA : GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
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
        mSize = 0;
    }
}

} // namespace Core
} // namespace NQVideoEngine
