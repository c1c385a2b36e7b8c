#pragma once

namespace NQVideoEngine {
namespace Core {

// Fixed GLSL 3 texts of the ray-marched 3-D effects.
namespace Quick3DShaderLib {

// Jump-flood distance field of a model layer (drawn through the runner's plain GLSL 3 quad stage): the seed
// pass, the jump pass, and the declarations and first half of the output pass's main.
extern const char* const JFFragmentInit;
extern const char* const JFFragmentJump;
extern const char* const JFFragmentOutputDefine;
extern const char* const JFFragmentOutputStart;

// The scene program, drawn through the runner's plain GLSL 3 quad stage: the input, constants, structures and
// globals; the uniforms and output; declarations of the generated functions; the pure library (model distance
// primitives, value noise, blends, the box test and the bend warp with its axis variants); the lighting, shadow
// and texture-mapping functions; and the march with its normals, supersampling and main.
extern const char* const SceneFragmentDefine;
extern const char* const SceneFragmentUniform;
extern const char* const SceneFragmentFuncDeclare;
extern const char* const SceneFragmentFunc;
extern const char* const SceneShadingFunc;
extern const char* const SceneFragmentMain;

} // namespace Quick3DShaderLib

} // namespace Core
} // namespace NQVideoEngine
