// The memory of the caller's that a GL call of the function table reads (an upload) or writes (a read-back), told to
// ThreadSanitizer as the caller's own access in its build. The GL driver is not instrumented and the sanitizer is
// told to ignore the calls it makes (tests/tsan.supp), so without this a buffer of the project's that another
// thread writes unordered while the driver copies it would go unreported. In other builds it is nothing.
#pragma once

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <algorithm>

namespace NQVideoEngine {
namespace Core {

// Made with a call's arguments before the call, ended after it: nothing for a call that touches no memory of the
// caller's.
template <auto F> struct GLClientMemory {
    template <class... Args> explicit GLClientMemory(Args...) { }
};

template <auto F, class... Args> GLClientMemory<F> glClientMemory(Args... args)
{
    return GLClientMemory<F>(args...);
}

#if defined(__SANITIZE_THREAD__)
// The sanitizer's, as the compiler declares them.
extern "C" void __tsan_read_range(void* address, long size);
extern "C" void __tsan_write_range(void* address, long size);

namespace glclientmemory {

// GL_UNSIGNED_BYTE and the packed types of one to four components.
inline long long pixelBytes(GLenum format, GLenum type)
{
    long long components = 4;
    switch (format) {
    case GL_RED:
    case GL_RED_INTEGER:
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_DEPTH_COMPONENT:
        components = 1;
        break;
    case GL_RG:
    case GL_RG_INTEGER:
    case GL_LUMINANCE_ALPHA:
    case GL_DEPTH_STENCIL:
        components = 2;
        break;
    case GL_RGB:
    case GL_RGB_INTEGER:
        components = 3;
        break;
    default:
        break;
    }
    switch (type) {
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
        return 2;
    case GL_UNSIGNED_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_10F_11F_11F_REV:
    case GL_UNSIGNED_INT_5_9_9_9_REV:
    case GL_UNSIGNED_INT_24_8:
        return 4;
    case GL_FLOAT_32_UNSIGNED_INT_24_8_REV:
        return 8;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT:
        return components * 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
        return components * 4;
    default:
        return components;
    }
}

inline QOpenGLExtraFunctions* current()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context != nullptr ? context->extraFunctions() : nullptr;
}

inline GLint state(QOpenGLExtraFunctions* f, GLenum name)
{
    GLint value = 0;
    f->glGetIntegerv(name, &value);
    return value;
}

// The bytes from pixels that a transfer of width x height x depth pixels touches under the pack (read-back) or
// unpack (upload) state, 0 when a pixel buffer is bound (pixels is then an offset into it) or there is none.
inline long long imageBytes(bool pack, const void* pixels, GLsizei width, GLsizei height, GLsizei depth,
    GLenum format, GLenum type)
{
    QOpenGLExtraFunctions* f = current();
    if (f == nullptr || pixels == nullptr || width <= 0 || height <= 0 || depth <= 0
        || state(f, pack ? GL_PIXEL_PACK_BUFFER_BINDING : GL_PIXEL_UNPACK_BUFFER_BINDING) != 0) {
        return 0;
    }
    const long long pixel = pixelBytes(format, type);
    const long long alignment = std::max<GLint>(1, state(f, pack ? GL_PACK_ALIGNMENT : GL_UNPACK_ALIGNMENT));
    const long long rowPixels = std::max<GLint>(width, state(f, pack ? GL_PACK_ROW_LENGTH : GL_UNPACK_ROW_LENGTH));
    const long long stride = (rowPixels * pixel + alignment - 1) / alignment * alignment;
    const long long skip = state(f, pack ? GL_PACK_SKIP_ROWS : GL_UNPACK_SKIP_ROWS) * stride
        + state(f, pack ? GL_PACK_SKIP_PIXELS : GL_UNPACK_SKIP_PIXELS) * pixel;
    const long long imageRows = pack ? height : std::max<GLint>(height, state(f, GL_UNPACK_IMAGE_HEIGHT));
    return skip + ((depth - 1) * imageRows + height - 1) * stride + width * pixel;
}

inline void read(const void* memory, long long bytes)
{
    if (memory != nullptr && bytes > 0) {
        __tsan_read_range(const_cast<void*>(memory), static_cast<long>(bytes));
    }
}

} // namespace glclientmemory

template <> struct GLClientMemory<&QOpenGLExtraFunctions::glTexImage2D> {
    GLClientMemory(GLenum, GLint, GLint, GLsizei width, GLsizei height, GLint, GLenum format, GLenum type,
        const void* pixels)
    {
        glclientmemory::read(pixels, glclientmemory::imageBytes(false, pixels, width, height, 1, format, type));
    }
};

template <> struct GLClientMemory<&QOpenGLExtraFunctions::glTexSubImage2D> {
    GLClientMemory(GLenum, GLint, GLint, GLint, GLsizei width, GLsizei height, GLenum format, GLenum type,
        const void* pixels)
    {
        glclientmemory::read(pixels, glclientmemory::imageBytes(false, pixels, width, height, 1, format, type));
    }
};

template <> struct GLClientMemory<&QOpenGLExtraFunctions::glTexImage3D> {
    GLClientMemory(GLenum, GLint, GLint, GLsizei width, GLsizei height, GLsizei depth, GLint, GLenum format,
        GLenum type, const void* pixels)
    {
        glclientmemory::read(pixels, glclientmemory::imageBytes(false, pixels, width, height, depth, format, type));
    }
};

template <> struct GLClientMemory<&QOpenGLExtraFunctions::glTexSubImage3D> {
    GLClientMemory(GLenum, GLint, GLint, GLint, GLint, GLsizei width, GLsizei height, GLsizei depth, GLenum format,
        GLenum type, const void* pixels)
    {
        glclientmemory::read(pixels, glclientmemory::imageBytes(false, pixels, width, height, depth, format, type));
    }
};

// A compressed upload reads imageSize bytes (from a bound pixel buffer: none of the caller's).
template <> struct GLClientMemory<&QOpenGLExtraFunctions::glCompressedTexImage2D> {
    GLClientMemory(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei imageSize, const void* data)
    {
        QOpenGLExtraFunctions* f = glclientmemory::current();
        if (f != nullptr && glclientmemory::state(f, GL_PIXEL_UNPACK_BUFFER_BINDING) == 0) {
            glclientmemory::read(data, imageSize);
        }
    }
};

template <> struct GLClientMemory<&QOpenGLExtraFunctions::glCompressedTexSubImage2D> {
    GLClientMemory(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLsizei imageSize, const void* data)
    {
        QOpenGLExtraFunctions* f = glclientmemory::current();
        if (f != nullptr && glclientmemory::state(f, GL_PIXEL_UNPACK_BUFFER_BINDING) == 0) {
            glclientmemory::read(data, imageSize);
        }
    }
};

template <> struct GLClientMemory<&QOpenGLExtraFunctions::glBufferData> {
    GLClientMemory(GLenum, GLsizeiptr size, const void* data, GLenum) { glclientmemory::read(data, size); }
};

template <> struct GLClientMemory<&QOpenGLExtraFunctions::glBufferSubData> {
    GLClientMemory(GLenum, GLintptr, GLsizeiptr size, const void* data) { glclientmemory::read(data, size); }
};

// A read-back into the caller's memory writes it once the call returns.
template <> struct GLClientMemory<&QOpenGLExtraFunctions::glReadPixels> {
    GLClientMemory(GLint, GLint, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)
        : mPixels(pixels)
        , mBytes(glclientmemory::imageBytes(true, pixels, width, height, 1, format, type))
    {
    }
    ~GLClientMemory()
    {
        if (mBytes > 0) {
            __tsan_write_range(mPixels, static_cast<long>(mBytes));
        }
    }
    GLClientMemory(const GLClientMemory&) = delete;
    GLClientMemory& operator=(const GLClientMemory&) = delete;

private:
    void* mPixels;
    long long mBytes;
};
#endif

} // namespace Core
} // namespace NQVideoEngine
