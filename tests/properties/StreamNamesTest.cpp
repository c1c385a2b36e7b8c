/*
 * Fixes the text of the stream name constants, which must match the host's names character for
 * character. The first test walks a table that pairs the addresses of constants with literal
 * texts, then uses the addresses to check that no constant is listed twice and that the table has
 * its full size. The second test states which constants share one text, and that names are told
 * apart by an exact, case-sensitive comparison of the whole string.
 */
#include "properties/StreamNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace NQVideoEngine::Core;

TEST(StreamNamesTest, EveryConstantIsTheHostsString)
{
    struct Entry {
        // An address, not a copy of the string: several constants hold equal text, and only their
        // addresses tell them apart in the set below.
        const std::string* constant;
        const char* text;
    };
    // Four groups in order: 33 layer names, 8 mask names, 23 text names and 66 shape names, 130 in
    // all. The texts cannot be worked out from the constant names: CONE_FEATHER ends in 2,
    // REPEATER_OPACITY_START and REPEATER_OPACITY_END end in 1 and 2, the position axes in _0, _1
    // and _2, and the gradient groups are written G-Fill and G-Stroke. GROUP and GROUP_CONTENT
    // differ by a single s, Vector Group against Vectors Group. Four texts occur twice, since four
    // pairs of constants share one.
    const Entry entries[] = {
        {&LayerStreamNames::TRANSFORM, "ADBE Transform Group"},
        {&LayerStreamNames::ANCHORPOINT, "ADBE Anchor Point"},
        {&LayerStreamNames::POSITION, "ADBE Position"},
        {&LayerStreamNames::POSITION_X, "ADBE Position_0"},
        {&LayerStreamNames::POSITION_Y, "ADBE Position_1"},
        {&LayerStreamNames::POSITION_Z, "ADBE Position_2"},
        {&LayerStreamNames::SCALE, "ADBE Scale"},
        {&LayerStreamNames::ROTATION, "ADBE Rotate Z"},
        {&LayerStreamNames::OPACITY, "ADBE Opacity"},
        {&LayerStreamNames::AUDIO, "ADBE Audio Group"},
        {&LayerStreamNames::MARKER, "ADBE Marker"},
        {&LayerStreamNames::TIME_REMAP, "ADBE Time Remapping"},
        {&LayerStreamNames::ROTATE_X, "ADBE Rotate X"},
        {&LayerStreamNames::ROTATE_Y, "ADBE Rotate Y"},
        {&LayerStreamNames::ROTATE_Z, "ADBE Rotate Z"},
        {&LayerStreamNames::ORIENTATION, "ADBE Orientation"},
        {&LayerStreamNames::CAMERA_OPTIONS, "ADBE Camera Options Group"},
        {&LayerStreamNames::ZOOM, "ADBE Camera Zoom"},
        {&LayerStreamNames::DEPTH_OF_FIELD, "ADBE Camera Depth of Field"},
        {&LayerStreamNames::FOCUS_DISTANCE, "ADBE Camera Focus Distance"},
        {&LayerStreamNames::APERTURE, "ADBE Camera Aperture"},
        {&LayerStreamNames::BLUR_LEVEL, "ADBE Camera Blur Level"},
        {&LayerStreamNames::LIGHT_OPTIONS, "ADBE Light Options Group"},
        {&LayerStreamNames::INTENSITY, "ADBE Light Intensity"},
        {&LayerStreamNames::COLOR, "ADBE Light Color"},
        {&LayerStreamNames::CONE_ANGLE, "ADBE Light Cone Angle"},
        {&LayerStreamNames::CONE_FEATHER, "ADBE Light Cone Feather 2"},
        {&LayerStreamNames::CASTS_SHADOWS, "ADBE Casts Shadows"},
        {&LayerStreamNames::SHADOW_DARKNESS, "ADBE Light Shadow Darkness"},
        {&LayerStreamNames::SHADOW_DIFFUSION, "ADBE Light Shadow Diffusion"},
        {&LayerStreamNames::EFFECT_PARADE, "ADBE Effect Parade"},
        {&LayerStreamNames::MASK_PARADE, "ADBE Mask Parade"},
        {&LayerStreamNames::LAYER_STYLES, "ADBE Layer Styles"},
        {&MaskStreamNames::MASK_PARADE, "ADBE Mask Parade"},
        {&MaskStreamNames::MASK_ATOM, "ADBE Mask Atom"},
        {&MaskStreamNames::SHAPE, "ADBE Mask Shape"},
        {&MaskStreamNames::OFFSET, "ADBE Mask Offset"},
        {&MaskStreamNames::OUTLINE, "ADBE Mask Shape"},
        {&MaskStreamNames::OPACITY, "ADBE Mask Opacity"},
        {&MaskStreamNames::FEATHER, "ADBE Mask Feather"},
        {&MaskStreamNames::EXPANSION, "ADBE Mask Offset"},
        {&TextStreamNames::TEXT_PROPERTIES, "ADBE Text Properties"},
        {&TextStreamNames::DOCUMENT, "ADBE Text Document"},
        {&TextStreamNames::ANIMATORS, "ADBE Text Animators"},
        {&TextStreamNames::ANIMATOR, "ADBE Text Animator"},
        {&TextStreamNames::ANCHOR_ANIMATOR, "ADBE Text Anchor Point 3D"},
        {&TextStreamNames::FILL_ANIMATOR, "ADBE Text Fill Color"},
        {&TextStreamNames::LINE_SPACE_ANIMATOR, "ADBE Text Line Spacing"},
        {&TextStreamNames::OPACITY_ANIMATOR, "ADBE Text Opacity"},
        {&TextStreamNames::POSITION_ANIMATOR, "ADBE Text Position 3D"},
        {&TextStreamNames::ROTATION_ANIMATOR, "ADBE Text Rotation"},
        {&TextStreamNames::SCALE_ANIMATOR, "ADBE Text Scale 3D"},
        {&TextStreamNames::SKEW_ANIMATOR, "ADBE Text Skew"},
        {&TextStreamNames::STROKE_ANIMATOR, "ADBE Text Stroke Color"},
        {&TextStreamNames::STROKE_WIDTH_ANIMATOR, "ADBE Text Stroke Width"},
        {&TextStreamNames::TRACKING_ANIMATOR, "ADBE Text Tracking Amount"},
        {&TextStreamNames::SELECTOR, "ADBE Text Selector"},
        {&TextStreamNames::PATH_OPTION, "ADBE Text Path Options"},
        {&TextStreamNames::PATH, "ADBE Text Path"},
        {&TextStreamNames::REVERSE_PATH, "ADBE Text Reverse Path"},
        {&TextStreamNames::PERPENDICULAR_TO_PATH, "ADBE Text Perpendicular To Path"},
        {&TextStreamNames::FORCE_ALIGNMENT, "ADBE Text Force Align Path"},
        {&TextStreamNames::FIRST_MARGIN, "ADBE Text First Margin"},
        {&TextStreamNames::LAST_MARGIN, "ADBE Text Last Margin"},
        {&ShapeStreamNames::CONTENTS, "ADBE Root Vectors Group"},
        {&ShapeStreamNames::GROUP, "ADBE Vector Group"},
        {&ShapeStreamNames::GROUP_CONTENT, "ADBE Vectors Group"},
        {&ShapeStreamNames::SHAPE_GROUP, "ADBE Vector Shape - Group"},
        {&ShapeStreamNames::SHAPE, "ADBE Vector Shape"},
        {&ShapeStreamNames::SHAPE_DIRECTION, "ADBE Vector Shape Direction"},
        {&ShapeStreamNames::COMPOSITE_ORDER, "ADBE Vector Composite Order"},
        {&ShapeStreamNames::STROKE_GROUP, "ADBE Vector Graphic - Stroke"},
        {&ShapeStreamNames::STROKE_WIDTH, "ADBE Vector Stroke Width"},
        {&ShapeStreamNames::STROKE_LINE_CAP, "ADBE Vector Stroke Line Cap"},
        {&ShapeStreamNames::STROKE_LINE_JOIN, "ADBE Vector Stroke Line Join"},
        {&ShapeStreamNames::STROKE_MITER_LIMIT, "ADBE Vector Stroke Miter Limit"},
        {&ShapeStreamNames::STROKE_COLOR, "ADBE Vector Stroke Color"},
        {&ShapeStreamNames::STROKE_OPACITY, "ADBE Vector Stroke Opacity"},
        {&ShapeStreamNames::FILL_GROUP, "ADBE Vector Graphic - Fill"},
        {&ShapeStreamNames::FILL_COLOR, "ADBE Vector Fill Color"},
        {&ShapeStreamNames::FILL_OPACITY, "ADBE Vector Fill Opacity"},
        {&ShapeStreamNames::FILL_RULE, "ADBE Vector Fill Rule"},
        {&ShapeStreamNames::RECT, "ADBE Vector Shape - Rect"},
        {&ShapeStreamNames::RECT_SIZE, "ADBE Vector Rect Size"},
        {&ShapeStreamNames::RECT_POSITION, "ADBE Vector Rect Position"},
        {&ShapeStreamNames::RECT_ROUNDNESS, "ADBE Vector Rect Roundness"},
        {&ShapeStreamNames::ELLIPSE, "ADBE Vector Shape - Ellipse"},
        {&ShapeStreamNames::ELLIPSE_SIZE, "ADBE Vector Ellipse Size"},
        {&ShapeStreamNames::ELLIPSE_POSITION, "ADBE Vector Ellipse Position"},
        {&ShapeStreamNames::POLYSTAR, "ADBE Vector Shape - Star"},
        {&ShapeStreamNames::POLYSTAR_TYPE, "ADBE Vector Star Type"},
        {&ShapeStreamNames::POLYSTAR_POINTS, "ADBE Vector Star Points"},
        {&ShapeStreamNames::POLYSTAR_POSITION, "ADBE Vector Star Position"},
        {&ShapeStreamNames::POLYSTAR_ROTATION, "ADBE Vector Star Rotation"},
        {&ShapeStreamNames::POLYSTAR_INNER_RADIUS, "ADBE Vector Star Inner Radius"},
        {&ShapeStreamNames::POLYSTAR_OUTER_RADIUS, "ADBE Vector Star Outer Radius"},
        {&ShapeStreamNames::POLYSTAR_INNER_ROUNDNESS, "ADBE Vector Star Inner Roundness"},
        {&ShapeStreamNames::POLYSTAR_OUTER_ROUNDNESS, "ADBE Vector Star Outer Roundness"},
        {&ShapeStreamNames::GRAD_FILL, "ADBE Vector Graphic - G-Fill"},
        {&ShapeStreamNames::GRAD_STROKE, "ADBE Vector Graphic - G-Stroke"},
        {&ShapeStreamNames::GRAD_TYPE, "ADBE Vector Grad Type"},
        {&ShapeStreamNames::GRAD_START_PT, "ADBE Vector Grad Start Pt"},
        {&ShapeStreamNames::GRAD_END_PT, "ADBE Vector Grad End Pt"},
        {&ShapeStreamNames::GRAD_HILITE_LENGTH, "ADBE Vector Grad HiLite Length"},
        {&ShapeStreamNames::GRAD_HILITE_ANGLE, "ADBE Vector Grad HiLite Angle"},
        {&ShapeStreamNames::GRAD_COLORS, "ADBE Vector Grad Colors"},
        {&ShapeStreamNames::REPEATER, "ADBE Vector Filter - Repeater"},
        {&ShapeStreamNames::REPEATER_COPIES, "ADBE Vector Repeater Copies"},
        {&ShapeStreamNames::REPEATER_OFFSET, "ADBE Vector Repeater Offset"},
        {&ShapeStreamNames::REPEATER_ORDER, "ADBE Vector Repeater Order"},
        {&ShapeStreamNames::REPEATER_TRANSFORM, "ADBE Vector Repeater Transform"},
        {&ShapeStreamNames::REPEATER_ANCHOR, "ADBE Vector Repeater Anchor"},
        {&ShapeStreamNames::REPEATER_POSITION, "ADBE Vector Repeater Position"},
        {&ShapeStreamNames::REPEATER_SCALE, "ADBE Vector Repeater Scale"},
        {&ShapeStreamNames::REPEATER_ROTATION, "ADBE Vector Repeater Rotation"},
        {&ShapeStreamNames::REPEATER_OPACITY_START, "ADBE Vector Repeater Opacity 1"},
        {&ShapeStreamNames::REPEATER_OPACITY_END, "ADBE Vector Repeater Opacity 2"},
        {&ShapeStreamNames::TRIM, "ADBE Vector Filter - Trim"},
        {&ShapeStreamNames::TRIM_START, "ADBE Vector Trim Start"},
        {&ShapeStreamNames::TRIM_END, "ADBE Vector Trim End"},
        {&ShapeStreamNames::TRIM_OFFSET, "ADBE Vector Trim Offset"},
        {&ShapeStreamNames::TRIM_TYPE, "ADBE Vector Trim Type"},
        {&ShapeStreamNames::GROUP_TRANSFORM, "ADBE Vector Transform Group"},
        {&ShapeStreamNames::GROUP_ANCHOR, "ADBE Vector Anchor"},
        {&ShapeStreamNames::GROUP_POSITION, "ADBE Vector Position"},
        {&ShapeStreamNames::GROUP_SCALE, "ADBE Vector Scale"},
        {&ShapeStreamNames::GROUP_SKEW, "ADBE Vector Skew"},
        {&ShapeStreamNames::GROUP_SKEW_AXIS, "ADBE Vector Skew Axis"},
        {&ShapeStreamNames::GROUP_ROTATION, "ADBE Vector Rotation"},
        {&ShapeStreamNames::GROUP_OPACITY, "ADBE Vector Group Opacity"},
    };
    // Keyed by pointer, so constants with equal text count separately. A set of strings would end
    // up with 126 entries, four fewer, because of the shared texts.
    std::set<const std::string*> seen;
    for (const Entry& e : entries) {
        // The std::string on the left makes this a comparison of characters, not of pointers. Case
        // and blanks count, so both blanks around the hyphen in ADBE Vector Shape - Rect matter.
        EXPECT_EQ(*e.constant, e.text);
        // States the length on its own: nothing may follow the visible text, such as a trailing
        // blank or a NUL, which is hard to see in a printed mismatch. ADBE Scale, for instance,
        // must have exactly 10 characters.
        EXPECT_EQ(e.constant->size(), std::string(e.text).size());
        seen.insert(e.constant);
    }
    // A constant added to the table needs a higher count here. The size is 130 only if each row
    // names a different object: a row pasted over another gives 129, and so does turning an alias
    // such as ROTATION into a reference to ROTATE_Z, although its text would still match.
    EXPECT_EQ(seen.size(), 130u);
}

