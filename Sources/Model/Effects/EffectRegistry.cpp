// The registrations of the effect converters by match name, in registry order.
#include "Model/Effects/EffectRegistry.h"

#include "Model/Effects/BezierWarpEffects.h"
#include "Model/Effects/ChannelShift.h"
#include "Model/Effects/CornerPinEffects.h"
#include "Model/Effects/MotionTileEffect.h"
#include "Model/Effects/SuperFrame.h"

namespace NQVideoEngine {
namespace Fennick {

// One registration class per match name: its constructor enters the name, creatObjFunc makes the converter.
#define NQ_DEDICATED_EFFECT(Helper, matchName, Converter)                                                              \
    class Helper {                                                                                                     \
    public:                                                                                                            \
        Helper() { EffectModelManager::registerEffect(matchName, creatObjFunc); }                                      \
        static void* creatObjFunc(LayerModel* layerModel, AEGP_EffectRefH effect)                                      \
        {                                                                                                              \
            return CreateEffectConverter<Converter>(layerModel, effect);                                               \
        }                                                                                                              \
    };

NQ_DEDICATED_EFFECT(NormalCornerPinEffectHelper, "ADBE Corner Pin", NormalCornerPinEffect)
NQ_DEDICATED_EFFECT(PowerPinEffectHelper, "CC Power Pin", PowerPinEffect)
NQ_DEDICATED_EFFECT(ExtendCornerPinHelper, "JX_Corner_Pin", ExtendCornerPin)
NQ_DEDICATED_EFFECT(BezierWarpHelper, "JX_Bezier_Warp", BezierWarp)
NQ_DEDICATED_EFFECT(NormalBezierWarpHelper, "ADBE BEZMESH", NormalBezierWarp)
NQ_DEDICATED_EFFECT(MotionTileEffectHelper, "ADBE Tile", MotionTileEffect)
NQ_DEDICATED_EFFECT(ChannelShiftHelper, "JX_Channel_Shift", ChannelShift)
NQ_DEDICATED_EFFECT(SuperFrameHelper, "JX_Super_Frame", SuperFrame)

#undef NQ_DEDICATED_EFFECT

NormalCornerPinEffectHelper NormalCornerPinEffecthelper;
PowerPinEffectHelper PowerPinEffecthelper;
ExtendCornerPinHelper ExtendCornerPinhelper;
BezierWarpHelper BezierWarphelper;
NormalBezierWarpHelper NormalBezierWarphelper;
MotionTileEffectHelper MotionTileEffecthelper;
ChannelShiftHelper ChannelShifthelper;
SuperFrameHelper SuperFramehelper;

} // namespace Fennick
} // namespace NQVideoEngine
