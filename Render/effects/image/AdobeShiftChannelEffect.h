#pragma once

#include <memory>
#include <string>
#include <vector>

#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of AdobeShiftChannelEffect: one zero-based source per output channel.
struct ShiftChannelSettings {
    int alpha = 0;
    int red = 1;
    int green = 2;
    int blue = 3;
};

// Fills each output channel from a chosen property of the input pixel: one of its channels, its luminance, hue,
// lightness or saturation, or the constants one and zero.
class AdobeShiftChannelEffect : public StreamedShaderEffect<AdobeShiftChannelEffect, ShiftChannelSettings> {
public:
    static const char* const kMatchName;

    // Zero-based source indices.
    enum Source { Alpha, Red, Green, Blue, Luminance, Hue, Lightness, Saturation, Full, Off, kSourceCount };

    using Settings = ShiftChannelSettings;

    explicit AdobeShiftChannelEffect(RenderLayer* host);
    // Keeps the source's current choices.
    AdobeShiftChannelEffect(const AdobeShiftChannelEffect& other);
    ~AdobeShiftChannelEffect() override;

    // The sources the shader receives: a choice outside the ten sources takes the channel's own.
    static Settings uniformsFor(const Settings& settings);
    static const char* fragmentSource();

private:
    friend class StreamedShaderEffect<AdobeShiftChannelEffect, ShiftChannelSettings>;
    static const StreamTable<AdobeShiftChannelEffect, Settings>& streamTable();
    std::string drawKey() const override;
    void setUniforms(GLShader& shader, const Vec2i& viewPort) const override;
};

} // namespace Core
} // namespace NQVideoEngine
