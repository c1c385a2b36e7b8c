#pragma once

#include <string>
#include <vector>

#include "core/Mat4T.h"
#include "core/Vec2T.h"
#include "core/Vec3T.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// One uniform of the 3-D scene program as data: one integer, 1 to 4 floats, a 4x4 matrix, or a 2-D sampler
// with its texture and unit.
struct Quick3DUniform {
    enum Kind { kInt, kFloat, kMatrix, kSampler };
    std::string name;
    Kind kind = kFloat;
    // Floats in use: 1 to 4, 16 for a matrix.
    int count = 1;
    float values[16] = {};
    // The integer, or the sampler's texture unit.
    int integer = 0;
    unsigned texture = 0;

    static Quick3DUniform Int(const std::string& name, int x);
    static Quick3DUniform Float(const std::string& name, float x);
    static Quick3DUniform Float(const std::string& name, float x, float y);
    static Quick3DUniform Float(const std::string& name, float x, float y, float z);
    static Quick3DUniform Float(const std::string& name, float x, float y, float z, float w);
    static Quick3DUniform Float(const std::string& name, const Vec2T<float>& v);
    static Quick3DUniform Float(const std::string& name, const Vec3T<float>& v);
    static Quick3DUniform Matrix(const std::string& name, const Mat4T<float>& m);
    static Quick3DUniform Sampler(const std::string& name, unsigned texture, int unit);
};

// Uniforms in the order they are written.
struct Quick3DUniforms {
    std::vector<Quick3DUniform> list;

    void add(const Quick3DUniform& uniform) { list.push_back(uniform); }
    void add(const Quick3DUniforms& more) { list.insert(list.end(), more.list.begin(), more.list.end()); }
    // The last uniform of that name; null when there is none.
    const Quick3DUniform* find(const std::string& name) const;
    std::vector<std::string> names() const;
    // Writes every uniform to the shader, in order; nothing without a shader.
    void upload(GLShader* shader) const;
};

} // namespace Core
} // namespace NQVideoEngine
