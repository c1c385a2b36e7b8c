/*
 * Turns the GL_VERSION text into an integer code by matching substrings for GL ES and the leading
 * characters for desktop GL.
 */
#include "gl/GLBase.h"

#include <cstring>

#include "gl/Driver.h"

namespace NQVideoEngine {
namespace Core {

int GLBase::GetOpenGLVersion()
{
    return ParseOpenGLVersion(reinterpret_cast<const char*>(Driver::GL()->glGetString(GL_VERSION)));
}

int GLBase::ParseOpenGLVersion(const char* version)
{
    if (version == nullptr) {
        return 0;
    }
    if (strstr(version, "OpenGL ES") != nullptr) {
        static const struct {
            const char* text;
            int code;
        } es[] = {
            {"OpenGL ES 3.2", 5}, {"OpenGL ES 3.1", 4}, {"OpenGL ES 3.0", 3}, {"OpenGL ES 2.", 2}, {"OpenGL ES 1.", 1}};
        for (const auto& entry : es) {
            // The last two entries stop at the dot, so they match whatever the minor version is.
            if (strstr(version, entry.text) != nullptr) {
                return entry.code;
            }
        }
        return 5;
    }
    static const char* const desktop[] = {
        "1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "2.0", "2.1", "3.0", "3.1", "3.2", "3.3", "4.0", "4.1", "4.2", "4.3"};
    for (int i = 0; i < 16; ++i) {
        // The code follows the array order: "3.3.0" matches index 11 and gives 31. "4.6.0" matches
        // no entry and falls through to 36.
        if (strncmp(version, desktop[i], 3) == 0) {
            return 20 + i;
        }
    }
    return 36;
}

} // namespace Core
} // namespace NQVideoEngine
