#pragma once

#include <memory>
#include <vector>

#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "effects/blur/DistanceField.h"
#include "gl/GLPassRunner.h"

namespace NQVideoEngine {
namespace Core {

class GLTexture;
class Neon3DGaussianBlurRender;
class RenderLayer;

// The map the 3-D neon scene marches, at 1 / scale of the layer's resolution: red is the signed distance to the
// edge of the layer's shape over the distance limit (negative where opaque, positive where transparent, a blend
// of both by alpha where partly covered); green, blue and alpha hold the colour of the nearest fully opaque
// pixel. One set of jump-flood passes tracks the nearest fully transparent pixel (xy) and the nearest fully
// opaque one (zw), in window coordinates of the map; the result may be smoothed.
class Neon3DDistanceField : public JumpFloodRenderer {
public:
    explicit Neon3DDistanceField(RenderLayer* layer);
    ~Neon3DDistanceField();

    // Deletes the textures and the blur, drops the programs.
    void unprepare();
    // size: the layer size in pixels; scale: the downscale factor; distance: the layer pixels that map to 1;
    // blur: the smoothing sigma in layer pixels (converted by the resolution ratio; below 1 nothing is blurred).
    // Nothing without source, GL settings or a render destination.
    void draw(
        const std::shared_ptr<GLTexture>& source, const Vec2T<float>& size, int scale, float distance, float blur);
    // The seed, jump and output passes of a draw, each writing one of the pair in turn; makes the textures at the
    // view size and sets the map scale, the level and the limit for them. Empty without source.
    std::vector<GLPass> passes(
        const std::shared_ptr<GLTexture>& source, const Vec2T<float>& size, int scale, float distance);

    const Vec2i& getViewSize() const { return mViewSize; }
    int mapScale() const { return mFactor; }
    int maxLevel() const { return mMaxLevel; }
    float distanceLimit() const { return mDistanceLimit; }
    // Whether the last draw blurred its result.
    bool smoothed() const { return mSmoothed; }

    static int CalculateJFAIteration(int distance, int scale) { return CalculateJumpFloodIteration(distance, scale); }

private:
    Neon3DGaussianBlurRender* mBlur;
    int mMaxLevel = 4;
    Vec2i mViewSize{0, 0};
    bool mSmoothed = false;
};

} // namespace Core
} // namespace NQVideoEngine
