#pragma once

namespace NQVideoEngine {
namespace Core {

// The GLSL 1.00 sources of the glass looks: one vertex stage for all, one fragment stage per look.
struct GlassShaderLib {
    static const char* const GlassVertexShader;
    static const char* const AcrylicFragmentShader;
    static const char* const NoiseFragmentShader;
    static const char* const FrostedFragmentShader;
    static const char* const RefractionFragmentShader;
};

} // namespace Core
} // namespace NQVideoEngine
