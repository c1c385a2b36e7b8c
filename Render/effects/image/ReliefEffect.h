#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of ReliefEffect.
struct ReliefSettings {
    // Degrees; 0 looks right, 90 down, -90 up in the upright image.
    float angle = 0.0f;
    // Rendered pixels.
    int distance = 1;
};

// Embosses the layer: opaque mid grey raised or lowered by the luminance difference between each pixel and its
// neighbour a distance away in a direction.
class ReliefEffect : public StreamedShaderEffect<ReliefEffect, ReliefSettings> {
public:
    static const char* const kMatchName;

    using Settings = ReliefSettings;
    struct Uniforms {
        // Minus the angle: the shader turns counter-clockwise with the image's v upward.
        float angle = 0.0f;
        Vec2T<float> texelSize;
    };

    explicit ReliefEffect(RenderLayer* host);
    ReliefEffect(const ReliefEffect& other);
    ~ReliefEffect() override;

    static Uniforms uniformsFor(const Settings& settings, const Vec2i& size);
    static const char* vertexSource();
    static const char* fragmentSource();

private:
    friend class StreamedShaderEffect<ReliefEffect, ReliefSettings>;
    static const StreamTable<ReliefEffect, Settings>& streamTable();
    void setUniforms(GLShader& shader, const Vec2i& viewPort) const override;
};

} // namespace Core
} // namespace NQVideoEngine
