#pragma once

#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "core/Mat4T.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "effects/LayerGrowth.h"
#include "gl/GLPassRunner.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

struct LayerSizeExtendData;

// Mirrors a layer across a floor line, fades and tints the mirror image with distance from the line, blurs it
// on request, and draws the layer above the line, blended over the reflection, or not at all. The layer grows
// to hold both.
class Reflect : public RenderEffect {
public:
    static const char* const kMatchName;

    enum BlurType { OnePass = 1, TwoPasses = 2 };
    enum BlendStyle { LayerAbove = 1, LayerBlended = 2, ReflectionOnly = 3 };

    // The parameters of a frame, as stored (angles in degrees, percentages unscaled).
    struct Values {
        Vec2T<float> floor;
        float angle = 0.0f;
        float distance = 100.0f;
        float falloff = 0.5f;
        float skew = 0.0f;
        ColorT<float> tint{1, 1, 1, 1};
        float opacity = 100.0f;
        int blurType = OnePass;
        float blurAmount = 0.0f;
        float blurOffset = 0.0f;
        float blurFalloff = 0.5f;
        int blendStyle = LayerAbove;
    };
    // The quads (x, y in render pixels, u, v: four vertices each), the output box and the reach of the
    // reflection, in layer pixels relative to the layer's origin.
    struct Geometry {
        std::vector<float> own;
        std::vector<float> reflected;
        Vec2T<float> boxMin;
        Vec2T<float> boxSize;
        float maxDistance = 0.0f;
    };

    explicit Reflect(RenderLayer* host);
    Reflect(const Reflect& other);
    ~Reflect() override;

    // The geometry for values on a layer whose input has data's layout, the corners scaled by ratio.
    static Geometry Compute(const Values& values, const LayerSizeExtendData& data, float ratio);
    // Whether the blur passes run.
    static bool BlurOn(const Values& values);

    void setFloorPosition(const Vec2T<float>& position);
    void setAngle(float angle);
    void setDistance(float distance);
    void setFalloff(float falloff);
    void setSkew(float skew);
    void setTintColor(const ColorT<float>& color);
    void setAlpha(float alpha);
    void setBlurType(BlurType type);
    void setBlurAmount(float amount);
    void setBlurOffset(float offset);
    void setBlurFalloff(float falloff);
    void setBlendStyle(BlendStyle style);

    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, without input, GL settings or geometry.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;
    // Samples, rebuilds the geometry when a value or the input layout changed and grows data to the box; false
    // for collapsed and adjustment layers and when the box is the input.
    bool willExtendLayerSize(LayerSizeExtendData& data, const TimeUnit& time) override;

    const Values& values() const { return mValues; }
    // The geometry of the last build; null before the first.
    const Geometry* geometry() const { return mHasGeometry ? &mGeometry : nullptr; }
    // The passes the last draw ran (reflection, blur passes, layer).
    int lastPassCount() const { return mLastPasses; }

private:
    static const StreamTable<Reflect, Values>& streamTable();
    void setDefault(size_t row, const PropertyValue& value);

    Values mValues;
    bool mRebuild = true;
    bool mHasGeometry = false;
    Geometry mGeometry;
    // The part of the geometry's box the layer's texture holds this frame.
    Vec2T<float> mWindowMin;
    Vec2T<float> mWindowSize;
    Vec2T<float> mBuiltOffset;
    Vec2T<float> mBuiltSize;
    Vec2i mBuiltBase;
    float mBuiltRatio = 0.0f;
    Vec2i mProjectionSize;
    Mat4T<float> mProjection;
    int mLastPasses = 0;
    GLPassRunner mRunner;
    LayerGrowth mGrowth;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
