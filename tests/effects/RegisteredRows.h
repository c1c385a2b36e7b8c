/*
 * Holds one shared table that ties match names to effect classes, for tests to walk through. The
 * row template turns a class and one or two names into a RegisteredRow, and registeredRows builds
 * the whole list from such calls on first use. No effect is constructed on the way: a class is
 * recorded by its type alone, which needs the complete definition and is why the effect headers
 * are included here. Several names may lead to the same class, so a class does not identify a row;
 * the match name does.
 */
#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>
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

namespace effecttest {

using namespace NQVideoEngine::Core;

// One registered match name: the class it builds and the match name the effect reports.
struct RegisteredRow {
    // The name looked up when an effect is created, and the key of the row. Spelling, spaces and
    // case are part of it, as in "JX_SuperGrid" beside "JX_Super_Frame". Nothing in the table
    // rejects a name entered twice, so search for it before adding a row.
    std::string matchName;
    // Differs from matchName when the name is an alias. "CC Power Pin" builds a CornerPinEffect
    // that reports "ADBE Corner Pin", so code that compares an effect's own name with the name it
    // was created by must expect a difference for such rows.
    std::string reported;
    // std::type_index makes the class comparable and copyable, which a bare std::type_info does
    // not allow. It stands for exactly the named class: a derived or merely similar class compares
    // unequal. It has no default constructor, so a RegisteredRow cannot be created empty and has
    // to be given all its members.
    std::type_index type;
};

// Effect cannot be deduced from the arguments, so the caller has to spell it out, as in
// row<GammaEffect>("JX_Gamma"). The second argument is needed for aliases only; left out, the row
// says that the effect reports the very name it was created by.
template <class Effect> RegisteredRow row(const std::string& matchName, const std::string& reported = std::string())
{
    // The braces fill the members in the order of their declaration, so reordering RegisteredRow
    // means changing this line too; swapping the two strings would still compile.
    // row<BezierWarpEffect>("JX_Bezier_Warp", "ADBE BEZMESH") keeps both names, while
    // row<BezierWarpEffect>("ADBE BEZMESH") stores the one name twice. The strings are copied, so
    // the row does not depend on the arguments after the return.
    return {matchName, reported.empty() ? matchName : reported, std::type_index(typeid(Effect))};
}

// Every name templates create effects by, in registration order.
inline const std::vector<RegisteredRow>& registeredRows()
{
    // Built on the first call and then shared: initialisation of a local static is thread-safe,
    // and since the function is inline, the test sources that include this header use one and the
    // same vector. New rows go where the registration puts them, not beside related classes; the
    // two BezierWarpEffect rows stand apart for that reason. Take care with names that look alike:
    // "ADBE Fast Blur" builds a GaussianBlurEffect but "JX_Fast_Blur" a FastBlur, and
    // "JX_Face_ReShape" and "JX_Face_ReShape_Mediapipe" build two different classes.
    static const std::vector<RegisteredRow> rows = {
        row<CornerPinEffect>("ADBE Corner Pin"),
        row<CornerPinEffect>("CC Power Pin", "ADBE Corner Pin"),
        row<CornerPinEffect>("JX_Corner_Pin", "ADBE Corner Pin"),
        row<BezierWarpEffect>("ADBE BEZMESH"),
        row<GaussianBlurEffect>("JX_Gaussian_Blur"),
        row<GaussianBlurEffect>("ADBE Fast Blur", "JX_Gaussian_Blur"),
        row<GaussianBlurEffect>("ADBE Box Blur2", "JX_Gaussian_Blur"),
        row<GaussianBlurEffect>("ADBE Gaussian Blur 2", "JX_Gaussian_Blur"),
        row<GaussianBlurEffect>("ADBE Gaussian Blur", "JX_Gaussian_Blur"),
        row<BezierWarpEffect>("JX_Bezier_Warp", "ADBE BEZMESH"),
        row<ContrastEffect>("JX_Contrast"),
        row<GammaEffect>("JX_Gamma"),
        row<HueAndSaturationEffect>("JX_Hue_And_Saturation"),
        row<LookUpImageEffect>("JX_Look_Up_Image"),
        row<ColorChannelAdjustment>("JX_Color_Channel_Adjustment"),
        row<LevelAdjustment>("JX_Level_Adjustment"),
        row<ChromaKeyEffect>("JX_Chroma_Key"),
        row<FaceLandmarkDisplay>("JX_Face_Landmark_Display"),
        row<FaceReshapeEffect>("JX_Face_ReShape"),
        row<RemoveColorMatteEffect>("ADBE Remove Color Matting"),
        row<VignetteEffect>("JX_Vignette"),
        row<EdgeChokerEffect>("JX_EdgeChokerEffect"),
        row<BilateralBlurEffect>("JX_Bilateral_Blur"),
        row<TintEffect>("ADBE Tint"),
        row<TritoneEffect>("ADBE Tritone"),
        row<MotionTileEffect>("ADBE Tile"),
        row<ChannelShift>("JX_Channel_Shift"),
        row<SuperFrame>("JX_Super_Frame"),
        row<Reflect>("VIDEOCOPILOT VCReflect"),
        row<DirectionalBlurEffect>("ADBE Motion Blur"),
        row<SuperMosaic>("JX_Super_Mosaic"),
        row<SuperGlitch>("JX_Super_Glitch"),
        row<VenetianBlindsEffect>("ADBE Venetian Blinds"),
        row<CCRadialBlur>("CC Radial Blur"),
        row<FaceTouch>("JX_Face_Touch"),
        row<ShapeEcho>("JX_Shape_Echo"),
        row<HalfTone>("JX_Half_Tone"),
        row<Lego>("JX_Lego"),
        row<MoneyFilter>("JX_Money_Filter"),
        row<MultiColorAdjustEffect>("JX_Multi_Color_Adjust"),
        row<SimpleCylinder>("JX_Simple_Cylinder"),
        row<JXFill>("JX_Fill"),
        row<SuperPattern>("JX_Super_Pattern"),
        row<TransitionKit>("JX_Transition_Kit"),
        row<SimpleBox>("JX_Simple_Box"),
        row<DisplacementMap>("JX_Displacement_Map"),
        row<GlowEffect>("JX_Glow"),
        row<FastBlur>("JX_Fast_Blur"),
        row<FaceReshape>("JX_Face_ReShape_Mediapipe"),
        row<FaceLandmarkTessellation>("JX_Face_Landmark_Tessellation"),
        row<FaceBeauty>("JX_Face_Beauty"),
        row<LinearWipe>("JX_Linear_Wipe"),
        row<NeonEffect>("JX_Neon"),
        row<Slicer>("JX_Slicer"),
        row<AdobeLinearWipe>("ADBE Linear Wipe"),
        row<CCRadialScaleWipe>("CC Radial ScaleWipe"),
        row<BevelEffect>("JX_3D_Bevel"),
        row<StyleEffect>("JX_Layer_Styler"),
        row<SuperGrid>("JX_SuperGrid"),
        row<GlassEffect>("JX_Glass"),
        row<CameraBlur>("JX_Camera_Blur"),
        row<AdobeShiftChannelEffect>("ADBE Shift Channels"),
        row<AdobeThresholdEffect>("ADBE Threshold2"),
        row<AdobeCCImageWipeEffect>("CC Image Wipe"),
        row<GameScreenEffect>("JX_Game_Screen"),
        row<PixelScreenEffect>("JX_Pixel_Screen"),
        row<Quick3DEffect>("JX_Quick3D"),
        row<Neon3DEffect>("JX_3D_Neon"),
        row<SimpleTile>("JX_Simple_Tile"),
        row<ColorCurveEffect>("JX_Color_Curve"),
        row<DynamicFrame>("JX_Dynamic_Frame"),
        row<ColorWheelEffect>("JX_Color_Wheel"),
        row<ColorStudio>("JX_Color_Studio"),
        row<LevelsEffect>("JX_Levels"),
        row<ColorizeEffect>("JX_Hue_Saturation_New"),
        row<GodRayEffect>("JX_God_Ray"),
        row<ReliefEffect>("JX_Relief"),
        row<RoundCorner>("JX_Round_Corner"),
        row<Convolution3x3>("JX_Convolution3x3"),
        row<PageCurl>("JX_Page_Curl"),
        row<Sketch>("JX_Sketch"),
        row<LutEffect>("JX_LUT"),
        row<ColorMatrixEffect>("JX_ColorMatrix"),
        row<AdobeMagnifyEffect>("ADBE Magnify"),
    };
    // The reference stays valid until static objects are destroyed at exit, so callers may keep
    // it, or pointers to rows, without copying the list. Because the vector is const, no test can
    // alter it for another.
    return rows;
}

} // namespace effecttest
