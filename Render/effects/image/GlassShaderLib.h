#pragma once

namespace NQVideoEngine {
namespace Core {

// The GLSL 1.00 fragment stages of the glass looks, one per look (drawn with GLPassRunner::kPlainQuadVertex).
struct GlassShaderLib {
    static const char* const AcrylicFragmentShader;
    static const char* const NoiseFragmentShader;
    static const char* const FrostedFragmentShader;
    static const char* const RefractionFragmentShader;
};

} // namespace Core
} // namespace NQVideoEngine
