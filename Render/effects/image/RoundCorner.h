#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of RoundCorner: percent of half the shorter side.
struct RoundCornerSettings {
    float topLeft = 0.0f;
    float topRight = 0.0f;
    float bottomLeft = 0.0f;
    float bottomRight = 0.0f;
};

// Cuts the layer to a rounded rectangle with a radius of its own at each corner; the output alpha is the corner
// mask alone, with a soft edge of one pixel.
class RoundCorner : public StreamedShaderEffect<RoundCorner, RoundCornerSettings> {
public:
    static const char* const kMatchName;

    using Settings = RoundCornerSettings;
    // The radii in rendered pixels and the output size.
    struct Uniforms {
        Vec2T<float> viewSize;
        float topLeft = 0.0f;
        float topRight = 0.0f;
        float bottomLeft = 0.0f;
        float bottomRight = 0.0f;
    };

    explicit RoundCorner(RenderLayer* host);
    RoundCorner(const RoundCorner& other);
    ~RoundCorner() override;

    // Keeps the fetched program: it stays registered under the match name.
    void unprepare() override;

    static Uniforms uniformsFor(const Settings& settings, const Vec2i& size);
    static const char* fragmentSource();

private:
    friend class StreamedShaderEffect<RoundCorner, RoundCornerSettings>;
    static const StreamTable<RoundCorner, Settings>& streamTable();
    void setUniforms(GLShader& shader, const Vec2i& viewPort) const override;
};

} // namespace Core
} // namespace NQVideoEngine
