#pragma once

#include <memory>
#include <string>

#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GaussianBlurEffect;

// The stream values of a frame of AdobeCCImageWipeEffect.
struct ImageWipeSettings {
    // The wipe position on the gradient's 0..1 scale.
    float completion = 0.0f;
    // Width of the soft edge on the same scale.
    float softness = 0.0f;
    // Above 0 the gradient is blurred with half this scale.
    float blur = 0.0f;
    std::string layerId;
    // 0 red, 1 green, 2 blue, 3 alpha, 4 luminance, 5 lightness, 6 hue, 7 saturation.
    int channel = 3;
    bool inverse = false;
};

// Removes the layer's pixels in the order one channel of another layer's image gives, with an optional soft edge.
class AdobeCCImageWipeEffect : public StreamedShaderEffect<AdobeCCImageWipeEffect, ImageWipeSettings> {
public:
    static const char* const kMatchName;

    using Settings = ImageWipeSettings;

    explicit AdobeCCImageWipeEffect(RenderLayer* host);
    AdobeCCImageWipeEffect(const AdobeCCImageWipeEffect& other);
    ~AdobeCCImageWipeEffect() override;

    static const char* fragmentSource();

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
                            std::set<std::string>& visitedLayers) override;

    // The blur of the gradient, made when first needed.
    const GaussianBlurEffect* gradientBlur() const { return mBlur.get(); }

private:
    friend class StreamedShaderEffect<AdobeCCImageWipeEffect, ImageWipeSettings>;
    static const StreamTable<AdobeCCImageWipeEffect, Settings>& streamTable();

    std::unique_ptr<GaussianBlurEffect> mBlur;
};

} // namespace Core
} // namespace NQVideoEngine
