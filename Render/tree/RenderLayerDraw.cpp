// The per-frame size of a RenderLayer and the drawing of its effect chain.
#include "tree/RenderLayer.h"

#include <cmath>
#include <vector>

#include "core/corelog.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLRenderDestination.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// The cast drops the fraction, so sizes round towards zero: 101 at a ratio of 0.5 becomes 50.
Vec2i scaledSize(const Vec2i& size, float ratio)
{
    return Vec2i(
        static_cast<int>(static_cast<float>(size.x) * ratio), static_cast<int>(static_cast<float>(size.y) * ratio));
}

// One axis is enough. The tolerance keeps float noise around zero from counting as an offset.
bool offsetIsSet(const Vec2T<float>& offset)
{
    return std::fabs(offset.x) > 1e-6f || std::fabs(offset.y) > 1e-6f;
}

// m's fourth column += dx * first column + dy * second column.
void translateColumns(Mat4T<float>& m, float dx, float dy)
{
    // This is m times a translation, so the shift is measured in m's own input space: with an x
    // scale of 2, a dx of 10 moves the fourth column by 20. Columns 0 and 1 are read but not
    // written.
    for (int row = 0; row < 4; ++row) {
        m.at(row, 3) += dx * m.at(row, 0) + dy * m.at(row, 1);
    }
}

} // namespace

// ---- per-frame size and the effect chain ----

void RenderLayer::resetSizeExtend(const Vec2i& size)
{
    // The base is replaced too, so a later reset to baseSize returns to this size.
    mSizeExtend.baseSize = size;
    mSizeExtend.size = size;
    mSizeExtend.originSize = size;
    mSizeExtend.offset = Vec2T<float>();
    mSizeExtend.effectOffset = Vec2T<float>();
}

void RenderLayer::prepareForFrame(const TimeUnit&)
{
    // drawSelf subtracts from this total, so it has to start at zero for the frame.
    mAccumulatedEffectOffset = Vec2T<float>();
    resetSizeExtend(mSizeExtend.baseSize);
    setSize(mSizeExtend.baseSize.x, mSizeExtend.baseSize.y);
}

bool RenderLayer::runEffect(RenderEffect* effect, const TimeUnit& local, const std::shared_ptr<GLTexture>&,
    std::shared_ptr<GLTexture>& current, const Vec2i& size)
{
    // The effect draws into a new texture while current stays its input. Only a successful draw
    // makes the new texture current, so a failed effect drops out of the chain.
    std::shared_ptr<GLRenderDestination> destination = frameBufferManager()->currentDestination();
    // The given size is unscaled; only the texture shrinks: 200 by 100 at a ratio of 0.5 gets 100
    // by 50 pixels.
    const Vec2i textureSize = scaledSize(size, resolutionRatio(true));
    destination->setTexture(generateTexture(textureSize.x, textureSize.y));
    if (effect->drawSelf(current, local)) {
        current = destination->texture();
        return true;
    }
    // Puts the last good picture back in place of the texture the failed effect was given.
    destination->setTexture(current);
    return false;
}

bool RenderLayer::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& t)
{
    // Both early returns come before any change to the layer's size or matrix.
    if (numValidEffects() == 0) {
        return false;
    }
    std::shared_ptr<GLFrameBufferManager> frameBuffers = frameBufferManager();
    if (!frameBuffers || !frameBuffers->currentDestination()) {
        JXLogError("layer %s has no render destination for its effects", mLayerID.c_str());
        return false;
    }
    const TimeUnit local = parentTimeToLocalTime(t);
    std::shared_ptr<GLTexture> current = input;
    bool drew = false;
    auto drawable = [](RenderEffect* effect) { return effect->rootStream()->enabled() && effect->supported(); };

    if (isCollapse() || isAdjustmentLayer()) {
        // These effects run at the composition's size. The layer's own size is saved here because
        // resetSizeExtend below overwrites the base as well.
        const Vec2i before(width(false), height(false));
        const Vec2i compSize
            = mParentComp != nullptr ? Vec2i(mParentComp->width(false), mParentComp->height(false)) : before;
        setSize(compSize.x, compSize.y);
        resetSizeExtend(compSize);
        // Looping over a copy of the list keeps the iterators valid if mEffects changes meanwhile;
        // the effects themselves are not copied.
        for (RenderEffect* effect : std::vector<RenderEffect*>(mEffects)) {
            if (!drawable(effect)) {
                continue;
            }
            effect->prepareForFrame(local);
            // runEffect stands left of the || so that it still runs once drew is true.
            drew = runEffect(effect, local, input, current, mSizeExtend.size) || drew;
        }
        setSize(before.x, before.y);
        resetSizeExtend(before);
        return drew;
    }

    // The offset must go into the matrix before the reset on the next line clears it.
    translateColumns(mLocalAETransform, mSizeExtend.offset.x, mSizeExtend.offset.y);
    resetSizeExtend(mSizeExtend.baseSize);
    setSize(mSizeExtend.baseSize.x, mSizeExtend.baseSize.y);
    for (RenderEffect* effect : std::vector<RenderEffect*>(mEffects)) {
        if (!drawable(effect)) {
            continue;
        }
        // Cleared per effect, so that one effect's offset is not counted again for the next.
        mSizeExtend.effectOffset = Vec2T<float>();
        effect->prepareForFrame(local);
        // The size is read after prepareForFrame, so a change made there already applies to this
        // effect's texture.
        drew = runEffect(effect, local, input, current, mSizeExtend.size) || drew;
        // Offsets add up with their sign turned: (10, 5) followed by (2, 0) leaves (-12, -5).
        // originSize then follows size, so the next effect is compared with the size it started
        // from.
        if (mSizeExtend.originSize != mSizeExtend.size || offsetIsSet(mSizeExtend.effectOffset)) {
            mAccumulatedEffectOffset.x -= mSizeExtend.effectOffset.x;
            mAccumulatedEffectOffset.y -= mSizeExtend.effectOffset.y;
            mSizeExtend.originSize = mSizeExtend.size;
        }
    }
    setSize(mSizeExtend.size.x, mSizeExtend.size.y);
    return drew;
}

LayerSizeExtendData RenderLayer::calculateFinalSize(const TimeUnit& t, Mat4T<float>& m)
{
    // Works on a copy that starts from the base size, so asking for the final size leaves
    // mSizeExtend as it was.
    LayerSizeExtendData result = mSizeExtend;
    result.size = result.baseSize;
    result.originSize = result.baseSize;
    result.offset = Vec2T<float>();
    result.effectOffset = Vec2T<float>();
    const TimeUnit local = parentTimeToLocalTime(t);
    for (RenderEffect* effect : mEffects) {
        effect->willExtendLayerSize(result, local);
        if (result.originSize != result.size || offsetIsSet(result.effectOffset)) {
            result.originSize = result.size;
        }
    }
    // Changes the caller's matrix in place, by the opposite of the shift drawSelf applies for the
    // same stored offset.
    translateColumns(m, -mSizeExtend.offset.x, -mSizeExtend.offset.y);
    return result;
}

void RenderLayer::setLayerLocalAETransform(const Mat4T<float>& m)
{
    mLocalAETransform = m;
    markCompDirty();
}

} // namespace Core
} // namespace NQVideoEngine
