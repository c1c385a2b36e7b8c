#include "effects/LayerGrowth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/corelog.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTextureManager.h"
#include "gl/passes/PassDrawing.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderComp.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// The composition's area in the frame of a 2-D layer's content (layer units), widened on each side by a
// quarter of its longer extent for effects later in the chain that read around what they draw; false for a
// 3-D layer (seen through a camera) or a transform that cannot be undone.
bool visibleArea(RenderLayer& layer, GrowthBox& view)
{
    const RenderComp* comp = layer.parentComp();
    if (comp == nullptr || layer.is3D()) {
        return false;
    }
    const double w = comp->compWidth(false);
    const double h = comp->compHeight(false);
    const Mat4T<float> world = layer.getCurrentWorldAETransform(true);
    const double a = world.m[0];
    const double b = world.m[1];
    const double c = world.m[4];
    const double d = world.m[5];
    const double det = a * d - b * c;
    if (!(w > 0.0 && h > 0.0 && std::isfinite(det) && std::fabs(det) > 1e-12)) {
        return false;
    }
    double low[2] = {HUGE_VAL, HUGE_VAL};
    double high[2] = {-HUGE_VAL, -HUGE_VAL};
    for (const double x : {0.0, w}) {
        for (const double y : {0.0, h}) {
            const double px = x - world.m[12];
            const double py = y - world.m[13];
            const double p[2] = {(d * px - c * py) / det, (a * py - b * px) / det};
            for (int k = 0; k < 2; ++k) {
                low[k] = std::min(low[k], p[k]);
                high[k] = std::max(high[k], p[k]);
            }
        }
    }
    const double margin = std::ceil(std::max(high[0] - low[0], high[1] - low[1]) / 4.0);
    view.x = std::floor(low[0]) - margin;
    view.y = std::floor(low[1]) - margin;
    view.width = std::ceil(high[0]) + margin - view.x;
    view.height = std::ceil(high[1]) + margin - view.y;
    return std::isfinite(view.x) && std::isfinite(view.y) && std::isfinite(view.width) && std::isfinite(view.height);
}

// The part of box within view; when the two do not meet, the end of box nearest view, no larger than view.
GrowthBox withinView(const GrowthBox& box, const GrowthBox& view)
{
    const auto axis
        = [](double low, double extent, double viewLow, double viewExtent, double& outLow, double& outExtent) {
              const double from = std::max(low, viewLow);
              const double to = std::min(low + extent, viewLow + viewExtent);
              if (to > from) {
                  outLow = from;
                  outExtent = to - from;
                  return;
              }
              outExtent = std::min(extent, viewExtent);
              outLow = viewLow + viewExtent <= low ? low : low + extent - outExtent;
          };
    GrowthBox kept;
    axis(box.x, box.width, view.x, view.width, kept.x, kept.width);
    axis(box.y, box.height, view.y, view.height, kept.y, kept.height);
    return kept;
}

} // namespace

bool LayerGrowth::grow(LayerSizeExtendData& data, RenderLayer& layer, const GrowthBox& box, const std::string& who)
{
    mCut = false;
    const bool cutLogged = mCutLogged;
    mCutLogged = false;
    const int driverSide = GLMaxTextureSide();
    const int side = driverSide > 0 ? driverSide : kFallbackSide;
    int64_t budget = GLTextureManager::kDefaultBudget;
    if (std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(&layer)) {
        if (settings->textureManager()) {
            budget = settings->textureManager()->budget();
        }
    }
    const double ratio = layer.convertByResolutionRatio(1.0f);
    const double focusX = data.baseSize.x / 2.0;
    const double focusY = data.baseSize.y / 2.0;
    if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.width) || !std::isfinite(box.height)) {
        if (!mRefusedLogged) {
            JXLogError("%s: the grown layer box is not finite; the layer keeps its size", who.c_str());
            mRefusedLogged = true;
        }
        return false;
    }
    mRefusedLogged = false;
    GrowthBox kept = ClampGrowthBox(box, focusX, focusY, ratio, side, budget / 4);
    if (kept.width <= 0.0 || kept.height <= 0.0) {
        if (!mEmptyLogged) {
            JXLogWarn("%s: the grown layer box of %g x %g has no area; the layer draws nothing", who.c_str(), box.width,
                box.height);
            mEmptyLogged = true;
        }
        return false;
    }
    mEmptyLogged = false;
    mCut = kept.width < std::floor(box.width) || kept.height < std::floor(box.height);
    GrowthBox view;
    bool seen = false;
    if (mCut && visibleArea(layer, view)) {
        // A window the texture limits cut need hold no more than the composition can show of it.
        const GrowthBox within = ClampGrowthBox(withinView(box, view), focusX, focusY, ratio, side, budget / 4);
        if (within.width > 0.0 && within.height > 0.0) {
            kept = within;
            seen = true;
        }
    }
    // A window that follows the layer across the composition moves from frame to frame: one line a cut.
    if (mCut && !cutLogged) {
        char around[96] = "";
        if (seen) {
            std::snprintf(around, sizeof(around), ", composition area %g x %g at (%g, %g)", view.width, view.height,
                view.x, view.y);
        }
        JXLogWarn("%s: grown layer of %g x %g cut to %g x %g at (%g, %g) (texture side limit %d, budget %lld MiB%s)",
            who.c_str(), box.width, box.height, kept.width, kept.height, kept.x, kept.y, side,
            static_cast<long long>(budget >> 20), around);
    }
    mCutLogged = mCut;
    mKept = kept;
    const Vec2T<float> low(static_cast<float>(kept.x), static_cast<float>(kept.y));
    data.effectOffset = Vec2T<float>(-low.x - data.offset.x, -low.y - data.offset.y);
    data.offset = Vec2T<float>(-low.x, -low.y);
    data.size = Vec2i(static_cast<int>(kept.width), static_cast<int>(kept.height));
    return true;
}

bool LayerGrowth::Empty(const GrowthBox& box, const RenderLayer& layer)
{
    const double ratio = layer.convertByResolutionRatio(1.0f);
    return !(std::floor(box.width) * ratio >= 1.0 && std::floor(box.height) * ratio >= 1.0);
}

} // namespace Core
} // namespace NQVideoEngine
