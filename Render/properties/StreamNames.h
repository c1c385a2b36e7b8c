/*
 * Declares the match-name constants once, so that code filing a stream and code looking it up can
 * share one text. The texts live in StreamNames.cpp: changing one needs no change here, but a new
 * name needs both a declaration here and a definition there. Because no text is visible here, the
 * constants cannot be used in compile-time checks. Short names such as OPACITY and SHAPE occur in
 * more than one namespace with different texts, so qualify them; with two of these namespaces
 * opened by using-directives, an unqualified OPACITY is ambiguous.
 */
#pragma once

#include <string>

namespace NQVideoEngine {
namespace Core {

// The host's stream match names. Compared byte for byte: no case folding, trimming or prefix matching.
namespace LayerStreamNames {
// A StreamDeclaration copies its id when it is constructed, so a global table in another source
// file could copy one of these strings before it exists. Building such a table on first use, after
// startup, avoids that dependence on initialisation order.
extern const std::string TRANSFORM;
extern const std::string ANCHORPOINT;
extern const std::string POSITION;
extern const std::string POSITION_X;
extern const std::string POSITION_Y;
extern const std::string POSITION_Z;
extern const std::string SCALE;
// Has the same text as ROTATE_Z, so in a chain of comparisons that tests ROTATION first, a later
// ROTATE_Z branch is not reached.
extern const std::string ROTATION;
extern const std::string OPACITY;
extern const std::string AUDIO;
extern const std::string MARKER;
extern const std::string TIME_REMAP;
extern const std::string ROTATE_X;
extern const std::string ROTATE_Y;
extern const std::string ROTATE_Z;
extern const std::string ORIENTATION;
extern const std::string CAMERA_OPTIONS;
extern const std::string ZOOM;
extern const std::string DEPTH_OF_FIELD;
extern const std::string FOCUS_DISTANCE;
extern const std::string APERTURE;
extern const std::string BLUR_LEVEL;
extern const std::string LIGHT_OPTIONS;
extern const std::string INTENSITY;
extern const std::string COLOR;
extern const std::string CONE_ANGLE;
extern const std::string CONE_FEATHER;
extern const std::string CASTS_SHADOWS;
extern const std::string SHADOW_DARKNESS;
extern const std::string SHADOW_DIFFUSION;
extern const std::string EFFECT_PARADE;
// Interchangeable with MaskStreamNames::MASK_PARADE, as both hold one text.
extern const std::string MASK_PARADE;
extern const std::string LAYER_STYLES;
} // namespace LayerStreamNames

namespace MaskStreamNames {
extern const std::string MASK_PARADE;
extern const std::string MASK_ATOM;
extern const std::string SHAPE;
extern const std::string OFFSET;
// Equal in text to SHAPE, just as EXPANSION is equal to OFFSET. A map keyed by these strings holds
// one entry for each pair, not two.
extern const std::string OUTLINE;
extern const std::string OPACITY;
extern const std::string FEATHER;
extern const std::string EXPANSION;
} // namespace MaskStreamNames

namespace TextStreamNames {
extern const std::string TEXT_PROPERTIES;
extern const std::string DOCUMENT;
extern const std::string ANIMATORS;
extern const std::string ANIMATOR;
extern const std::string ANCHOR_ANIMATOR;
extern const std::string FILL_ANIMATOR;
extern const std::string LINE_SPACE_ANIMATOR;
extern const std::string OPACITY_ANIMATOR;
extern const std::string POSITION_ANIMATOR;
extern const std::string ROTATION_ANIMATOR;
extern const std::string SCALE_ANIMATOR;
extern const std::string SKEW_ANIMATOR;
extern const std::string STROKE_ANIMATOR;
extern const std::string STROKE_WIDTH_ANIMATOR;
extern const std::string TRACKING_ANIMATOR;
extern const std::string SELECTOR;
extern const std::string PATH_OPTION;
// This text is also the start of PATH_OPTION's text, so the two must be compared whole.
extern const std::string PATH;
extern const std::string REVERSE_PATH;
extern const std::string PERPENDICULAR_TO_PATH;
extern const std::string FORCE_ALIGNMENT;
extern const std::string FIRST_MARGIN;
extern const std::string LAST_MARGIN;
} // namespace TextStreamNames

namespace ShapeStreamNames {
extern const std::string CONTENTS;
extern const std::string GROUP;
// Easily confused with GROUP, whose text differs by a single letter; they are distinct ids.
extern const std::string GROUP_CONTENT;
extern const std::string SHAPE_GROUP;
// Not the mask's SHAPE: the text here is "ADBE Vector Shape", there "ADBE Mask Shape".
extern const std::string SHAPE;
extern const std::string SHAPE_DIRECTION;
extern const std::string COMPOSITE_ORDER;
extern const std::string STROKE_GROUP;
extern const std::string STROKE_WIDTH;
extern const std::string STROKE_LINE_CAP;
extern const std::string STROKE_LINE_JOIN;
extern const std::string STROKE_MITER_LIMIT;
extern const std::string STROKE_COLOR;
extern const std::string STROKE_OPACITY;
extern const std::string FILL_GROUP;
extern const std::string FILL_COLOR;
extern const std::string FILL_OPACITY;
extern const std::string FILL_RULE;
extern const std::string RECT;
extern const std::string RECT_SIZE;
extern const std::string RECT_POSITION;
extern const std::string RECT_ROUNDNESS;
extern const std::string ELLIPSE;
extern const std::string ELLIPSE_SIZE;
extern const std::string ELLIPSE_POSITION;
extern const std::string POLYSTAR;
extern const std::string POLYSTAR_TYPE;
extern const std::string POLYSTAR_POINTS;
extern const std::string POLYSTAR_POSITION;
extern const std::string POLYSTAR_ROTATION;
extern const std::string POLYSTAR_INNER_RADIUS;
extern const std::string POLYSTAR_OUTER_RADIUS;
extern const std::string POLYSTAR_INNER_ROUNDNESS;
extern const std::string POLYSTAR_OUTER_ROUNDNESS;
extern const std::string GRAD_FILL;
extern const std::string GRAD_STROKE;
extern const std::string GRAD_TYPE;
extern const std::string GRAD_START_PT;
extern const std::string GRAD_END_PT;
extern const std::string GRAD_HILITE_LENGTH;
extern const std::string GRAD_HILITE_ANGLE;
extern const std::string GRAD_COLORS;
extern const std::string REPEATER;
extern const std::string REPEATER_COPIES;
extern const std::string REPEATER_OFFSET;
extern const std::string REPEATER_ORDER;
extern const std::string REPEATER_TRANSFORM;
extern const std::string REPEATER_ANCHOR;
extern const std::string REPEATER_POSITION;
extern const std::string REPEATER_SCALE;
extern const std::string REPEATER_ROTATION;
// The texts end in 1 for the start and 2 for the end, not in words.
extern const std::string REPEATER_OPACITY_START;
extern const std::string REPEATER_OPACITY_END;
extern const std::string TRIM;
extern const std::string TRIM_START;
extern const std::string TRIM_END;
extern const std::string TRIM_OFFSET;
extern const std::string TRIM_TYPE;
extern const std::string GROUP_TRANSFORM;
// These differ from the layer transform's ids: GROUP_POSITION is "ADBE Vector Position", while
// LayerStreamNames::POSITION is "ADBE Position". Code that handles both kinds of transform has to
// test both.
extern const std::string GROUP_ANCHOR;
extern const std::string GROUP_POSITION;
extern const std::string GROUP_SCALE;
extern const std::string GROUP_SKEW;
extern const std::string GROUP_SKEW_AXIS;
extern const std::string GROUP_ROTATION;
extern const std::string GROUP_OPACITY;
} // namespace ShapeStreamNames

} // namespace Core
} // namespace NQVideoEngine
