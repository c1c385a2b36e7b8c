#pragma once

#include <memory>
#include <string>

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of AdobeMagnifyEffect.
struct MagnifySettings {
    // 2 square, 3 diamond, else circle.
    int shape = 1;
    Vec2T<float> center;
    // Percent.
    float magnification = 150.0f;
    // 1 none, 2 size follows magnification, 3 or more size and feather follow it.
    int link = 1;
    float size = 100.0f;
    float feather = 0.0f;
    // Percent.
    float opacity = 100.0f;
    // 1 nearest pixel, 2 smooth, 3 scattered.
    int scaling = 1;
    // 1 lens only, 2 lens over the image, 3 to 18 blend formulas.
    int blendMode = 2;
    float resizeLayer = 0.0f;
    float strokeWidth = 0.0f;
    ColorT<float> strokeColor{0.2f, 0.2f, 0.2f, 1.0f};
};

// The uniforms of one draw, in output pixels.
struct MagnifyLens {
    Vec2T<float> texSize;
    Vec2T<float> center;
    float size = 0.0f;
    float sizeLessFeather = 0.0f;
    float feather = 0.0f;
    float opacity = 1.0f;
    float magnification = 1.5f;
    int shapeKind = 1;
    int scalingKind = 1;
    int blendKind = 1;
    int blendMode = 2;
    Vec2T<float> contentUVMin{0.0f, 0.0f};
    Vec2T<float> contentUVSize{1.0f, 1.0f};
    Vec2T<float> shapeAniso{1.0f, 1.0f};
    float posForward = 0.0f;
    float strokeWidth = 0.0f;
    ColorT<float> strokeColor;
};

// A magnifying lens over the layer's image, optionally growing the layer so that the lens is not cut.
class AdobeMagnifyEffect : public StreamedShaderEffect<AdobeMagnifyEffect, MagnifySettings> {
public:
    static const char* const kMatchName;
    // Largest growth on each side, in layer units, and the output size above which a warning is logged.
    static constexpr int kMaxExtent = 4096;

    using Settings = MagnifySettings;

    explicit AdobeMagnifyEffect(RenderLayer* host);
    AdobeMagnifyEffect(const AdobeMagnifyEffect& other);
    ~AdobeMagnifyEffect() override;

    static const char* fragmentSource();

    void prepareForFrame(const TimeUnit& time) override;
    bool willExtendLayerSize(LayerSizeExtendData& data, const TimeUnit& time) override;
    void setFollowAdjustmentHost(bool follow) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;

    // The lens of the loaded values for the layer as it stands.
    MagnifyLens lens() const;

private:
    friend class StreamedShaderEffect<AdobeMagnifyEffect, MagnifySettings>;
    static const StreamTable<AdobeMagnifyEffect, Settings>& streamTable();
};

} // namespace Core
} // namespace NQVideoEngine
