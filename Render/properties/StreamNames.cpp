/*
 * Defines the texts of the match names for layer, mask, text and shape streams, with one namespace
 * for each area. The header included here declares every name extern first; without that, a const
 * at namespace scope would be private to this file and other files would fail to link. The strings
 * are constructed during dynamic initialisation, so a global in another source file that reads one
 * while it is being initialised may find it not yet constructed. Some names share one text, and a
 * lookup by text cannot tell those apart.
 */
#include "properties/StreamNames.h"

namespace NQVideoEngine {
namespace Core {

namespace LayerStreamNames {
// These texts are keys rather than labels, so a changed letter, space or capital makes a different
// id that no longer matches streams filed under the old one.
const std::string TRANSFORM = "ADBE Transform Group";
const std::string ANCHORPOINT = "ADBE Anchor Point";
const std::string POSITION = "ADBE Position";
// The single-axis ids count from zero: _0 is X, _1 is Y and _2 is Z. None of them equals the text
// of POSITION, so an exact lookup of POSITION does not find an axis.
const std::string POSITION_X = "ADBE Position_0";
const std::string POSITION_Y = "ADBE Position_1";
const std::string POSITION_Z = "ADBE Position_2";
const std::string SCALE = "ADBE Scale";
// The same text as ROTATE_Z below: both constants name one id, and a change to one has to be made
// to the other to keep them equal.
const std::string ROTATION = "ADBE Rotate Z";
const std::string OPACITY = "ADBE Opacity";
const std::string AUDIO = "ADBE Audio Group";
const std::string MARKER = "ADBE Marker";
const std::string TIME_REMAP = "ADBE Time Remapping";
const std::string ROTATE_X = "ADBE Rotate X";
const std::string ROTATE_Y = "ADBE Rotate Y";
const std::string ROTATE_Z = "ADBE Rotate Z";
const std::string ORIENTATION = "ADBE Orientation";
const std::string CAMERA_OPTIONS = "ADBE Camera Options Group";
const std::string ZOOM = "ADBE Camera Zoom";
const std::string DEPTH_OF_FIELD = "ADBE Camera Depth of Field";
const std::string FOCUS_DISTANCE = "ADBE Camera Focus Distance";
const std::string APERTURE = "ADBE Camera Aperture";
const std::string BLUR_LEVEL = "ADBE Camera Blur Level";
const std::string LIGHT_OPTIONS = "ADBE Light Options Group";
const std::string INTENSITY = "ADBE Light Intensity";
const std::string COLOR = "ADBE Light Color";
const std::string CONE_ANGLE = "ADBE Light Cone Angle";
// The trailing 2 is part of the key; the text without it would be another id.
const std::string CONE_FEATHER = "ADBE Light Cone Feather 2";
// This text lacks the "Light" that the other light names carry, so the ids cannot be built from a
// common prefix.
const std::string CASTS_SHADOWS = "ADBE Casts Shadows";
const std::string SHADOW_DARKNESS = "ADBE Light Shadow Darkness";
const std::string SHADOW_DIFFUSION = "ADBE Light Shadow Diffusion";
const std::string EFFECT_PARADE = "ADBE Effect Parade";
// Equal to MaskStreamNames::MASK_PARADE, so either constant finds the same group; keep the two
// texts in step.
const std::string MASK_PARADE = "ADBE Mask Parade";
const std::string LAYER_STYLES = "ADBE Layer Styles";
} // namespace LayerStreamNames

namespace MaskStreamNames {
const std::string MASK_PARADE = "ADBE Mask Parade";
const std::string MASK_ATOM = "ADBE Mask Atom";
const std::string SHAPE = "ADBE Mask Shape";
const std::string OFFSET = "ADBE Mask Offset";
// The same text as SHAPE above, so a stream filed under one is found under the other.
const std::string OUTLINE = "ADBE Mask Shape";
const std::string OPACITY = "ADBE Mask Opacity";
const std::string FEATHER = "ADBE Mask Feather";
// The same text as OFFSET, although the constant's name differs; no "ADBE Mask Expansion" id is
// defined here.
const std::string EXPANSION = "ADBE Mask Offset";
} // namespace MaskStreamNames

namespace TextStreamNames {
const std::string TEXT_PROPERTIES = "ADBE Text Properties";
const std::string DOCUMENT = "ADBE Text Document";
const std::string ANIMATORS = "ADBE Text Animators";
// Differs from ANIMATORS only by the missing final s, and the two are separate ids.
const std::string ANIMATOR = "ADBE Text Animator";
// The anchor point, position and scale animators end in "3D", while the rotation, skew and opacity
// ones do not. The suffix belongs to the key.
const std::string ANCHOR_ANIMATOR = "ADBE Text Anchor Point 3D";
const std::string FILL_ANIMATOR = "ADBE Text Fill Color";
const std::string LINE_SPACE_ANIMATOR = "ADBE Text Line Spacing";
const std::string OPACITY_ANIMATOR = "ADBE Text Opacity";
const std::string POSITION_ANIMATOR = "ADBE Text Position 3D";
const std::string ROTATION_ANIMATOR = "ADBE Text Rotation";
const std::string SCALE_ANIMATOR = "ADBE Text Scale 3D";
const std::string SKEW_ANIMATOR = "ADBE Text Skew";
const std::string STROKE_ANIMATOR = "ADBE Text Stroke Color";
const std::string STROKE_WIDTH_ANIMATOR = "ADBE Text Stroke Width";
const std::string TRACKING_ANIMATOR = "ADBE Text Tracking Amount";
const std::string SELECTOR = "ADBE Text Selector";
const std::string PATH_OPTION = "ADBE Text Path Options";
const std::string PATH = "ADBE Text Path";
const std::string REVERSE_PATH = "ADBE Text Reverse Path";
const std::string PERPENDICULAR_TO_PATH = "ADBE Text Perpendicular To Path";
// The words are ordered "Force Align Path", unlike the constant's name, so the text cannot be
// derived from it.
const std::string FORCE_ALIGNMENT = "ADBE Text Force Align Path";
const std::string FIRST_MARGIN = "ADBE Text First Margin";
const std::string LAST_MARGIN = "ADBE Text Last Margin";
} // namespace TextStreamNames

namespace ShapeStreamNames {
const std::string CONTENTS = "ADBE Root Vectors Group";
const std::string GROUP = "ADBE Vector Group";
// One letter separates this from GROUP: "Vectors Group" here, "Vector Group" there. Swapping them
// still compiles but selects another id.
const std::string GROUP_CONTENT = "ADBE Vectors Group";
const std::string SHAPE_GROUP = "ADBE Vector Shape - Group";
// This text is the beginning of SHAPE_GROUP, RECT, ELLIPSE and POLYSTAR, so a prefix test for it
// would accept those four as well.
const std::string SHAPE = "ADBE Vector Shape";
const std::string SHAPE_DIRECTION = "ADBE Vector Shape Direction";
const std::string COMPOSITE_ORDER = "ADBE Vector Composite Order";
const std::string STROKE_GROUP = "ADBE Vector Graphic - Stroke";
const std::string STROKE_WIDTH = "ADBE Vector Stroke Width";
const std::string STROKE_LINE_CAP = "ADBE Vector Stroke Line Cap";
const std::string STROKE_LINE_JOIN = "ADBE Vector Stroke Line Join";
const std::string STROKE_MITER_LIMIT = "ADBE Vector Stroke Miter Limit";
const std::string STROKE_COLOR = "ADBE Vector Stroke Color";
const std::string STROKE_OPACITY = "ADBE Vector Stroke Opacity";
const std::string FILL_GROUP = "ADBE Vector Graphic - Fill";
const std::string FILL_COLOR = "ADBE Vector Fill Color";
const std::string FILL_OPACITY = "ADBE Vector Fill Opacity";
const std::string FILL_RULE = "ADBE Vector Fill Rule";
const std::string RECT = "ADBE Vector Shape - Rect";
const std::string RECT_SIZE = "ADBE Vector Rect Size";
const std::string RECT_POSITION = "ADBE Vector Rect Position";
const std::string RECT_ROUNDNESS = "ADBE Vector Rect Roundness";
const std::string ELLIPSE = "ADBE Vector Shape - Ellipse";
const std::string ELLIPSE_SIZE = "ADBE Vector Ellipse Size";
const std::string ELLIPSE_POSITION = "ADBE Vector Ellipse Position";
// The texts of this family say "Star" where the constants say POLYSTAR.
const std::string POLYSTAR = "ADBE Vector Shape - Star";
const std::string POLYSTAR_TYPE = "ADBE Vector Star Type";
const std::string POLYSTAR_POINTS = "ADBE Vector Star Points";
const std::string POLYSTAR_POSITION = "ADBE Vector Star Position";
const std::string POLYSTAR_ROTATION = "ADBE Vector Star Rotation";
const std::string POLYSTAR_INNER_RADIUS = "ADBE Vector Star Inner Radius";
const std::string POLYSTAR_OUTER_RADIUS = "ADBE Vector Star Outer Radius";
const std::string POLYSTAR_INNER_ROUNDNESS = "ADBE Vector Star Inner Roundness";
const std::string POLYSTAR_OUTER_ROUNDNESS = "ADBE Vector Star Outer Roundness";
// The gradient ids shorten the word in two ways: "G-Fill" and "G-Stroke" for the groups, "Grad"
// for the parameters inside the names below.
const std::string GRAD_FILL = "ADBE Vector Graphic - G-Fill";
const std::string GRAD_STROKE = "ADBE Vector Graphic - G-Stroke";
const std::string GRAD_TYPE = "ADBE Vector Grad Type";
const std::string GRAD_START_PT = "ADBE Vector Grad Start Pt";
const std::string GRAD_END_PT = "ADBE Vector Grad End Pt";
// The capital L in "HiLite" matters, since the comparison is case-sensitive.
const std::string GRAD_HILITE_LENGTH = "ADBE Vector Grad HiLite Length";
const std::string GRAD_HILITE_ANGLE = "ADBE Vector Grad HiLite Angle";
const std::string GRAD_COLORS = "ADBE Vector Grad Colors";
const std::string REPEATER = "ADBE Vector Filter - Repeater";
const std::string REPEATER_COPIES = "ADBE Vector Repeater Copies";
const std::string REPEATER_OFFSET = "ADBE Vector Repeater Offset";
const std::string REPEATER_ORDER = "ADBE Vector Repeater Order";
const std::string REPEATER_TRANSFORM = "ADBE Vector Repeater Transform";
const std::string REPEATER_ANCHOR = "ADBE Vector Repeater Anchor";
const std::string REPEATER_POSITION = "ADBE Vector Repeater Position";
const std::string REPEATER_SCALE = "ADBE Vector Repeater Scale";
const std::string REPEATER_ROTATION = "ADBE Vector Repeater Rotation";
// The two ends are told apart by number alone: 1 is the start and 2 is the end.
const std::string REPEATER_OPACITY_START = "ADBE Vector Repeater Opacity 1";
const std::string REPEATER_OPACITY_END = "ADBE Vector Repeater Opacity 2";
const std::string TRIM = "ADBE Vector Filter - Trim";
const std::string TRIM_START = "ADBE Vector Trim Start";
const std::string TRIM_END = "ADBE Vector Trim End";
const std::string TRIM_OFFSET = "ADBE Vector Trim Offset";
const std::string TRIM_TYPE = "ADBE Vector Trim Type";
const std::string GROUP_TRANSFORM = "ADBE Vector Transform Group";
const std::string GROUP_ANCHOR = "ADBE Vector Anchor";
const std::string GROUP_POSITION = "ADBE Vector Position";
const std::string GROUP_SCALE = "ADBE Vector Scale";
const std::string GROUP_SKEW = "ADBE Vector Skew";
const std::string GROUP_SKEW_AXIS = "ADBE Vector Skew Axis";
const std::string GROUP_ROTATION = "ADBE Vector Rotation";
// The only one of the GROUP_ parameter texts from GROUP_ANCHOR on that keeps the word "Group";
// "ADBE Vector Opacity" would not match it.
const std::string GROUP_OPACITY = "ADBE Vector Group Opacity";
} // namespace ShapeStreamNames

} // namespace Core
} // namespace NQVideoEngine
