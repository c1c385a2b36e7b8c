// The converter registry's rows: one registration object per supported host effect, by match name. The
// objects are constructed during static initialisation of this file, in the order written here; this file is
// part of the plug-in's object library, so every binary linking those objects carries every row.
#include <QString>

#include "Model/Effects/BezierWarpEffects.h"
#include "Model/Effects/BlurEffects.h"
#include "Model/Effects/ChannelShift.h"
#include "Model/Effects/ColorEffects.h"
#include "Model/Effects/CornerPinEffects.h"
#include "Model/Effects/EffectModelManager.h"
#include "Model/Effects/EffectRegistry.h"
#include "Model/Effects/GeneralEffect.h"
#include "Model/Effects/LookUpImageEffect.h"
#include "Model/Effects/MotionTileEffect.h"
#include "Model/Effects/Reflect.h"
#include "Model/Effects/SuperFrame.h"
#include "Model/Effects/SuperGlitch.h"
#include "Model/Effects/SuperMosaic.h"
#include "Model/Effects/VenetianBlinds.h"
#include "Model/Effects/VignetteEffect.h"

namespace NQVideoEngine {
namespace Fennick {

// ---- Dedicated converters ------------------------------------------------------------------------------------
// Rows of converter classes with their own code, before the definition-driven rows, in the order of the
// converter table.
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

NQ_DEDICATED_CONVERTER(
    NormalCornerPinEffectHelper, NormalCornerPinEffecthelper, NormalCornerPinEffect, "ADBE Corner Pin")
NQ_DEDICATED_CONVERTER(PowerPinEffectHelper, PowerPinEffecthelper, PowerPinEffect, "CC Power Pin")
NQ_DEDICATED_CONVERTER(ExtendCornerPinHelper, ExtendCornerPinhelper, ExtendCornerPin, "JX_Corner_Pin")
NQ_DEDICATED_CONVERTER(GaussianBlurEffectHelper, GaussianBlurEffecthelper, GaussianBlurEffect, "JX_Gaussian_Blur")
NQ_DEDICATED_CONVERTER(BilateralBlurEffectHelper, BilateralBlurEffecthelper, BilateralBlurEffect, "JX_Bilateral_Blur")
NQ_DEDICATED_CONVERTER(FastBlurEffectHelper, FastBlurEffecthelper, GaussianBlurEffect, "ADBE Fast Blur")
NQ_DEDICATED_CONVERTER(FastBoxBlurEffectHelper, FastBoxBlurEffecthelper, GaussianBlurEffect, "ADBE Box Blur2")
NQ_DEDICATED_CONVERTER(
    AEGaussianBlurEffectHelper, AEGaussianBlurEffecthelper, GaussianBlurEffect, "ADBE Gaussian Blur 2")
NQ_DEDICATED_CONVERTER(
    AEGaussianBlurEffectOldHelper, AEGaussianBlurEffectOldhelper, GaussianBlurEffect, "ADBE Gaussian Blur")
NQ_DEDICATED_CONVERTER(BezierWarpHelper, BezierWarphelper, BezierWarp, "JX_Bezier_Warp")
NQ_DEDICATED_CONVERTER(NormalBezierWarpHelper, NormalBezierWarphelper, NormalBezierWarp, "ADBE BEZMESH")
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
NQ_DEDICATED_CONVERTER(MotionTileEffectHelper, MotionTileEffecthelper, MotionTileEffect, "ADBE Tile")
NQ_DEDICATED_CONVERTER(ChannelShiftHelper, ChannelShifthelper, ChannelShift, "JX_Channel_Shift")
NQ_DEDICATED_CONVERTER(SuperFrameHelper, SuperFramehelper, SuperFrame, "JX_Super_Frame")
NQ_DEDICATED_CONVERTER(ReflectHelper, Reflecthelper, Reflect, "VIDEOCOPILOT VCReflect")
NQ_DEDICATED_CONVERTER(
    DirectionalBlurEffectHelper, DirectionalBlurEffecthelper, DirectionalBlurEffect, "ADBE Motion Blur")
NQ_DEDICATED_CONVERTER(SuperMosaicHelper, SuperMosaichelper, SuperMosaic, "JX_Super_Mosaic")
NQ_DEDICATED_CONVERTER(SuperGlitchHelper, SuperGlitchhelper, SuperGlitch, "JX_Super_Glitch")
NQ_DEDICATED_CONVERTER(VenetianBlindsHelper, VenetianBlindshelper, VenetianBlinds, "ADBE Venetian Blinds")

#undef NQ_DEDICATED_CONVERTER
// ---- End of dedicated converters -----------------------------------------------------------------------------

// A definition-driven row: the class <Stem>Helper with its definition path kConfigPath and creation function,
// then its registration object <Stem>helper. The path is initialised before the object that registers it.
#define NQ_DEFINITION_EFFECT(Stem, matchName, file)                                                                    \
    class Stem##Helper {                                                                                               \
    public:                                                                                                            \
        Stem##Helper() { EffectModelManager::constructors()[matchName] = &Stem##Helper::creatObjFunc; }                \
        static void* creatObjFunc(LayerModel* layerModel, AEGP_EffectRefH effect)                                      \
        {                                                                                                              \
            return static_cast<EffectModel*>(new GeneralEffect(layerModel, effect, kConfigPath));                      \
        }                                                                                                              \
        static QString kConfigPath;                                                                                    \
    };                                                                                                                 \
    QString Stem##Helper::kConfigPath = QString::fromLatin1(":/effectDefines/effects/" file);                          \
    Stem##Helper Stem##helper;

NQ_DEFINITION_EFFECT(CCRadialBlur, "CC Radial Blur", "radial_blur.json")
NQ_DEFINITION_EFFECT(JXFaceTouch, "JX_Face_Touch", "JX_Face_Touch.json")
NQ_DEFINITION_EFFECT(JXShapeEcho, "JX_Shape_Echo", "JX_Shape_Echo.json")
NQ_DEFINITION_EFFECT(JX_Half_Tone, "JX_Half_Tone", "JX_Half_Tone.json")
NQ_DEFINITION_EFFECT(JX_Money_Filter, "JX_Money_Filter", "JX_Money_Filter.json")
NQ_DEFINITION_EFFECT(JX_Lego, "JX_Lego", "JX_Lego.json")
NQ_DEFINITION_EFFECT(JX_Simple_Cylinder, "JX_Simple_Cylinder", "JX_Simple_Cylinder.json")
NQ_DEFINITION_EFFECT(JX_Chroma_Key, "JX_Chroma_Key", "JX_Chroma_Key.json")
NQ_DEFINITION_EFFECT(JX_Fill, "JX_Fill", "JX_Fill.json")
NQ_DEFINITION_EFFECT(JX_Super_Pattern, "JX_Super_Pattern", "JX_Super_Pattern.json")
NQ_DEFINITION_EFFECT(JX_Transition_Kit, "JX_Transition_Kit", "JX_Transition_Kit.json")
NQ_DEFINITION_EFFECT(JX_Simple_Box, "JX_Simple_Box", "JX_Simple_Box.json")
NQ_DEFINITION_EFFECT(JX_Displacement_Map, "JX_Displacement_Map", "JX_Displacement_Map.json")
NQ_DEFINITION_EFFECT(JX_Glow, "JX_Glow", "JX_Glow.json")
NQ_DEFINITION_EFFECT(JX_Fast_Blur, "JX_Fast_Blur", "JX_Fast_Blur.json")
NQ_DEFINITION_EFFECT(JX_Linear_Wipe, "JX_Linear_Wipe", "JX_Linear_Wipe.json")
NQ_DEFINITION_EFFECT(JX_Slicer, "JX_Slicer", "JX_Slicer.json")
NQ_DEFINITION_EFFECT(JX_Neon, "JX_Neon", "JX_Neon.json")
NQ_DEFINITION_EFFECT(JX_Layer_Styler, "JX_Layer_Styler", "JX_Layer_Styler.json")
NQ_DEFINITION_EFFECT(JX_3D_Bevel, "JX_3D_Bevel", "JX_3D_Bevel.json")
NQ_DEFINITION_EFFECT(ADBE_Linear_Wipe, "ADBE Linear Wipe", "ADBE_Linear_Wipe.json")
NQ_DEFINITION_EFFECT(CC_Radial_ScaleWipe, "CC Radial ScaleWipe", "CC_Radial_ScaleWipe.json")
NQ_DEFINITION_EFFECT(ADBE_Angle_Control, "ADBE Angle Control", "ADBE_Angle_Control.json")
NQ_DEFINITION_EFFECT(ADBE_Slider_Control, "ADBE Slider Control", "ADBE_Slider_Control.json")
NQ_DEFINITION_EFFECT(ADBE_Point3D_Control, "ADBE Point3D Control", "ADBE_Point3D_Control.json")
NQ_DEFINITION_EFFECT(ADBE_Point_Control, "ADBE Point Control", "ADBE_Point_Control.json")
NQ_DEFINITION_EFFECT(ADBE_Layer_Control, "ADBE Layer Control", "ADBE_Layer_Control.json")
NQ_DEFINITION_EFFECT(ADBE_Color_Control, "ADBE Color Control", "ADBE_Color_Control.json")
NQ_DEFINITION_EFFECT(ADBE_Checkbox_Control, "ADBE Checkbox Control", "ADBE_Checkbox_Control.json")
NQ_DEFINITION_EFFECT(CC_Light_Wipe, "CC Light Wipe", "CC_Light_Wipe.json")
NQ_DEFINITION_EFFECT(JX_Camera_Blur, "JX_Camera_Blur", "JX_Camera_Blur.json")
NQ_DEFINITION_EFFECT(JX_SuperGrid, "JX_SuperGrid", "JX_SuperGrid.json")
NQ_DEFINITION_EFFECT(JX_Glass, "JX_Glass", "JX_Glass.json")
NQ_DEFINITION_EFFECT(JX_Pixel_Screen, "JX_Pixel_Screen", "JX_Pixel_Screen.json")
NQ_DEFINITION_EFFECT(JX_Game_Screen, "JX_Game_Screen", "JX_Game_Screen.json")
NQ_DEFINITION_EFFECT(CC_Image_Wipe, "CC Image Wipe", "CC_Image_Wipe.json")
NQ_DEFINITION_EFFECT(ADBE_Magnify, "ADBE Magnify", "ADBE_Magnify.json")
NQ_DEFINITION_EFFECT(ADBE_Threshold2, "ADBE Threshold2", "ADBE_Threshold2.json")
NQ_DEFINITION_EFFECT(ADBE_Shift_Channels, "ADBE Shift Channels", "ADBE_Shift_Channels.json")
NQ_DEFINITION_EFFECT(JX_3D_Neon, "JX_3D_Neon", "JX_3D_Neon.json")
NQ_DEFINITION_EFFECT(JX_Quick3D, "JX_Quick3D", "JX_Quick3D.json")
NQ_DEFINITION_EFFECT(JX_Color_Curve, "JX_Color_Curve", "JX_Color_Curve.json")
NQ_DEFINITION_EFFECT(JX_Simple_Tile, "JX_Simple_Tile", "JX_Simple_Tile.json")
NQ_DEFINITION_EFFECT(JX_Dynamic_Frame, "JX_Dynamic_Frame", "JX_Dynamic_Frame.json")
NQ_DEFINITION_EFFECT(JX_Color_Wheel, "JX_Color_Wheel", "JX_Color_Wheel.json")
NQ_DEFINITION_EFFECT(JX_Levels, "JX_Levels", "JX_Levels.json")
NQ_DEFINITION_EFFECT(JX_Color_Studio, "JX_Color_Studio", "JX_Color_Studio.json")
NQ_DEFINITION_EFFECT(JX_Hue_Saturation_New, "JX_Hue_Saturation_New", "JX_Hue_Saturation_New.json")
NQ_DEFINITION_EFFECT(JX_God_Ray, "JX_God_Ray", "JX_God_Ray.json")
NQ_DEFINITION_EFFECT(JX_Star_Glow, "JX_Star_Glow", "JX_Star_Glow.json")
NQ_DEFINITION_EFFECT(JX_Sketch, "JX_Sketch", "JX_Sketch.json")
NQ_DEFINITION_EFFECT(JX_Convolution3x3, "JX_Convolution3x3", "JX_Convolution3x3.json")
NQ_DEFINITION_EFFECT(JX_Page_Curl, "JX_Page_Curl", "JX_Page_Curl.json")
NQ_DEFINITION_EFFECT(JX_Relief, "JX_Relief", "JX_Relief.json")

#undef NQ_DEFINITION_EFFECT

} // namespace Fennick
} // namespace NQVideoEngine
