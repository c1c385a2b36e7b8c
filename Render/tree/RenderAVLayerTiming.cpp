// A RenderAVLayer at a time: the per-frame preparation of its source and the source times a frame needs.
#include "tree/RenderAVLayer.h"

#include "gl/passes/AEBlendPass.h"
#include "gl/passes/AEBlendPass2.h"
#include "media/AVSource.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

// ---- preparation ----

void RenderAVLayer::prepareForFrame(const TimeUnit& time)
{
    prepareForFrameWith(time, false, true, noCollapse());
}

void RenderAVLayer::prepareForFrameForce(const TimeUnit& time)
{
    prepareForFrameWith(time, false, false, true);
}

void RenderAVLayer::prepareForFrameWith(
    const TimeUnit& time, bool drawMasks, bool prepareMatteLayer, bool forceSourceUpdate)
{
    if (prepareMatteLayer) {
        prepareMatte(time);
    }
    RenderLayer::prepareForFrame(time);
    const TimeUnit sourceTime = parentTimeToSourceTime(time);
    if (mSource != nullptr && mSource->isValid() && updatesSourceOnPrepare()) {
        const bool draw = forceSourceUpdate || mSource->sourceType() != AVSourceTypeComposition || !isCollapse()
            || break3DDepthTest();
        mSource->update(this, sourceTime, draw);
    }
    if (numValidLayerStyle() > 0) {
        if (mStyleBlendPass == nullptr) {
            mStyleBlendPass = new AEBlendPass(this);
        }
        if (mStyleCopyPass == nullptr) {
            mStyleCopyPass = new AEBlendPass2(this);
        }
    }
    if (drawMasks && hasMask() && !isAdjustmentLayer()) {
        drawMask(mSource != nullptr ? mSource->glTexture() : nullptr, sourceTime);
    }
}

void RenderAVLayer::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers)
{
    if (!visitedLayers.insert(layerID()).second) {
        return;
    }
    auto* matte = dynamic_cast<RenderAVLayer*>(matteLayer());
    if (matte != nullptr && matte->visibleAt(time) && matte->hasContent()) {
        matte->generateSourceTime(time, sourceTimes, visitedLayers);
    }
    if (mSource != nullptr && mSource->sourceType() != AVSourceTypeText) {
        mSource->generateSourceTime(this, parentTimeToSourceTime(time), sourceTimes);
    }
    if (numValidEffects() > 0) {
        for (RenderEffect* effect : effects()) {
            if (effect->rootStream()->enabled()) {
                effect->generateSourceTime(time, sourceTimes, visitedLayers);
            }
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
