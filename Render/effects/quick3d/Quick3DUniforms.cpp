/*
 * Packs shader uniforms into plain records and writes them to a shader later, so a set can be
 * built, joined and searched without touching the shader. The factories copy their arguments into
 * a record whose kind says which of its fields hold data. The upload then walks the list in
 * insertion order and picks the setter by that kind. A name may occur more than once: the later
 * write is the one the shader keeps, and the lookup searches backwards to agree with it.
 */
#include "effects/quick3d/Quick3DUniforms.h"

#include "gl/GLShader.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Copies the numbers, so the caller's array may go out of scope afterwards. The record has room
// for 16 floats and count is not checked here: it must be 1 to 16, and values must hold that many.
Quick3DUniform floats(const std::string& name, int count, const float* values)
{
    Quick3DUniform u;
    u.name = name;
    u.kind = Quick3DUniform::kFloat;
    u.count = count;
    for (int i = 0; i < count; ++i) {
        u.values[i] = values[i];
    }
    return u;
}

} // namespace

Quick3DUniform Quick3DUniform::Int(const std::string& name, int x)
{
    Quick3DUniform u;
    u.name = name;
    u.kind = kInt;
    u.integer = x;
    return u;
}

Quick3DUniform Quick3DUniform::Float(const std::string& name, float x)
{
    return floats(name, 1, &x);
}

Quick3DUniform Quick3DUniform::Float(const std::string& name, float x, float y)
{
    const float v[] = {x, y};
    return floats(name, 2, v);
}

Quick3DUniform Quick3DUniform::Float(const std::string& name, float x, float y, float z)
{
    const float v[] = {x, y, z};
    return floats(name, 3, v);
}

Quick3DUniform Quick3DUniform::Float(const std::string& name, float x, float y, float z, float w)
{
    const float v[] = {x, y, z, w};
    return floats(name, 4, v);
}

Quick3DUniform Quick3DUniform::Float(const std::string& name, const Vec2T<float>& v)
{
    return Float(name, v.x, v.y);
}

Quick3DUniform Quick3DUniform::Float(const std::string& name, const Vec3T<float>& v)
{
    return Float(name, v.x, v.y, v.z);
}

Quick3DUniform Quick3DUniform::Matrix(const std::string& name, const Mat4T<float>& m)
{
    // The kind has to be changed after the copy because floats sets kFloat; left so, upload would
    // send just the first four numbers, as a vector.
    Quick3DUniform u = floats(name, 16, m.m);
    u.kind = kMatrix;
    return u;
}

Quick3DUniform Quick3DUniform::Sampler(const std::string& name, unsigned texture, int unit)
{
    Quick3DUniform u;
    u.name = name;
    u.kind = kSampler;
    u.integer = unit;
    u.texture = texture;
    return u;
}

const Quick3DUniform* Quick3DUniforms::find(const std::string& name) const
{
    for (auto u = list.rbegin(); u != list.rend(); ++u) {
        if (u->name == name) {
            // The address points into list, so adding another uniform may invalidate it.
            return &*u;
        }
    }
    return nullptr;
}

std::vector<std::string> Quick3DUniforms::names() const
{
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const Quick3DUniform& u : list) {
        out.push_back(u.name);
    }
    return out;
}

void Quick3DUniforms::upload(GLShader* shader) const
{
    if (shader == nullptr) {
        return;
    }
    for (const Quick3DUniform& u : list) {
        const float* v = u.values;
        switch (u.kind) {
        case Quick3DUniform::kInt:
            shader->setUniform1i(u.name, u.integer);
            break;
        case Quick3DUniform::kMatrix:
            shader->setUniformMatrix4f(u.name, Mat4T<float>(v));
            break;
        case Quick3DUniform::kSampler:
            shader->setUniformTexture(u.name, GL_TEXTURE_2D, static_cast<int>(u.texture), u.integer);
            break;
        case Quick3DUniform::kFloat:
            if (u.count == 1) {
                shader->setUniform1f(u.name, v[0]);
            } else if (u.count == 2) {
                shader->setUniform2f(u.name, v[0], v[1]);
            } else if (u.count == 3) {
                shader->setUniform3f(u.name, v[0], v[1], v[2]);
            } else {
                shader->setUniform4f(u.name, v[0], v[1], v[2], v[3]);
            }
            break;
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
