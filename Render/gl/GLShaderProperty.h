#pragma once

#include <map>
#include <string>

namespace NQVideoEngine {
namespace Core {

// Kind of the two sources of a program.
enum GLShaderType {
    GLShaderTypeES2 = 0, // GLSL ES 1.00 style, compiled as written
    GLShaderTypeGLSL3 = 1, // complete GLSL 3 sources
    GLShaderTypeES2AsGLSL3 = 2, // GLSL ES 1.00 style, compiled as GLSL 3 through adapter macros
};

// The shader map a program is registered in, and the order in which lookups search them (0 first).
enum GLShaderCachePriority {
    GLShaderCachePriority0 = 0,
    GLShaderCachePriority1 = 1,
    GLShaderCachePriority2 = 2,
    GLShaderCachePriority3 = 3,
};

// A program as a pass describes it once.
struct GLShaderProperty {
    GLShaderType type = GLShaderTypeES2;
    std::string vertex;
    std::string fragment;
    GLShaderCachePriority priority = GLShaderCachePriority0;
    std::map<std::string, int> attributes;
};

} // namespace Core
} // namespace NQVideoEngine
