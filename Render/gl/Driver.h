#pragma once

#include <string>

#include "gl/OpenGLSuite.h"

namespace NQVideoEngine {
namespace Core {

// GL back ends; only device 0 exists.
enum GLDevice {
    GLDeviceDefault = 0,
};

// Stands where an EGL function table would be; nothing reads it.
class EGLSuite { };

// Owner of the process-wide GL function table. Created on first use without a lock (the first use happens
// on the render thread) and never destroyed at exit. Fetch Driver::GL() for every call: SetDriverDevice and
// fallbackToEmptyGL replace the table.
class Driver {
public:
    explicit Driver(GLDevice device);
    virtual ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    static OpenGLSuite* GL();
    static EGLSuite* EGL();
    static Driver* CurrentDriver();
    static GLDevice Device();
    static bool IsDeviceSupported(GLDevice device);
    // Replaces the singleton (and its table) with a new one for device 0, whatever the argument.
    static void SetDriverDevice(GLDevice device);
    static std::string DefaultEGLLibraryPath(GLDevice device);
    static std::string DefaultOpenGLLibraryPath(GLDevice device);

    // Deletes the current table and installs an EmptyOpenGL in its place.
    void fallbackToEmptyGL();

    static Driver* kJXLocalDriver;

private:
    EGLSuite* mEGL;
    OpenGLSuite* mGL;
    GLDevice mDevice;
};

// Reads one GL error through the table and logs "label-->error text" at information level.
void NQGetGlError(const char* label);
// The log text of a glGetError code.
const char* NQGlErrorText(GLenum error);

} // namespace Core
} // namespace NQVideoEngine
