/*
 * Maps a layer's local time to a time within one cycle of an effect, looping, stretching or
 * playing once by the effect's extend type. The cycle length is fixed at construction; speed and
 * window are read from the effect at each call.
 */
#include "edit/NQBaseEffectLayer.h"

#include <algorithm>

#include "core/JxSeconds.h"
#include "edit/NQBaseEffectImpl.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

NQBaseEffectLayer::NQBaseEffectLayer(NQBaseEffectImpl* effect, double cycleDuration, RenderComp* comp)
    : RenderAVLayer(comp)
    , mEffect(effect)
    , mCycleDuration(cycleDuration)
{
}

TimeUnit NQBaseEffectLayer::localTimeToSourceTime(const TimeUnit& local)
{
    const double s = local.seconds();
    const double c = mCycleDuration;
    // Without an effect the play-once case is chosen, the one that does not use mEffect.
    const int extend = mEffect != nullptr ? static_cast<int>(mEffect->extendType()) : NQJXEffectTimeExtendOnce;
    double x = 0.0;
    // A zero cycle or window has no defined position: such layers show their start.
    switch (extend) {
    case NQJXEffectTimeExtendLoopWithSpeed:
        x = c > 0.0 ? JxSecondsMod(s * static_cast<double>(mEffect->speed()), c, true) : 0.0;
        break;
    case NQJXEffectTimeExtendLoop:
        x = c > 0.0 ? JxSecondsMod(s, c, true) : 0.0;
        break;
    case NQJXEffectTimeExtendStretch: {
        const double d = mEffect->rawDuration();
        // A 2 s cycle in a 4 s window: local 1 s shows 1 * 2 / 4 = 0.5 s.
        x = d > 0.0 ? s * c / d : 0.0;
        break;
    }
    default:
        // Holds just before the end: a 2 s cycle stops at 1.99 s.
        x = std::min(c - 0.01, s);
        break;
    }
    return TimeUnit(x, local.fps());
}

} // namespace NQEdit
