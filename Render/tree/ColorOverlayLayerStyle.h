#pragma once

#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "properties/StreamTable.h"
#include "tree/RenderLayerStyle.h"

namespace NQVideoEngine {
namespace Core {

// Replaces the colour of the layer's visible pixels by a solid colour, mixed through a blend mode and an
// opacity, keeping each pixel's alpha.
class ColorOverlayLayerStyle : public RenderLayerStyle {
public:
    static constexpr const char* kEnableKey = "solidFill/enabled";

    explicit ColorOverlayLayerStyle(RenderAVLayer* layer);
    ColorOverlayLayerStyle(const ColorOverlayLayerStyle& other);
    ~ColorOverlayLayerStyle() override;

    void prepareForFrame(const TimeUnit& time) override;
    bool hasAnimation() override;
    // Always true.
    bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time) override;

    std::shared_ptr<GLShader> buildShader(BlendMode mode, bool registerWithManager);

    BlendMode blendMode() const { return mBlendMode; }
    const ColorT<float>& color() const { return mColor; }
    float opacity() const { return mOpacity; }

private:
    static const StreamTable<ColorOverlayLayerStyle>& streamTable();

    // In the table's row order.
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    BlendMode mBlendMode = BlendNormal;
    ColorT<float> mColor = ColorT<float>(1, 1, 1, 1);
    float mOpacity = 1;
};

} // namespace Core
} // namespace NQVideoEngine
