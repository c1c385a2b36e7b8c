// The registrations of the effect converters, one object per match name: the dedicated converters, then the
// definition-driven ones.
#include "Model/Effects/EffectRegistry.h"

#include "Model/Effects/BlurEffects.h"
#include "Model/Effects/ColorEffects.h"
#include "Model/Effects/LookUpImageEffect.h"
#include "Model/Effects/Reflect.h"
#include "Model/Effects/SuperGlitch.h"
#include "Model/Effects/SuperMosaic.h"
#include "Model/Effects/VenetianBlinds.h"
#include "Model/Effects/VignetteEffect.h"

namespace NQVideoEngine {
namespace Fennick {

// A registration class of a dedicated converter and its object.
#define NQ_DEDICATED_CONVERTER(HelperClass, helperObject, Converter, matchName)                                        \
    class HelperClass {                                                                                                \
    public:                                                                                                            \
        HelperClass() { EffectModelManager::constructors()[matchName] = &HelperClass::creatObjFunc; }                  \
        static void* creatObjFunc(LayerModel* layerModel, AEGP_EffectRefH effect)                                      \
        {                                                                                                              \
            return CreateEffectConverter<Converter>(layerModel, effect);                                               \
        }                                                                                                              \
    };                                                                                                                 \
    HelperClass helperObject;

NQ_DEDICATED_CONVERTER(GaussianBlurEffectHelper, GaussianBlurEffecthelper, GaussianBlurEffect, "JX_Gaussian_Blur")
NQ_DEDICATED_CONVERTER(BilateralBlurEffectHelper, BilateralBlurEffecthelper, BilateralBlurEffect, "JX_Bilateral_Blur")
NQ_DEDICATED_CONVERTER(FastBlurEffectHelper, FastBlurEffecthelper, GaussianBlurEffect, "ADBE Fast Blur")
NQ_DEDICATED_CONVERTER(FastBoxBlurEffectHelper, FastBoxBlurEffecthelper, GaussianBlurEffect, "ADBE Box Blur2")
NQ_DEDICATED_CONVERTER(
    AEGaussianBlurEffectHelper, AEGaussianBlurEffecthelper, GaussianBlurEffect, "ADBE Gaussian Blur 2")
NQ_DEDICATED_CONVERTER(
    AEGaussianBlurEffectOldHelper, AEGaussianBlurEffectOldhelper, GaussianBlurEffect, "ADBE Gaussian Blur")
NQ_DEDICATED_CONVERTER(ContrastEffectHelper, ContrastEffecthelper, ContrastEffect, "JX_Contrast")
NQ_DEDICATED_CONVERTER(GammaEffectHelper, GammaEffecthelper, GammaEffect, "JX_Gamma")
NQ_DEDICATED_CONVERTER(
    HueAndSaturationEffectHelper, HueAndSaturationEffecthelper, HueAndSaturationEffect, "JX_Hue_And_Saturation")
NQ_DEDICATED_CONVERTER(LookUpImageEffectHelper, LookUpImageEffecthelper, LookUpImageEffect, "JX_Look_Up_Image")
NQ_DEDICATED_CONVERTER(
    RemoveColorMatteEffectHelper, RemoveColorMatteEffecthelper, RemoveColorMatteEffect, "ADBE Remove Color Matting")
NQ_DEDICATED_CONVERTER(VignetteEffectHelper, VignetteEffecthelper, VignetteEffect, "JX_Vignette")
NQ_DEDICATED_CONVERTER(TintEffectHelper, TintEffecthelper, TintEffect, "ADBE Tint")
NQ_DEDICATED_CONVERTER(TritoneEffectHelper, TritoneEffecthelper, TritoneEffect, "ADBE Tritone")
NQ_DEDICATED_CONVERTER(ReflectHelper, Reflecthelper, Reflect, "VIDEOCOPILOT VCReflect")
NQ_DEDICATED_CONVERTER(
    DirectionalBlurEffectHelper, DirectionalBlurEffecthelper, DirectionalBlurEffect, "ADBE Motion Blur")
NQ_DEDICATED_CONVERTER(SuperMosaicHelper, SuperMosaichelper, SuperMosaic, "JX_Super_Mosaic")
NQ_DEDICATED_CONVERTER(SuperGlitchHelper, SuperGlitchhelper, SuperGlitch, "JX_Super_Glitch")
NQ_DEDICATED_CONVERTER(VenetianBlindsHelper, VenetianBlindshelper, VenetianBlinds, "ADBE Venetian Blinds")

#undef NQ_DEDICATED_CONVERTER

} // namespace Fennick
} // namespace NQVideoEngine
