/*
 * Checks the table's size against the context's limit, then uploads it through texture unit 0,
 * which is left active with nothing bound to the target used.
 */
#include "gl/GLFloatTable.h"

#include "gl/Driver.h"

namespace NQVideoEngine {
namespace Core {

unsigned int GLUploadRGBTable(int dimension, int size, const float* data, int* limit)
{
    OpenGLSuite* gl = Driver::GL();
    GLint maxSize = 0;
    gl->glGetIntegerv(dimension == 3 ? GL_MAX_3D_TEXTURE_SIZE : GL_MAX_TEXTURE_SIZE, &maxSize);
    // Stored before the size check, so a caller that gets 0 back can still tell what would have
    // fitted.
    if (limit != nullptr) {
        *limit = static_cast<int>(maxSize);
    }
    if (size > maxSize) {
        return 0;
    }
    GLuint id = 0;
    gl->glGenTextures(1, &id);
    const GLenum target = dimension == 3 ? GL_TEXTURE_3D : GL_TEXTURE_2D;
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(target, id);
    // An entry is 12 bytes, so rows are whole multiples of 4 and read without padding: 17 entries
    // take 204 bytes.
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (dimension == 3) {
        gl->glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        // The first index varies fastest: entry (x, y, z) is read from position x + size * (y +
        // size * z) in data.
        gl->glTexImage3D(target, 0, GL_RGB32F, size, size, size, 0, GL_RGB, GL_FLOAT, data);
    } else {
        gl->glTexImage2D(target, 0, GL_RGB32F, size, 1, 0, GL_RGB, GL_FLOAT, data);
    }
    gl->glBindTexture(target, 0);
    return id;
}

} // namespace Core
} // namespace NQVideoEngine
