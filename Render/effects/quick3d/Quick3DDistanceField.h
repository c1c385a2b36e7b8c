#pragma once

#include <memory>
#include <vector>

#include "core/RectT.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "effects/blur/DistanceField.h"
#include "gl/GLPassRunner.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class GLTexture;
class Quick3DGaussianBlur2Render;
class Quick3DGaussianBlurRender;
class RenderLayer;

// What the face channel (green) of a height map holds, by the model layer's face-channel menu index.
enum InnerDistanceType {
    InnerDistanceRamp = 0,
    InnerDistanceLuminance = 1,
    InnerDistanceRed = 2,
    InnerDistanceGreen = 3,
    InnerDistanceBlue = 4,
};

// The height map of a model layer, at 1 / map scale of the layer's resolution over a window of its picture:
// red is the signed distance to the outline of the opaque area (alpha at least 0.1; negative inside) over the
// distance limit, green the face channel, blue and alpha 1. Computed by jump flooding in a ping-pong pair of
// textures (half float where the GL version allows), optionally smoothed.
class Quick3DDistanceField {
public:
    explicit Quick3DDistanceField(RenderLayer* layer);
    ~Quick3DDistanceField();
    Quick3DDistanceField(const Quick3DDistanceField&) = delete;
    Quick3DDistanceField& operator=(const Quick3DDistanceField&) = delete;

    // The window (layer pixels), the picture size and the map scale (limited to 1..4); makes the textures at the
    // window's map size, keeping them while that size stays.
    void setBounds(const RectT<float>& rect, const Vec2T<float>& layerSize, int scale);
    // The height map of source; distance and mix width in layer pixels. Nothing without source, textures or a
    // render destination.
    void draw(const std::shared_ptr<GLTexture>& source, float distance, float blurScale, bool fullBlur,
        InnerDistanceType type, float mixWidth);
    // The passes a draw runs before smoothing (seed, jumps, output), each writing one of the pair; sets the
    // level, the limit and the output program for them. Empty without source or textures.
    std::vector<GLPass> passes(
        const std::shared_ptr<GLTexture>& source, float distance, InnerDistanceType type, float mixWidth);

    std::shared_ptr<GLTexture> readTexture() const { return mTextures.readTexture(); }
    std::shared_ptr<GLTexture> writeTexture() const { return mTextures.writeTexture(); }
    const Vec2i& getViewSize() const { return mViewSize; }
    int mapScale() const { return mMapScale; }
    const Vec2T<float>& sourceSize() const { return mSourceSize; }
    const Vec2T<float>& origin() const { return mOrigin; }
    const RectT<float>& mapRect() const { return mMapRect; }
    int maxLevel() const { return mMaxLevel; }
    float distanceLimit() const { return mDistanceLimit; }
    // Passes the last draw ran, smoothing not counted.
    int passCount() const { return mPassCount; }

    static int CalculateJFAIteration(int distance, int scale) { return CalculateJumpFloodIteration(distance, scale); }
    // A new output program for the type; the caller owns it.
    static GLShader* buildShader(InnerDistanceType type);

private:
    std::shared_ptr<GLShader> mSeed;
    std::shared_ptr<GLShader> mJump;
    GLShader* mOutput = nullptr;
    InnerDistanceType mOutputType = InnerDistanceRamp;
    RenderLayer* mLayer;
    int mMaxLevel = 4;
    float mDistanceLimit = 1.0f;
    JumpFloodTextures mTextures;
    Quick3DGaussianBlurRender* mFullBlur = nullptr;
    Quick3DGaussianBlur2Render* mDistanceBlur = nullptr;
    int mMapScale = 1;
    Vec2i mViewSize{0, 0};
    Vec2T<float> mSourceSize;
    Vec2T<float> mOrigin;
    RectT<float> mMapRect;
    int mPassCount = 0;
    GLPassRunner mRunner;
};

} // namespace Core
} // namespace NQVideoEngine
