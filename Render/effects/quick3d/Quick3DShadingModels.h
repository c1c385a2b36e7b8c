#pragma once

#include <string>

namespace NQVideoEngine {
namespace Core {

class Quick3DMaterialData;

// GLSL pieces of the shading models a material combines. Each class emits the structures it needs, the uniform
// block of material index, forward declarations, shared functions and the per-material function whose name ends
// in index.

// Physically based (GGX); pbrRender + index (p, normal) returns vec4.
class Quick3DPBRShader {
public:
    static std::string GetDefineStr();
    static std::string GetUniformStr(int index);
    static std::string GetFuncDeclareStr();
    static std::string GetFuncStr();
    static std::string GetMainFunc(const Quick3DMaterialData& material, int index);
};

// blinnPhongRender + index (p, normal) returns vec4.
class Quick3DBlinnPhongShader {
public:
    static std::string GetDefineStr();
    static std::string GetUniformStr(int index);
    static std::string GetFuncDeclareStr();
    static std::string GetFuncStr();
    static std::string GetMainFunc(const Quick3DMaterialData& material, int index);
};

// Depth gradient; depthRender + index (colour, world position, model index) returns vec3.
class Quick3DDepthShader {
public:
    static std::string GetDefineStr();
    static std::string GetUniformStr(int index);
    static std::string GetFuncDeclareStr();
    static std::string GetFuncStr();
    static std::string GetMainFunc(const Quick3DMaterialData& material, int index);
};

// Rim; fresnelRender + index (colour, view, normal) returns vec3.
class Quick3DFresnelShader {
public:
    static std::string GetDefineStr();
    static std::string GetUniformStr(int index);
    static std::string GetFuncDeclareStr();
    static std::string GetFuncStr();
    static std::string GetMainFunc(const Quick3DMaterialData& material, int index);
};

// A reflection strength block; no material kind selects it and it has no function.
class Quick3DReflectShader {
public:
    static std::string GetDefineStr();
    static std::string GetUniformStr(int index);
    static std::string GetFuncDeclareStr();
    static std::string GetFuncStr();
    static std::string GetMainFunc(const Quick3DMaterialData& material, int index);
};

} // namespace Core
} // namespace NQVideoEngine