TEST(StreamNamesTest, AliasesAndExactComparison)
{
    // The four pairs from here on are the ones that share a text in the table. Code that branches
    // on these names cannot tell the two of a pair apart: a stream that matches ROTATION also
    // matches ROTATE_Z, so testing for both in one chain leaves the second branch unreached.
    EXPECT_EQ(LayerStreamNames::ROTATION, LayerStreamNames::ROTATE_Z);
    // The same text is held under two scopes, so changing one without the other would make layer
    // code and mask code look for different groups.
    EXPECT_EQ(LayerStreamNames::MASK_PARADE, MaskStreamNames::MASK_PARADE);
    EXPECT_EQ(MaskStreamNames::OUTLINE, MaskStreamNames::SHAPE);
    EXPECT_EQ(MaskStreamNames::EXPANSION, MaskStreamNames::OFFSET);
    EXPECT_NE(LayerStreamNames::POSITION, LayerStreamNames::POSITION_X);
    // The whole of POSITION, 13 characters, is the start of POSITION_X, which goes on with _0 and
    // has 15. A lookup that matched by prefix would therefore take an axis for the combined
    // position; names have to be compared whole, as the line above does.
    EXPECT_EQ(
        LayerStreamNames::POSITION_X.compare(0, LayerStreamNames::POSITION.size(), LayerStreamNames::POSITION), 0);
    // Same letters and same length, only in lower case: a comparison that ignored case would treat
    // the two as equal.
    EXPECT_NE(std::string("adbe position"), LayerStreamNames::POSITION);
}
