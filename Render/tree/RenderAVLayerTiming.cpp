// A RenderAVLayer at a time: the per-frame preparation of its source and the source times a frame needs.
#include "tree/RenderAVLayer.h"

#include <algorithm>
#include <cmath>

#include "gl/GLGlobalSettings.h"
#include "gl/passes/AEBlendPass.h"
#include "gl/passes/AEBlendPass2.h"
#include "media/AVSource.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderComp.h"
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
    // Leaves the matte alone and makes the source draw even when the layer is collapsed.
    prepareForFrameWith(time, false, false, true);
}

// The order matters: the source is updated before the mask is drawn, because the mask reads the
// source's texture.
void RenderAVLayer::prepareForFrameWith(
    const TimeUnit& time, bool drawMasks, bool prepareMatteLayer, bool forceSourceUpdate)
{
    if (prepareMatteLayer) {
        prepareMatte(time);
    }
    RenderLayer::prepareForFrame(time);
    const TimeUnit sourceTime = parentTimeToSourceTime(time);
    if (mSource != nullptr && mSource->isValid() && updatesSourceOnPrepare()) {
        // Has to precede the update, so that the shown composition draws at the ratio chosen for
        // this frame.
        fitShownComposition();
        // False only for a collapsed composition that is not forced and does not break the 3D
        // depth test; its source is still updated, but told not to draw.
        const bool draw = forceSourceUpdate || mSource->sourceType() != AVSourceTypeComposition || !isCollapse()
            || break3DDepthTest();
        mSource->update(this, sourceTime, draw);
    }
    if (numValidLayerStyle() > 0) {
        // Created when the first valid layer style appears and reused on later frames.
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

// Lets a nested composition that appears much smaller than its full size draw with fewer pixels.
void RenderAVLayer::fitShownComposition()
{
    RenderComp* shown = mSource->sourceType() == AVSourceTypeComposition ? mSource->sourceComp() : nullptr;
    RenderComp* parent = parentComp();
    if (shown == nullptr || parent == nullptr || shown == parent) {
        return;
    }
    float fit = 1.0f;
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    const float natural = shown->resolutionRatio(false) * (settings ? settings->resolutionRatio() : 1.0f);
    const double fullPixels = double(shown->compWidth(false)) * shown->compHeight(false) * natural * natural;
    // The reduction is limited to layers for which none of these features is in play, such as
    // masks, effects, styles, mattes or cameras. One failed condition keeps the ratio at 1.
    const bool plain = !is3D() && !isCollapse() && !isAdjustmentLayer() && !hasMask() && numValidEffects() == 0
        && numValidLayerStyle() == 0 && matteType() == kMatteNone && !parent->isMatteOfAnotherLayer(this)
        && shown->cameraList().empty() && !shown->isDynamic();
    if (plain && natural > 0 && fullPixels > double(parent->width(true)) * parent->height(true)) {
        // Composition pixels to target pixels: the larger scale of the layer's place in its composition, at the
        // resolution the composition draws at.
        const Mat4T<float> world = getCurrentWorldAETransform2d(true);
        // The lengths of the two axis columns give the scale whatever the rotation, and the larger
        // one keeps enough detail for a layer stretched in one direction.
        const float scale = std::max(std::hypot(world.m[0], world.m[1]), std::hypot(world.m[4], world.m[5]));
        const float shownAt = scale * parent->resolutionRatio(true) / natural;
        if (std::isfinite(shownAt) && shownAt < 0.5f) {
            // Rounds up to a power of two: 0.3 becomes 0.5 and 0.2 becomes 0.25. The composition
            // thus keeps at least the pixels it is shown at, and small scale changes seldom alter
            // the ratio. The 1e-6 keeps log2 away from zero.
            fit = std::max(RenderComp::kMinFootprintRatio, std::exp2(std::ceil(std::log2(std::max(shownAt, 1e-6f)))));
        }
    }
    // Also written when nothing is reduced, so that a ratio from an earlier frame goes back to 1.
    shown->setFootprintRatio(fit);
}

void RenderAVLayer::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers)
{
    // Stops layers that refer to each other from recursing forever, and keeps a layer reached by
    // two routes from being collected twice.
    if (!visitedLayers.insert(layerID()).second) {
        return;
    }
    auto* matte = dynamic_cast<RenderAVLayer*>(matteLayer());
    if (matte != nullptr && matte->visibleAt(time) && matte->hasContent()) {
        matte->generateSourceTime(time, sourceTimes, visitedLayers);
    }
    if (mSource != nullptr && mSource->sourceType() != AVSourceTypeText) {
        // The source is asked at its own time, whereas the matte and the effects receive the
        // unconverted parent time.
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
