/*
 * Creates and hands out the single Driver that owns the GL and EGL tables, and turns GL error
 * codes into log text. The static getters go through CurrentDriver, so whichever runs first builds
 * the instance.
 */
#include "gl/Driver.h"

#include "core/corelog.h"
#include "gl/EmptyOpenGL.h"

namespace NQVideoEngine {
namespace Core {

Driver* Driver::kJXLocalDriver = nullptr;

// The path string is a temporary that lives only until the OpenGLSuite constructor returns, so a
// pointer to its characters is valid no longer than that.
Driver::Driver(GLDevice device)
    : mEGL(new EGLSuite)
    , mGL(new OpenGLSuite(DefaultOpenGLLibraryPath(device).c_str()))
    , mDevice(device)
{
}

Driver::~Driver()
{
    delete mGL;
    delete mEGL;
}

Driver* Driver::CurrentDriver()
{
    if (kJXLocalDriver == nullptr) {
        kJXLocalDriver = new Driver(GLDeviceDefault);
    }
    return kJXLocalDriver;
}

OpenGLSuite* Driver::GL()
{
    return CurrentDriver()->mGL;
}

EGLSuite* Driver::EGL()
{
    return CurrentDriver()->mEGL;
}

GLDevice Driver::Device()
{
    return CurrentDriver()->mDevice;
}

bool Driver::IsDeviceSupported(GLDevice device)
{
    return device == GLDeviceDefault;
}

void Driver::SetDriverDevice(GLDevice)
{
    // The old tables go with the old driver, so pointers fetched earlier from GL() or EGL()
    // dangle. If no driver exists yet, deleting null does nothing.
    delete kJXLocalDriver;
    kJXLocalDriver = new Driver(GLDeviceDefault);
}

std::string Driver::DefaultEGLLibraryPath(GLDevice)
{
    return std::string();
}

std::string Driver::DefaultOpenGLLibraryPath(GLDevice)
{
    return std::string();
}

void Driver::fallbackToEmptyGL()
{
    // Only the GL table changes; the EGL object and the device stay.
    delete mGL;
    mGL = new EmptyOpenGL;
}

const char* NQGlErrorText(GLenum error)
{
    switch (error) {
    case GL_NO_ERROR:
        return "GL_NO_ERROR";
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default:
        return "Unknown GL Error";
    }
}

void NQGetGlError(const char* label)
{
    // Reading the error also clears it, so a later glGetError no longer reports it.
    JXLogInfo("%s-->%s", label ? label : "", NQGlErrorText(Driver::GL()->glGetError()));
}

} // namespace Core
} // namespace NQVideoEngine
