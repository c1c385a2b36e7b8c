#pragma once

namespace NQVideoEngine {
namespace Core {

// Fixed GLSL 3 texts of the ray-marched 3-D effects.
namespace Quick3DShaderLib {

// Jump-flood distance field of a model layer: the pass-through stage, the seed pass, the jump pass, and the
// declarations and first half of the output pass's main.
extern const char* const JFVertexShader;
extern const char* const JFFragmentInit;
extern const char* const JFFragmentJump;
extern const char* const JFFragmentOutputDefine;
extern const char* const JFFragmentOutputStart;

// The scene library's model distance primitives, value noise and the bend warp with its axis variants.
extern const char* const SceneFragmentFunc;

} // namespace Quick3DShaderLib

} // namespace Core
} // namespace NQVideoEngine
