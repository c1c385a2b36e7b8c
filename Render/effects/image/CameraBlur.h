#pragma once

#include <memory>
#include <string>

#include "core/Vec2T.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

class CameraBlurJumpFoldBlur;
class CameraBlurMapRender;

// The stream values of a frame of CameraBlur.
struct CameraBlurSettings {
    // 1 circle, 2 hexagon, 3 pentagon.
    int shape = 2;
    // Pixels at full map weight, before the resolution ratio.
    int strength = 20;
    int quality = 3;
    bool show = false;
    // Map type 1..6.
    int type = 1;
    std::string layerId;
    float feather = 250.0f;
    Vec2T<float> center{50.0f, 50.0f};
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f;
    // The map value that stays sharp, 0..1.
    float focal = 0.0f;
    bool invert = false;
};

// A lens blur whose strength follows a blur map, averaged over a circle, hexagon or pentagon from a row prefix sum.
class CameraBlur : public StreamedShaderEffect<CameraBlur, CameraBlurSettings> {
public:
    static const char* const kMatchName;

    using Settings = CameraBlurSettings;

    explicit CameraBlur(RenderLayer* host);
    CameraBlur(const CameraBlur& other);
    ~CameraBlur() override;

    static const char* fragmentSource();

    void prepareForFrame(const TimeUnit& time) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
                            std::set<std::string>& visitedLayers) override;

    // p plus the layer's accumulated extension offset.
    Vec2T<float> transitionPosition(const Vec2T<float>& p) const;
    // Blur strength in output pixels.
    int blurAmount() const;
    // The largest kernel radius, in prefix-sum map texels, the final pass sums (2 * 1024 + 1 rows).
    static constexpr int kMaxRadius = 1024;

    const CameraBlurJumpFoldBlur* jumpFold() const { return mJumpFold.get(); }
    const CameraBlurMapRender* mapRender() const { return mMap.get(); }

private:
    friend class StreamedShaderEffect<CameraBlur, CameraBlurSettings>;
    static const StreamTable<CameraBlur, Settings>& streamTable();
    // Whether the custom map layer is the effect's own adjustment, light, camera or text layer, whose map is the
    // effect's input.
    bool ownLayerMap(const TimeUnit& time) const;

    std::unique_ptr<CameraBlurJumpFoldBlur> mJumpFold;
    std::unique_ptr<CameraBlurMapRender> mMap;
    bool mRadiusBounded = false;
};

} // namespace Core
} // namespace NQVideoEngine
