#pragma once

#include <memory>
#include <vector>

#include "core/AffineT.h"
#include "core/ColorT.h"
#include "properties/StreamTable.h"
#include "tree/RenderLayerStyle.h"

namespace NQVideoEngine {
namespace Core {

class AEBlendPass;
class AEBlendPass2;
class GaussianBlurEffect;

// A soft, coloured copy of the layer's silhouette under the layer, moved along a light angle by a distance and
// blended onto what lies below through a blend mode and an opacity.
class DropShadowLayerStyle : public RenderLayerStyle {
public:
    static constexpr const char* kEnableKey = "dropShadow/enabled";

    explicit DropShadowLayerStyle(RenderAVLayer* layer);
    DropShadowLayerStyle(const DropShadowLayerStyle& other);
    ~DropShadowLayerStyle() override;

    void setParent(RenderLayer* parent) override;
    void prepareForFrame(const TimeUnit& time) override;
    bool hasAnimation() override;
    void unprepare() override;
    // Always true.
    bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time) override;

    const AffineT<float>& offsetTransform() const { return mOffsetTransform; }
    BlendMode blendMode() const { return mBlendMode; }
    const ColorT<float>& color() const { return mColor; }
    float opacity() const { return mOpacity; }
    // The blur scale handed to the blur: a third of the size parameter.
    float blurSize() const { return mBlurSize; }
    GaussianBlurEffect* blurEffect() const { return mBlurEffect; }

private:
    static const StreamTable<DropShadowLayerStyle>& streamTable();
    void makePasses();

    AffineT<float> mOffsetTransform;
    BlendMode mBlendMode = BlendNormal;
    ColorT<float> mColor = ColorT<float>(1, 1, 1, 1);
    float mOpacity = 1;
    float mAngle = 0;
    float mDistance = 0;
    float mBlurSize = 0;
    // In the table's row order.
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    GaussianBlurEffect* mBlurEffect = nullptr;
    AEBlendPass* mLayerBlendPass = nullptr;
    AEBlendPass2* mShadowBlendPass = nullptr;
};

} // namespace Core
} // namespace NQVideoEngine
