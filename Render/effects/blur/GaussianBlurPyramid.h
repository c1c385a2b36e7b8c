#pragma once

#include <memory>
#include <vector>

#include "core/Vec2i.h"

namespace NQVideoEngine {
namespace Core {

class GaussianBlurRender;
class GLTexture;
class RenderLayer;

// Blurs a picture into up to a few textures of halving size with a growing blur scale; the first level keeps
// only texels above a luma threshold. The level textures belong to the pyramid and persist between frames.
class GaussianBlurPyramid {
public:
    GaussianBlurPyramid(RenderLayer* layer, int width, int height, int levelMaximum, int levelLimit);
    virtual ~GaussianBlurPyramid();
    GaussianBlurPyramid(const GaussianBlurPyramid&) = delete;
    GaussianBlurPyramid& operator=(const GaussianBlurPyramid&) = delete;

    // max(ceil(log2 height), ceil(log2 width)) - 1, limited by both bounds; 0 for sizes below 1.
    static int LevelCount(int width, int height, int levelMaximum, int levelLimit);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    int numLayer() const { return static_cast<int>(mTextures.size()); }
    const std::vector<std::shared_ptr<GLTexture>>& blurTexs() const { return mTextures; }
    const std::vector<Vec2i>& levelSizes() const { return mSizes; }
    // The renderer of a level (for tests of the program cache).
    const GaussianBlurRender* levelRenderer(int level) const;

    // Draws every level: level i blurs the previous level (the input for level 0, which alone applies the
    // threshold) with scale base + i + 1 into its texture. False when there is no level or nothing to draw.
    bool createPyramid(const std::shared_ptr<GLTexture>& input, int base, float threshold);

private:
    int mWidth;
    int mHeight;
    std::vector<std::shared_ptr<GLTexture>> mTextures;
    std::vector<GaussianBlurRender*> mRenderers;
    std::vector<Vec2i> mSizes;
    RenderLayer* mLayer;
};

} // namespace Core
} // namespace NQVideoEngine
