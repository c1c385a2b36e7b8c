#pragma once

#include <qopengl.h>

#include <vector>

#include "gl/Driver.h"
#include "gl/OpenGLSuite.h"

namespace NQVideoEngine {
namespace Core {

// Fills a GL buffer from data: storage too small is reallocated, storage that is large (over 1000 elements) and
// more than twice what is needed is dropped first, and otherwise a changed list is written in place. Binds the
// buffer to target. Returns the new capacity; uploads counts the data transfers made.
template <class T>
int PLUploadBuffer(
    GLenum target, GLuint& buffer, int capacity, const std::vector<T>& data, bool changed, int* uploads = nullptr)
{
    OpenGLSuite* gl = Driver::GL();
    const int n = static_cast<int>(data.size());
    if (n > 0 && capacity > 1000 && 2 * n < capacity && buffer != 0) {
        gl->glDeleteBuffers(1, &buffer);
        buffer = 0;
        capacity = 0;
    }
    if (buffer == 0) {
        gl->glGenBuffers(1, &buffer);
        capacity = 0;
    }
    gl->glBindBuffer(target, buffer);
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(sizeof(T)) * n;
    if (capacity < n) {
        gl->glBufferData(target, bytes, data.data(), GL_DYNAMIC_DRAW);
        capacity = n;
        if (uploads != nullptr) {
            ++*uploads;
        }
    } else if (changed && n > 0) {
        gl->glBufferSubData(target, 0, bytes, data.data());
        if (uploads != nullptr) {
            ++*uploads;
        }
    }
    return capacity;
}

} // namespace Core
} // namespace NQVideoEngine
