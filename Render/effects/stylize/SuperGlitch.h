#pragma once

#include <string>

#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of the super glitch.
struct SuperGlitchValues {
    int glitchType = 1;
    float speed = 1.0f;
};

// Distorts the layer with a glitch that changes over time: sideways-shifted random slices and a channel offset
// (type 1), or a line-by-line sine wobble with a red/blue split (type 2).
class SuperGlitch : public StreamedShaderEffect<SuperGlitch, SuperGlitchValues> {
public:
    static const char* const kMatchName;

    enum GlitchType { Slices = 1, Wave = 2 };

    explicit SuperGlitch(RenderLayer* host);
    SuperGlitch(const SuperGlitch& other);
    ~SuperGlitch() override;

    // False without input; a glitch type other than 1 and 2 leaves the input as it is (logged).
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;

    // The shaders' time: the frame's seconds times the speed, in double precision.
    static float shaderTime(double seconds, float speed);
    static const std::string& fragmentSource(GlitchType type);

protected:
    std::string drawKey() const override;
    void setUniforms(GLShader& shader, const Vec2i& viewPort) const override;

private:
    friend class StreamedShaderEffect<SuperGlitch, SuperGlitchValues>;
    static const StreamTable<SuperGlitch, SuperGlitchValues>& streamTable();

    float mTime = 0.0f;
};

} // namespace Core
} // namespace NQVideoEngine
