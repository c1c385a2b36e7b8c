#pragma once

#include <memory>
#include <string>

#include "core/ColorT.h"
#include "core/Mat4T.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GaussianBlurRender;
class ResizeEffect;

// The stream values of a frame of GlassEffect; menu values are zero-based.
struct GlassSettings {
    // 0 acrylic, 1 frosted, 2 refraction (clamped into that range).
    int type = 0;
    std::string mapId;
    // 0..3 blur at a reduced size, 4 grain without blur (clamped into that range).
    int blurStrength = 0;
    float lumaTint = 0.5f;
    float noiseOpacity = 0.5f;
    float refraction = 0.5f;
    int columns = 100;
    int rows = 100;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float rotation = 0.0f;
    float patternBlur = 1.0f;
    float randomX = 0.0f;
    float randomY = 0.0f;
    int patternSeed = 0;
    int colorSeed = 0;
    float shapeSize = 100.0f;
    float offsetStrength = 0.0f;
    float displacement = 0.0f;
    float displacementEvolution = 0.0f;
    int displacementSeed = 0;
    float chromaticAberration = 0.0f;
    // 0 colour, 1 layer.
    int reflectionType = 0;
    ColorT<float> reflectionColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string reflectionLayer;
    float reflectionStrength = 0.5f;
    float oilStrength = 0.5f;
    float oilEvolution = 0.0f;
    float translate[3] = {0.0f, 0.0f, 500.0f};
    float rotate[3] = {0.0f, 0.0f, 0.0f};
    float sphereMix = 2.0f;
    bool noBackground = false;
};

// A glass pane over the layer: acrylic (blurred, grainy, tinted), frosted (a cell pattern as bump map) or a
// refracting, reflecting blob.
class GlassEffect : public StreamedShaderEffect<GlassEffect, GlassSettings> {
public:
    static const char* const kMatchName;
    static const unsigned char kColorRamps[120];

    using Settings = GlassSettings;

    explicit GlassEffect(RenderLayer* host);
    GlassEffect(const GlassEffect& other);
    ~GlassEffect() override;

    void prepareForFrame(const TimeUnit& time) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
                            std::set<std::string>& visitedLayers) override;

    // Downscale factor and blur scale of a zero-based blur strength 0..3; (0, 0) for the grain-only value.
    static void blurStep(int blurStrength, int& factor, float& scale);
    // The layer id of the frame: the reflection layer for a layer-reflecting blob, else the glass map.
    const std::string& layerId() const;

    const std::shared_ptr<GLTexture>& reducedTexture() const { return mMipMap; }
    const std::shared_ptr<GLTexture>& reducedTempTexture() const { return mMipMapTemp; }
    const GaussianBlurRender* blurRender() const { return mBlur.get(); }

private:
    friend class StreamedShaderEffect<GlassEffect, GlassSettings>;
    static const StreamTable<GlassEffect, Settings>& streamTable();
    void createMipMap(const Vec2i& size);
    void deleteMipMap();

    std::unique_ptr<GaussianBlurRender> mBlur;
    std::unique_ptr<ResizeEffect> mResize;
    std::shared_ptr<GLTexture> mMipMap;
    std::shared_ptr<GLTexture> mMipMapTemp;
    std::shared_ptr<GLTexture> mRamp;
    Mat4T<float> mModelInverse;
};

} // namespace Core
} // namespace NQVideoEngine
