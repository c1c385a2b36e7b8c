#pragma once

#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "properties/StreamTable.h"
#include "tree/RenderLayerStyle.h"

namespace NQVideoEngine {
namespace Core {

// A solid outline of the layer's opaque parts, outside, inside or centred on their edge, blended onto what lies
// below the layer. The edge is found from the layer's alpha on a circle of 32 points around each pixel.
class StrokeLayerStyle : public RenderLayerStyle {
public:
    static constexpr const char* kEnableKey = "frameFX/enabled";
    enum Position { kOutside = 1, kInside = 2, kCentre = 3 };

    explicit StrokeLayerStyle(RenderAVLayer* layer);
    StrokeLayerStyle(const StrokeLayerStyle& other);
    ~StrokeLayerStyle() override;

    void prepareForFrame(const TimeUnit& time) override;
    bool hasAnimation() override;
    bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time) override;

    // register: the program goes to the layer's shader manager and null is returned.
    std::shared_ptr<GLShader> buildShader(BlendMode mode, bool registerWithManager);

    BlendMode blendMode() const { return mBlendMode; }
    const ColorT<float>& color() const { return mColor; }
    float size() const { return mSize; }
    float opacity() const { return mOpacity; }
    int strokePosition() const { return mStrokePosition; }

private:
    static const StreamTable<StrokeLayerStyle>& streamTable();

    BlendMode mBlendMode = BlendNormal;
    ColorT<float> mColor = ColorT<float>(1, 1, 1, 1);
    float mSize = 3;
    float mOpacity = 1;
    int mStrokePosition = 0;
    // In the table's row order.
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
