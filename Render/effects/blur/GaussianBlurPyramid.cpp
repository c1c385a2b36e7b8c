/*
 * Builds a chain of textures, each about half the size of the one before, and blurs a picture down
 * it. The constructor allocates a texture, a renderer and a size per level, in three lists that
 * share one index. createPyramid points the layer's current destination at each level in turn,
 * reading from the level before, and then puts the destination back.
 */
#include "effects/blur/GaussianBlurPyramid.h"

#include <algorithm>
#include <cmath>

#include "gl/GLFrameBufferManager.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/passes/GaussianBlurRender.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Natural logarithm divided by that of 2, rounded up: 1000 gives about 9.97, hence 10. The value
// must be at least 1, which LevelCount checks.
int ceilLog2(int value)
{
    return static_cast<int>(std::ceil(std::log(static_cast<float>(value)) / 0.6931472f));
}

} // namespace

int GaussianBlurPyramid::LevelCount(int width, int height, int levelMaximum, int levelLimit)
{
    if (width < 1 || height < 1) {
        return 0;
    }
    // For 1920x1080 both logarithms round up to 11, leaving 10 before the bounds. A 1x1 size gives
    // -1, which the outer max lifts to 0.
    const int levels = std::max(ceilLog2(height), ceilLog2(width)) - 1;
    return std::max(0, std::min({levels, levelMaximum, levelLimit}));
}

GaussianBlurPyramid::GaussianBlurPyramid(RenderLayer* layer, int width, int height, int levelMaximum, int levelLimit)
    : mWidth(width)
    , mHeight(height)
    , mLayer(layer)
{
    const int count = LevelCount(width, height, levelMaximum, levelLimit);
    Vec2i size(width, height);
    for (int i = 0; i < count; ++i) {
        auto texture = std::make_shared<GLTexture>(CreateTexture(size.x, size.y, true, nullptr));
        // A failed allocation ends the chain before anything is pushed, so the lists stay equally
        // long and the pyramid just has fewer levels.
        if (texture->id == 0) {
            break;
        }
        mTextures.push_back(texture);
        mRenderers.push_back(new GaussianBlurRender(i == 0));
        mSizes.push_back(size);
        // Halves rounding up, so 5 goes to 3, 2 and then 1.
        size = Vec2i(std::max(1, (size.x + 1) / 2), std::max(1, (size.y + 1) / 2));
    }
}

GaussianBlurPyramid::~GaussianBlurPyramid()
{
    for (GaussianBlurRender* renderer : mRenderers) {
        delete renderer;
    }
    // Deleted explicitly, so holding a pointer from blurTexs does not keep a texture usable after
    // the pyramid is gone.
    for (const std::shared_ptr<GLTexture>& texture : mTextures) {
        DeleteTexture(*texture);
    }
}

const GaussianBlurRender* GaussianBlurPyramid::levelRenderer(int level) const
{
    return level >= 0 && level < numLayer() ? mRenderers[static_cast<size_t>(level)] : nullptr;
}

bool GaussianBlurPyramid::createPyramid(const std::shared_ptr<GLTexture>& input, int base, float threshold)
{
    std::shared_ptr<GLFrameBufferManager> framebuffers = mLayer ? mLayer->frameBufferManager() : nullptr;
    std::shared_ptr<GLRenderDestination> destination = framebuffers ? framebuffers->currentDestination() : nullptr;
    if (!input || !destination || mTextures.empty()) {
        return false;
    }
    bool drew = true;
    destination->save();
    for (size_t i = 0; i < mTextures.size(); ++i) {
        mRenderers[i]->setBlurScale(static_cast<float>(base + static_cast<int>(i) + 1));
        destination->setTexture(mTextures[i]);
        const std::shared_ptr<GLTexture>& source = i == 0 ? input : mTextures[i - 1];
        // draw stands first in the condition so that the later levels are still drawn after one
        // fails.
        drew = mRenderers[i]->draw(mLayer, mSizes[i], source, threshold) && drew;
    }
    destination->restore();
    return drew;
}

} // namespace Core
} // namespace NQVideoEngine
