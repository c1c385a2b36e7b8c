#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "support/GLTestFixture.h"
#include "Quick3DScene.h"
#include "effects/quick3d/Quick3DEffect.h"
#include "effects/quick3d/Quick3DGeometryData.h"
#include "effects/quick3d/Quick3DSceneShader.h"
#include "gl/GLShader.h"

// The scene program the 3-D effect generates, for tests that read back what its writers set.
namespace quick3dtest {

using NQVideoEngine::Core::GLShader;
using NQVideoEngine::Core::Quick3DGeometryData;
using NQVideoEngine::Core::Quick3DSceneShader;

// The names of a linked program's active uniforms; an array of a basic type gives every element, "map[0]" to
// "map[3]".
inline std::set<std::string> activeUniforms(GLuint program)
{
    QOpenGLExtraFunctions* gl = nqtest::GLEnvironment::gl();
    GLint count = 0;
    gl->glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    std::set<std::string> names;
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl->glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(name), &length, &size, &type, name);
        const std::string text(name, static_cast<size_t>(length));
        const std::string first = "[0]";
        if (size > 1 && text.size() > first.size() && text.compare(text.size() - first.size(), 3, first) == 0) {
            const std::string base = text.substr(0, text.size() - first.size());
            for (GLint k = 0; k < size; ++k) {
                names.insert(base + "[" + std::to_string(k) + "]");
            }
        } else {
            names.insert(text);
        }
    }
    return names;
}

// Model 1 a layer shape and model 2 a sphere, both bent and decaying, model 1 with a hole.
inline Quick3DSceneShader::ModelState fullState(int type)
{
    Quick3DSceneShader::ModelState state;
    state.present = true;
    state.type = type;
    state.hole = type == Quick3DGeometryData::kLayerShape;
    state.bend = true;
    state.edgeDecay = true;
    return state;
}

// Material 1 Blinn-Phong with its base colour from map 4, material 2 PBR with its base colour, metallic and
// roughness from maps 1 to 3: every map is sampled.
inline void mappedMaterials(Quick3DEffect& effect)
{
    whiteMaterial(effect, 0, kBlinnPhongEntry);
    whiteMaterial(effect, 1, kPBREntry);
    set(effect, kBaseColorType, 5);
    set(effect, kBaseColorType + kMaterialStride, 2);
    set(effect, kMetallicType + kMaterialStride, 3);
    set(effect, kRoughnessType + kMaterialStride, 4);
}

// The program the effect builds for model 1 a layer shape and model 2 a sphere (fullState) with
// mappedMaterials, built and in use; null when that fails.
inline std::shared_ptr<GLShader> fullSceneProgram(Quick3DEffect& effect)
{
    mappedMaterials(effect);
    effect.prepareForFrame(NQVideoEngine::Core::TimeUnit(0.0, 30.0));
    Quick3DSceneShader scene;
    scene.setModelState(0, fullState(Quick3DGeometryData::kLayerShape));
    scene.setModelState(1, fullState(Quick3DGeometryData::kSphere));
    std::shared_ptr<GLShader> shader = Quick3DSceneShader::NewProgram(scene.fragmentSource(&effect));
    if (!shader->buildShader() || !shader->useProgram()) {
        ADD_FAILURE() << "the scene program does not build";
        return nullptr;
    }
    return shader;
}

} // namespace quick3dtest
