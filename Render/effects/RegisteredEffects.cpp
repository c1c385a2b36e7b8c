/*
 * Binds effect match names to pairs of functions, one that makes an effect for a layer and one
 * that clones an existing instance onto a layer. EffectHelper supplies the pair for a class, row()
 * packs it with a name, and the lambda behind registered hands the rows to RenderEffectManager in
 * list order. This happens during static initialisation, so no caller has to start it. Names are
 * many-to-one: five blur names lead to GaussianBlurEffect, three corner-pin names to
 * CornerPinEffect and two mesh names to BezierWarpEffect. The functions keep no state, and the
 * table is gone once the loop has ended.
 */
#include <vector>

#include "effects/blur/BevelEffect.h"
#include "effects/blur/BilateralBlurEffect.h"
#include "effects/blur/CCRadialBlur.h"
#include "effects/blur/DirectionalBlurEffect.h"
#include "effects/blur/FastBlur.h"
#include "effects/blur/GaussianBlurEffect.h"
#include "effects/blur/GlowEffect.h"
#include "effects/blur/GodRayEffect.h"
#include "effects/blur/NeonEffect.h"
#include "effects/blur/StyleEffect.h"
#include "effects/color/ChromaKeyEffect.h"
#include "effects/color/ColorChannelAdjustment.h"
#include "effects/color/ColorCurveEffect.h"
#include "effects/color/ColorMatrixEffect.h"
#include "effects/color/ColorStudio.h"
#include "effects/color/ColorWheelEffect.h"
#include "effects/color/ColorizeEffect.h"
#include "effects/color/ContrastEffect.h"
#include "effects/color/EdgeChokerEffect.h"
#include "effects/color/GammaEffect.h"
#include "effects/color/HueAndSaturationEffect.h"
#include "effects/color/LevelAdjustment.h"
#include "effects/color/LevelsEffect.h"
#include "effects/color/LookUpImageEffect.h"
#include "effects/color/LutEffect.h"
#include "effects/color/MultiColorAdjustEffect.h"
#include "effects/color/RemoveColorMatteEffect.h"
#include "effects/color/TintEffect.h"
#include "effects/color/TritoneEffect.h"
#include "effects/color/VignetteEffect.h"
#include "effects/face/FaceBeauty.h"
#include "effects/face/FaceLandmarkDisplay.h"
#include "effects/face/FaceLandmarkTessellation.h"
#include "effects/face/FaceReshape.h"
#include "effects/face/FaceReshapeEffect.h"
#include "effects/face/FaceTouch.h"
#include "effects/geometry/BezierWarpEffect.h"
#include "effects/geometry/ChannelShift.h"
#include "effects/geometry/CornerPinEffect.h"
#include "effects/geometry/DisplacementMap.h"
#include "effects/geometry/MotionTileEffect.h"
#include "effects/geometry/Reflect.h"
#include "effects/geometry/SimpleBox.h"
#include "effects/geometry/SimpleCylinder.h"
#include "effects/geometry/SimpleTile.h"
#include "effects/image/AdobeCCImageWipeEffect.h"
#include "effects/image/AdobeMagnifyEffect.h"
#include "effects/image/AdobeShiftChannelEffect.h"
#include "effects/image/AdobeThresholdEffect.h"
#include "effects/image/CameraBlur.h"
#include "effects/image/Convolution3x3.h"
#include "effects/image/GameScreenEffect.h"
#include "effects/image/GlassEffect.h"
#include "effects/image/PageCurl.h"
#include "effects/image/PixelScreenEffect.h"
#include "effects/image/ReliefEffect.h"
#include "effects/image/RoundCorner.h"
#include "effects/image/Sketch.h"
#include "effects/image/SuperGrid.h"
#include "effects/quick3d/Neon3DEffect.h"
#include "effects/quick3d/Quick3DEffect.h"
#include "effects/stylize/AdobeLinearWipe.h"
#include "effects/stylize/CCRadialScaleWipe.h"
#include "effects/stylize/DynamicFrame.h"
#include "effects/stylize/HalfTone.h"
#include "effects/stylize/JXFill.h"
#include "effects/stylize/Lego.h"
#include "effects/stylize/LinearWipe.h"
#include "effects/stylize/MoneyFilter.h"
#include "effects/stylize/ShapeEcho.h"
#include "effects/stylize/Slicer.h"
#include "effects/stylize/SuperFrame.h"
#include "effects/stylize/SuperGlitch.h"
#include "effects/stylize/SuperMosaic.h"
#include "effects/stylize/SuperPattern.h"
#include "effects/stylize/TransitionKit.h"
#include "effects/stylize/VenetianBlindsEffect.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {
namespace {

// Creation and clone functions of one effect class.
template <class Effect> struct EffectHelper {
    // The constructor receives the layer but not the match name that was asked for, so a class
    // registered under several names is built the same way for each of them: "CC Power Pin" and
    // "ADBE Corner Pin" both give a plain CornerPinEffect(layer). An effect class listed below
    // therefore needs a constructor callable with just a RenderLayer*. The object comes from new
    // and no reference to it is kept here, so it leaves as a raw pointer.
    static RenderEffect* creatObjFunc(RenderLayer* layer) { return new Effect(layer); }
    // Null when source is not of the class (another class registered under its match name).
    static RenderEffect* cloneObjFunc(RenderEffect* source, RenderLayer* layer)
    {
        // The manager's interface deals in RenderEffect pointers, so the concrete class has to be
        // recovered at run time before its copy constructor can be chosen. The cast also yields
        // null for a null source, which then takes the same early return. It accepts subclasses of
        // Effect as well, and such an object would be copied as a plain Effect without its derived
        // part, so a subclass needs a row with its own helper.
        auto* typed = dynamic_cast<Effect*>(source);
        // Returning before anything is allocated means a mismatch leaves the layer untouched.
        // Callers have to be ready for a null result.
        if (typed == nullptr) {
            return nullptr;
        }
        // What a clone shares and what it rebuilds is decided by the copy constructor of the
        // class. The ShaderEffect one, for example, copies the sampler name and the coordinates
        // choice but leaves the fetched programs behind. A new member that holds a GL object or an
        // owning raw pointer needs a decision there, because this function adds no handling of its
        // own.
        auto* copy = new Effect(*typed);
        // The copy constructor is given only the source, so the target layer has to be set as a
        // separate step. It comes after construction has finished because setParent is virtual:
        // called from a base constructor it would not reach an override in the effect class, such
        // as the one PassThroughEffect declares.
        copy->setParent(layer);
        return copy;
    }
};

using NormalCornerPinEffect = EffectHelper<CornerPinEffect>;
using PowerPinEffect = EffectHelper<CornerPinEffect>;
using AECornerPinEffect = EffectHelper<CornerPinEffect>;
using NormalBezierWarpEffect = EffectHelper<BezierWarpEffect>;
using GaussianBlurEffectHelper = EffectHelper<GaussianBlurEffect>;
using FastBlurEffect = EffectHelper<GaussianBlurEffect>;
using FastBoxBlurEffect = EffectHelper<GaussianBlurEffect>;
using AEGaussianBlurEffect = EffectHelper<GaussianBlurEffect>;
using AEGaussianBlurEffectOld = EffectHelper<GaussianBlurEffect>;
using BezierWarpEffectHelper = EffectHelper<BezierWarpEffect>;
using ContrastEffectHelper = EffectHelper<ContrastEffect>;
using GammaEffectHelper = EffectHelper<GammaEffect>;
using HueAndSaturationEffectHelper = EffectHelper<HueAndSaturationEffect>;
using LookUpImageEffectHelper = EffectHelper<LookUpImageEffect>;
using ColorChannelAdjustmentHelper = EffectHelper<ColorChannelAdjustment>;
using LevelAdjustmentHelper = EffectHelper<LevelAdjustment>;
using ChromaKeyEffectHelper = EffectHelper<ChromaKeyEffect>;
using FaceLandmarkDisplayHelper = EffectHelper<FaceLandmarkDisplay>;
using FaceReshapeEffectHelper = EffectHelper<FaceReshapeEffect>;
using RemoveColorMatteEffectHelper = EffectHelper<RemoveColorMatteEffect>;
using VignetteEffectHelper = EffectHelper<VignetteEffect>;
using EdgeChokerEffectHelper = EffectHelper<EdgeChokerEffect>;
using BilateralBlurEffectHelper = EffectHelper<BilateralBlurEffect>;
using TintEffectHelper = EffectHelper<TintEffect>;
using TritoneEffectHelper = EffectHelper<TritoneEffect>;
using MotionTileEffectHelper = EffectHelper<MotionTileEffect>;
using ChannelShiftHelper = EffectHelper<ChannelShift>;
using SuperFrameHelper = EffectHelper<SuperFrame>;
using ReflectHelper = EffectHelper<Reflect>;
using DirectionalBlurEffectHelper = EffectHelper<DirectionalBlurEffect>;
using SuperMosaicHelper = EffectHelper<SuperMosaic>;
using SuperGlitchHelper = EffectHelper<SuperGlitch>;
using VenetianBlindsEffectHelper = EffectHelper<VenetianBlindsEffect>;
using CCRadialBlurHelper = EffectHelper<CCRadialBlur>;
using FaceTouchHelper = EffectHelper<FaceTouch>;
using ShapeEchoHelper = EffectHelper<ShapeEcho>;
using HalfToneHelper = EffectHelper<HalfTone>;
using LegoHelper = EffectHelper<Lego>;
using MoneyFilterHelper = EffectHelper<MoneyFilter>;
using MultiColorAdjustEffectHelper = EffectHelper<MultiColorAdjustEffect>;
using SimpleCylinderHelper = EffectHelper<SimpleCylinder>;
using JXFillHelper = EffectHelper<JXFill>;
using SuperPatternHelper = EffectHelper<SuperPattern>;
using TransitionKitHelper = EffectHelper<TransitionKit>;
using SimpleBoxHelper = EffectHelper<SimpleBox>;
using DisplacementMapHelper = EffectHelper<DisplacementMap>;
using GlowEffectHelper = EffectHelper<GlowEffect>;
using FastBlurHelper = EffectHelper<FastBlur>;
using FaceReshapeHelper = EffectHelper<FaceReshape>;
using FaceLandmarkTessellationHelper = EffectHelper<FaceLandmarkTessellation>;
using FaceBeautyHelper = EffectHelper<FaceBeauty>;
using LinearWipeHelper = EffectHelper<LinearWipe>;
using NeonEffectHelper = EffectHelper<NeonEffect>;
using SlicerHelper = EffectHelper<Slicer>;
using AdobeLinearWipeHelper = EffectHelper<AdobeLinearWipe>;
using CCRadialScaleWipeHelper = EffectHelper<CCRadialScaleWipe>;
using BevelEffectHelper = EffectHelper<BevelEffect>;
using StyleEffectHelper = EffectHelper<StyleEffect>;
using SuperGridHelper = EffectHelper<SuperGrid>;
using GlassEffectHelper = EffectHelper<GlassEffect>;
using CameraBlurHelper = EffectHelper<CameraBlur>;
using AdobeShiftChannelEffectHelper = EffectHelper<AdobeShiftChannelEffect>;
using AdobeThresholdEffectHelper = EffectHelper<AdobeThresholdEffect>;
using AdobeCCImageWipeEffectHelper = EffectHelper<AdobeCCImageWipeEffect>;
using GameScreenEffectHelper = EffectHelper<GameScreenEffect>;
using PixelScreenEffectHelper = EffectHelper<PixelScreenEffect>;
using Quick3DEffectHelper = EffectHelper<Quick3DEffect>;
using Neon3DEffectHelper = EffectHelper<Neon3DEffect>;
using SimpleTileHelper = EffectHelper<SimpleTile>;
using ColorCurveEffectHelper = EffectHelper<ColorCurveEffect>;
using DynamicFrameHelper = EffectHelper<DynamicFrame>;
using ColorWheelEffectHelper = EffectHelper<ColorWheelEffect>;
using ColorStudioHelper = EffectHelper<ColorStudio>;
using LevelsEffectHelper = EffectHelper<LevelsEffect>;
using ColorizeEffectHelper = EffectHelper<ColorizeEffect>;
using GodRayEffectHelper = EffectHelper<GodRayEffect>;
using ReliefEffectHelper = EffectHelper<ReliefEffect>;
using RoundCornerHelper = EffectHelper<RoundCorner>;
using Convolution3x3Helper = EffectHelper<Convolution3x3>;
using PageCurlHelper = EffectHelper<PageCurl>;
using SketchHelper = EffectHelper<Sketch>;
using LutEffectHelper = EffectHelper<LutEffect>;
using ColorMatrixEffectHelper = EffectHelper<ColorMatrixEffect>;
using AdobeMagnifyEffectHelper = EffectHelper<AdobeMagnifyEffect>;

// One line of the table. It is an aggregate filled by position in row(), so the order of the
// fields is part of the contract between the two. It owns nothing: a name pointer and two function
// references are enough, since the functions are static.
struct Registration {
    // Points at a string literal, which lives as long as the program, so the pointer stays valid
    // after the table has been destroyed. A name built at run time, such as the c_str() of a local
    // string, would not have that guarantee.
    const char* matchName;
    RenderEffectManager::CreateFunc create;
    RenderEffectManager::CloneFunc clone;
};

// Helper appears only in the template argument and cannot be deduced, so each row spells it out.
// The aliases are plain synonyms: row<PowerPinEffect>("CC Power Pin") and
// row<NormalCornerPinEffect>("ADBE Corner Pin") differ in their name, while both carry the
// functions of EffectHelper<CornerPinEffect>. Look at the alias target, not at its wording, to
// learn which class is made: FastBlurEffect stands for GaussianBlurEffect, whereas FastBlurHelper
// stands for the separate class FastBlur.
template <class Helper> Registration row(const char* matchName)
{
    // Taking the addresses instantiates both functions for the class, so an effect without a
    // usable copy constructor or without a constructor from a layer fails to compile here and not
    // when a template first asks for it.
    return {matchName, &Helper::creatObjFunc, &Helper::cloneObjFunc};
}

// The effects templates name, in registration order.
const bool registered = [] {
    // The names are lookup keys and each appears once in this list. Irregular spellings such as
    // "JX_EdgeChokerEffect", "JX_Face_ReShape" or "CC Radial ScaleWipe" have to stay as they are,
    // or templates that use them no longer find their effect. Similar names can mean different
    // classes: "JX_Linear_Wipe" makes LinearWipe and "ADBE Linear Wipe" makes AdobeLinearWipe,
    // just as "JX_Hue_And_Saturation" and "JX_Hue_Saturation_New" make HueAndSaturationEffect and
    // ColorizeEffect. To add an effect, include its header, add an alias and add a row.
    const std::vector<Registration> rows = {
        row<NormalCornerPinEffect>("ADBE Corner Pin"),
        row<PowerPinEffect>("CC Power Pin"),
        row<AECornerPinEffect>("JX_Corner_Pin"),
        row<NormalBezierWarpEffect>("ADBE BEZMESH"),
        row<GaussianBlurEffectHelper>("JX_Gaussian_Blur"),
        row<FastBlurEffect>("ADBE Fast Blur"),
        row<FastBoxBlurEffect>("ADBE Box Blur2"),
        row<AEGaussianBlurEffect>("ADBE Gaussian Blur 2"),
        row<AEGaussianBlurEffectOld>("ADBE Gaussian Blur"),
        row<BezierWarpEffectHelper>("JX_Bezier_Warp"),
        row<ContrastEffectHelper>("JX_Contrast"),
        row<GammaEffectHelper>("JX_Gamma"),
        row<HueAndSaturationEffectHelper>("JX_Hue_And_Saturation"),
        row<LookUpImageEffectHelper>("JX_Look_Up_Image"),
        row<ColorChannelAdjustmentHelper>("JX_Color_Channel_Adjustment"),
        row<LevelAdjustmentHelper>("JX_Level_Adjustment"),
        row<ChromaKeyEffectHelper>("JX_Chroma_Key"),
        row<FaceLandmarkDisplayHelper>("JX_Face_Landmark_Display"),
        row<FaceReshapeEffectHelper>("JX_Face_ReShape"),
        row<RemoveColorMatteEffectHelper>("ADBE Remove Color Matting"),
        row<VignetteEffectHelper>("JX_Vignette"),
        row<EdgeChokerEffectHelper>("JX_EdgeChokerEffect"),
        row<BilateralBlurEffectHelper>("JX_Bilateral_Blur"),
        row<TintEffectHelper>("ADBE Tint"),
        row<TritoneEffectHelper>("ADBE Tritone"),
        row<MotionTileEffectHelper>("ADBE Tile"),
        row<ChannelShiftHelper>("JX_Channel_Shift"),
        row<SuperFrameHelper>("JX_Super_Frame"),
        row<ReflectHelper>("VIDEOCOPILOT VCReflect"),
        row<DirectionalBlurEffectHelper>("ADBE Motion Blur"),
        row<SuperMosaicHelper>("JX_Super_Mosaic"),
        row<SuperGlitchHelper>("JX_Super_Glitch"),
        row<VenetianBlindsEffectHelper>("ADBE Venetian Blinds"),
        row<CCRadialBlurHelper>("CC Radial Blur"),
        row<FaceTouchHelper>("JX_Face_Touch"),
        row<ShapeEchoHelper>("JX_Shape_Echo"),
        row<HalfToneHelper>("JX_Half_Tone"),
        row<LegoHelper>("JX_Lego"),
        row<MoneyFilterHelper>("JX_Money_Filter"),
        row<MultiColorAdjustEffectHelper>("JX_Multi_Color_Adjust"),
        row<SimpleCylinderHelper>("JX_Simple_Cylinder"),
        row<JXFillHelper>("JX_Fill"),
        row<SuperPatternHelper>("JX_Super_Pattern"),
        row<TransitionKitHelper>("JX_Transition_Kit"),
        row<SimpleBoxHelper>("JX_Simple_Box"),
        row<DisplacementMapHelper>("JX_Displacement_Map"),
        row<GlowEffectHelper>("JX_Glow"),
        row<FastBlurHelper>("JX_Fast_Blur"),
        row<FaceReshapeHelper>("JX_Face_ReShape_Mediapipe"),
        row<FaceLandmarkTessellationHelper>("JX_Face_Landmark_Tessellation"),
        row<FaceBeautyHelper>("JX_Face_Beauty"),
        row<LinearWipeHelper>("JX_Linear_Wipe"),
        row<NeonEffectHelper>("JX_Neon"),
        row<SlicerHelper>("JX_Slicer"),
        row<AdobeLinearWipeHelper>("ADBE Linear Wipe"),
        row<CCRadialScaleWipeHelper>("CC Radial ScaleWipe"),
        row<BevelEffectHelper>("JX_3D_Bevel"),
        row<StyleEffectHelper>("JX_Layer_Styler"),
        row<SuperGridHelper>("JX_SuperGrid"),
        row<GlassEffectHelper>("JX_Glass"),
        row<CameraBlurHelper>("JX_Camera_Blur"),
        row<AdobeShiftChannelEffectHelper>("ADBE Shift Channels"),
        row<AdobeThresholdEffectHelper>("ADBE Threshold2"),
        row<AdobeCCImageWipeEffectHelper>("CC Image Wipe"),
        row<GameScreenEffectHelper>("JX_Game_Screen"),
        row<PixelScreenEffectHelper>("JX_Pixel_Screen"),
        row<Quick3DEffectHelper>("JX_Quick3D"),
        row<Neon3DEffectHelper>("JX_3D_Neon"),
        row<SimpleTileHelper>("JX_Simple_Tile"),
        row<ColorCurveEffectHelper>("JX_Color_Curve"),
        row<DynamicFrameHelper>("JX_Dynamic_Frame"),
        row<ColorWheelEffectHelper>("JX_Color_Wheel"),
        row<ColorStudioHelper>("JX_Color_Studio"),
        row<LevelsEffectHelper>("JX_Levels"),
        row<ColorizeEffectHelper>("JX_Hue_Saturation_New"),
        row<GodRayEffectHelper>("JX_God_Ray"),
        row<ReliefEffectHelper>("JX_Relief"),
        row<RoundCornerHelper>("JX_Round_Corner"),
        row<Convolution3x3Helper>("JX_Convolution3x3"),
        row<PageCurlHelper>("JX_Page_Curl"),
        row<SketchHelper>("JX_Sketch"),
        row<LutEffectHelper>("JX_LUT"),
        row<ColorMatrixEffectHelper>("JX_ColorMatrix"),
        row<AdobeMagnifyEffectHelper>("ADBE Magnify"),
    };
    // The loop runs while this file's static objects are being initialised. The language leaves
    // the order between source files open, so registerEffect has to work even when other files'
    // globals are not constructed yet, and code in another file's initialisers cannot count on
    // these names being present.
    for (const Registration& entry : rows) {
        // The three values are passed out of the row one by one, so the manager needs no knowledge
        // of Registration and the vector can be freed when the lambda returns.
        RenderEffectManager::registerEffect(entry.matchName, entry.create, entry.clone);
    }
    // The value carries no information. It exists so that the lambda can initialise a
    // namespace-scope constant, which is what makes it run. Everything in this file has internal
    // linkage, so a linker that takes the file from a static library has no symbol that would pull
    // it in, and the build has to include the object explicitly.
    return true;
}();

} // namespace
} // namespace Core
} // namespace NQVideoEngine
