#pragma once

#include <memory>
#include <string>

#include "core/Vec2i.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of the venetian blinds.
struct VenetianBlindsValues {
    // A fraction.
    float completion = 0.0f;
    // Degrees.
    float direction = 0.0f;
    // Layer pixels.
    float width = 0.0f;
    float feather = 0.0f;
};

// Cuts the layer into parallel blinds across the direction, counted from the layer's middle line outwards; each
// closes as the transition completes.
class VenetianBlindsEffect : public StreamedShaderEffect<VenetianBlindsEffect, VenetianBlindsValues> {
public:
    static const char* const kMatchName;

    explicit VenetianBlindsEffect(RenderLayer* host);
    VenetianBlindsEffect(const VenetianBlindsEffect& other);
    ~VenetianBlindsEffect() override;

    // False without input, at no completion, or with no blind width; at full completion the destination is
    // cleared and nothing drawn.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;

    static const std::string& fragmentSource();

protected:
    void setUniforms(GLShader& shader, const Vec2i& viewPort) const override;

private:
    friend class StreamedShaderEffect<VenetianBlindsEffect, VenetianBlindsValues>;
    static const StreamTable<VenetianBlindsEffect, VenetianBlindsValues>& streamTable();
};

} // namespace Core
} // namespace NQVideoEngine
