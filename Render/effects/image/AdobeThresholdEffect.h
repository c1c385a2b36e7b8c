#pragma once

#include <memory>
#include <string>
#include <vector>

#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of AdobeThresholdEffect.
struct ThresholdSettings {
    // Compared with the grey value (0..1) as stored, not divided.
    float level = 0.5f;
};

// Turns every pixel white where its grey value reaches a level and black elsewhere, keeping its alpha.
class AdobeThresholdEffect : public StreamedShaderEffect<AdobeThresholdEffect, ThresholdSettings> {
public:
    static const char* const kMatchName;

    using Settings = ThresholdSettings;

    explicit AdobeThresholdEffect(RenderLayer* host);
    // Keeps the source's current level.
    AdobeThresholdEffect(const AdobeThresholdEffect& other);
    ~AdobeThresholdEffect() override;

    static const char* fragmentSource();

private:
    friend class StreamedShaderEffect<AdobeThresholdEffect, ThresholdSettings>;
    static const StreamTable<AdobeThresholdEffect, Settings>& streamTable();
    std::string drawKey() const override;
    void setUniforms(GLShader& shader, const Vec2i& viewPort) const override;
};

} // namespace Core
} // namespace NQVideoEngine
