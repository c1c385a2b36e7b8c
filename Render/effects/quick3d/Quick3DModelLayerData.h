#pragma once

#include <memory>

#include "core/RectT.h"
#include "core/Vec2T.h"
#include "core/Vec3T.h"
#include "effects/quick3d/Quick3DDistanceField.h"

namespace NQVideoEngine {
namespace Core {

class GLTexture;
class RenderLayer;

// The Gaussian sample radius of a sigma in pixels (rounded, halves away from zero): 0 below 1, else the even
// radius where the density falls to 1/256.
long long calculateSampleRadiusAndSigmaFromPixel(float pixels);

// A layer whose picture outlines a layer-shape model: its settings for the frame, the window of its picture the
// height map covers (content plus a margin, snapped to the map grid), the model's extent box, the offset that
// centres the model on the content, and the distance field that draws the height map.
class Quick3DModelLayerData {
public:
    // The distance in layer pixels that a height map maps to 1.0.
    static constexpr float kShapeRange = 1024.0f;

    struct Parm {
        int quality = 0;
        float smooth = 0.0f;
        int faceChannel = 0;
        float mixWidth = 0.0f;
        float faceSmooth = 0.0f;
        RenderLayer* layer = nullptr;
    };
    struct Box {
        Vec3T<float> min;
        Vec3T<float> max;
    };
    // Every min component the largest float, every max component the smallest positive normal float.
    static Box emptyBox();

    explicit Quick3DModelLayerData(RenderLayer* parent);
    ~Quick3DModelLayerData();
    Quick3DModelLayerData(const Quick3DModelLayerData&) = delete;
    Quick3DModelLayerData& operator=(const Quick3DModelLayerData&) = delete;

    void unprepare();
    void setParent(RenderLayer* parent) { mParent = parent; }
    void read(const Parm& parm);
    // Bounds, box and offset with a margin of the smoothing radius plus extra.
    void updateBounds(float extra);
    // Bounds, the distance field's window and the offset for the margin; returns the box (empty without a layer).
    Box getLayerBounds(float margin);
    const Vec2T<float>& offset() const { return mOffset; }
    // True for an empty slot or bounds that miss the layer.
    bool empty() const;
    // Draws the height map from the layer's picture of this frame unless empty; true in every case.
    bool draw(const std::shared_ptr<GLTexture>& picture) const;

    RenderLayer* modelLayer() const { return mModelLayer; }
    const Vec2T<float>& layerSize() const { return mLayerSize; }
    const RectT<float>& bounds() const { return mBounds; }
    const Box& box() const { return mBox; }
    int quality() const { return mQuality; }
    float smooth() const { return mSmooth; }
    InnerDistanceType faceChannel() const { return mFaceChannel; }
    float mixWidth() const { return mMixWidth; }
    bool faceSmooth() const { return mFaceSmooth; }
    Quick3DDistanceField* distanceField() const { return mDistanceField; }

private:
    RenderLayer* mModelLayer = nullptr;
    RenderLayer* mParent;
    Vec2T<float> mLayerSize;
    RectT<float> mBounds;
    Box mBox = emptyBox();
    int mQuality = 0;
    float mSmooth = 0.0f;
    InnerDistanceType mFaceChannel = InnerDistanceRamp;
    float mMixWidth = 0.0f;
    bool mFaceSmooth = false;
    Quick3DDistanceField* mDistanceField = nullptr;
    Vec2T<float> mOffset;
};

} // namespace Core
} // namespace NQVideoEngine
