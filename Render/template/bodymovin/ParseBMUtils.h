#pragma once

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "core/Vec3T.h"
#include "gl/BlendModes.h"
#include "properties/GradientProperty.h"
#include "properties/PropertyValue.h"

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class KeyframeStream;
class PLPath;
class PLPathData;
class RenderLayer;

// One element of a Bodymovin keyframe list.
struct BMKeyframe {
    PropertyValue value;
    double t = 0; // frames
    bool hold = false;
    Vec2T<float> in;
    Vec2T<float> out;
    Vec3T<float> spatialIn;
    Vec3T<float> spatialOut;
    bool last = true;
    bool spatial = false;
};

using BMValue = rapidjson::Value;

// Keyframe times in frames to the layer's local milliseconds (its composition's rate, start, stretch and time map).
long long BMFrameToLayerMilli(double frame, RenderLayer* layer);

// The value or keyframes under "k" into stream, which is enabled. table maps one-number keyframe values
// (blend modes); null for none.
void BMSetStreamValue(const BMValue& property, const std::shared_ptr<KeyframeStream>& stream, RenderLayer* layer,
    const BlendMode* table = nullptr, int count = 0);
void BMParseKeyframeData(
    const BMValue& k, std::vector<BMKeyframe>& out, int valueType, const BlendMode* table, int count);
void BMSetProperty(const BMValue& v, PropertyValue& out, int valueType, const BlendMode* table, int count);
void BMSetColor(const BMValue& array, ColorT<float>& colour);
// A solid's colour ("sc") as the web player fills with it: #rgb, #rgba, #rrggbb or #rrggbbaa (the alpha last), in
// any letter case, spaces around it ignored. False, with opaque black, for anything else (an empty or missing colour
// among them), which that player draws black.
bool BMSolidColour(const std::string& text, ColorT<float>& colour);
void BMSetVec2Dic(const BMValue& object, Vec2T<float>& v);
void BMSetVec2(const BMValue& array, Vec2T<double>& v);
void BMParseKeyframe(const BMValue& kf, double& t, bool& hold, Vec2T<float>& in, Vec2T<float>& out);
// A Bezier path {"i", "o", "v", "c"}; false, with path unchanged, for a malformed one.
bool BMParsePathData(PLPathData& path, const BMValue& shape);
// An animated path property into the path's shape stream.
void BMParsePoint(const std::shared_ptr<PLPath>& path, const BMValue& property, RenderLayer* layer);
// Colour stops from the first count groups of four numbers, opacity stops from the pairs after them. Offsets
// are clamped to 0..1.
void BMParseColorStop(GradientProperty::GradientData& data, int count, const BMValue& numbers);

// A layer's "bm" to the engine's blend mode.
BlendMode BMConvertToJXBlendMode(int bm);
// A layer style's "bm" to the engine's blend mode.
BlendMode BMLayerStyleBlendModeConvertToJXBlendMode(int v);
extern const BlendMode AELayerStyleBlendModes[];
constexpr int AELayerStyleBlendModesCount = 34;

} // namespace Core
} // namespace NQVideoEngine

namespace NQVideoEngine {
namespace Core {

class PLGroup;
class PLRect;
class PLEllipse;
class PLPolyStar;
class PLFillBrush;
class PLStrokeBrush;
class PLGradientPattern;
class PLBrush;

class NamedGroupStream;
class RenderEffect;
class DropShadowLayerStyle;
class ColorOverlayLayerStyle;
class StrokeLayerStyle;

// The keyframe stream of a match name anywhere below group, or null.
std::shared_ptr<KeyframeStream> BMFindStream(const std::shared_ptr<NamedGroupStream>& group, const std::string& name);
// The parameters ("ef" of an effect item) into the effect's streams of their match names.
void BMParseEffectItem(RenderEffect* effect, const BMValue& item, RenderLayer* layer);
// The host's Fill effect ("ADBE Fill") as the engine's JX_Fill: a solid fill in the effect's colour times its
// opacity takes the place of the layer's colours inside the layer's alpha. Its mask, invert and feather parameters
// are not read, nor an animated opacity (the fill is then opaque). Null when JX_Fill is not registered.
RenderEffect* BMCreateHostFill(const BMValue& item, RenderLayer* layer);
void BMPraseDropShadow(
    DropShadowLayerStyle* style, const BMValue& item, RenderLayer* layer, const BlendMode* table, int count);
void BMPraseColorOverlay(
    ColorOverlayLayerStyle* style, const BMValue& item, RenderLayer* layer, const BlendMode* table, int count);
void BMPraseStrokeLayerStyle(StrokeLayerStyle* style, const BMValue& item, RenderLayer* layer);

class TextAnimator;
class TextAnimatorGroup;
class SelectorRange;
class AnimateFillColor;
class AnimateStrokeColor;
class AnimateStrokeWidth;
class AnimateSkew;
class AnimateTracking;

// Animations with more than one stream, made once per animator: when slot is empty, a new animation is stored
// in it and added to animator; a set slot is left as it is.
void BMSetFillAnimation(std::shared_ptr<TextAnimator> animator, std::shared_ptr<AnimateFillColor>& slot);
void BMSetStrokeAnimation(std::shared_ptr<TextAnimator> animator, std::shared_ptr<AnimateStrokeColor>& slot);
void BMSetStrokeWidthAnimation(std::shared_ptr<TextAnimator> animator, std::shared_ptr<AnimateStrokeWidth>& slot);
void BMSetSkewAnimation(std::shared_ptr<TextAnimator> animator, std::shared_ptr<AnimateSkew>& slot);
void BMSetTrackingAnimation(std::shared_ptr<TextAnimator> animator, std::shared_ptr<AnimateTracking>& slot);

// A range selector object ("s" of a text animator) into selector.
void BMParseTextSelector(const std::shared_ptr<SelectorRange>& selector, const BMValue& item, RenderLayer* layer);
// The animated properties ("a" of a text animator) into animations of animator.
void BMParseTextProperties(const std::shared_ptr<TextAnimator>& animator, const BMValue& item, RenderLayer* layer);
// The text animators of a text layer ("t"."a"); each one with a properties object is appended to group.
void BMParseTextAnimators(
    const std::shared_ptr<TextAnimatorGroup>& group, const BMValue& animators, RenderLayer* layer);

// Shape items of a Bodymovin group ("it" or a layer's "shapes") into group, in array order.
void BMParseShapeGroup(const std::shared_ptr<PLGroup>& group, const BMValue& items, RenderLayer* layer);
void BMParsePath(const std::shared_ptr<PLPath>& path, const BMValue& item, RenderLayer* layer);
void BMParseRect(const std::shared_ptr<PLRect>& rect, const BMValue& item, RenderLayer* layer);
void BMParseEllipse(const std::shared_ptr<PLEllipse>& ellipse, const BMValue& item, RenderLayer* layer);
void BMParsePolyStar(const std::shared_ptr<PLPolyStar>& star, const BMValue& item, RenderLayer* layer);
void BMParseFill(PLFillBrush* brush, const BMValue& item);
void BMParseStroke(PLStrokeBrush* brush, const BMValue& item, RenderLayer* layer);
void BMParseDirection(PLPath* path, const BMValue& item);
// A gradient item's start, end, highlight, type and colours into the brush's streams.
void BMParseGradient(PLBrush* brush, const BMValue& item, RenderLayer* layer);

} // namespace Core
} // namespace NQVideoEngine
