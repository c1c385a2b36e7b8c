#include "effects/LayerGrowth.h"

#include <cmath>

#include "core/corelog.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTextureManager.h"
#include "gl/passes/PassDrawing.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

bool LayerGrowth::grow(LayerSizeExtendData& data, const RenderLayer& layer, const GrowthBox& box, const std::string& who)
{
    mCut = false;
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
    const GrowthBox kept = ClampGrowthBox(box, focusX, focusY, ratio, side, budget / 4);
    mCut = kept.width < std::floor(box.width) || kept.height < std::floor(box.height);
    if (mCut && (kept.x != mLogged.x || kept.y != mLogged.y || kept.width != mLogged.width
                    || kept.height != mLogged.height)) {
        JXLogWarn("%s: grown layer of %g x %g cut to %g x %g at (%g, %g) (texture side limit %d, budget %lld MiB)",
            who.c_str(), box.width, box.height, kept.width, kept.height, kept.x, kept.y, side,
            static_cast<long long>(budget >> 20));
        mLogged = kept;
    }
    mKept = kept;
    const Vec2T<float> low(static_cast<float>(kept.x), static_cast<float>(kept.y));
    data.effectOffset = Vec2T<float>(-low.x - data.offset.x, -low.y - data.offset.y);
    data.offset = Vec2T<float>(-low.x, -low.y);
    data.size = Vec2i(static_cast<int>(kept.width), static_cast<int>(kept.height));
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
