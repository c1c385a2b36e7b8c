// Numeric values of the host API. Those the plug-in depends on are the host's; the rest are ours.
#pragma once

// Error results.
#define A_Err_NONE 0
#define A_Err_ALLOC 4 // out of memory
#define A_Err_MISSING_SUITE 13 // the host cannot supply a suite
#define A_Err_GENERIC 1 // ours
#define A_Err_PARAMETER 2 // ours
#define PF_Err_BAD_CALLBACK_PARAM 516

// Hook priorities.
#define AEGP_HP_First 0 // ours
#define AEGP_HP_BeforeAE 1
#define AEGP_HP_AfterAE 2 // ours

// Menus and insert positions.
#define AEGP_Menu_WINDOW 7
#define AEGP_MENU_INSERT_SORTED (-2)
#define AEGP_MENU_INSERT_AT_BOTTOM (-1) // ours

// Path kinds of AEGP_GetPluginPaths.
#define AEGP_GetPathTypes_PLUGIN 0 // ours
#define AEGP_GetPathTypes_USER_PLUGIN 1 // ours
#define AEGP_GetPathTypes_ALLUSER_PLUGIN 2 // ours
#define AEGP_GetPathTypes_APP 3

// Memory flags.
#define AEGP_MemFlag_NONE 0
#define AEGP_MemFlag_CLEAR 1 // ours

// Flyout menu mark types.
#define AEGP_FlyoutMenuMarkType_NORMAL 0
#define AEGP_FlyoutMenuMarkType_SEPARATOR 3

// Effect-API output flags and limits.
#define PF_OutFlag_DISPLAY_ERROR_MESSAGE (1L << 1) // ours
#define PF_MAX_EFFECT_MSG_LEN 255 // ours

// Suite names and versions the plug-in asks for.
#define kAEGPCommandSuite "AEGP Command Suite"
#define kAEGPRegisterSuite "AEGP Register Suite"
#define kAEGPUtilitySuite "AEGP Utility Suite"
#define kAEGPMemorySuite "AEGP Memory Suite"
#define kAEGPWorkspacePanelSuite "AEGP Workspace Panel Suite"
#define kPFAppSuite "PF App Suite"
#define kPFAppSuiteVersion4 4 // ours

// Time modes.
#define AEGP_LTimeMode_LayerTime 0
#define AEGP_LTimeMode_CompTime 1

// Stream value types.
#define AEGP_StreamType_NO_DATA 0
#define AEGP_StreamType_ThreeD_SPATIAL 1
#define AEGP_StreamType_ThreeD 2
#define AEGP_StreamType_TwoD_SPATIAL 3
#define AEGP_StreamType_TwoD 4
#define AEGP_StreamType_OneD 5
#define AEGP_StreamType_COLOR 6
#define AEGP_StreamType_ARB 7
#define AEGP_StreamType_MARKER 8
#define AEGP_StreamType_LAYER_ID 9
#define AEGP_StreamType_MASK_ID 10
#define AEGP_StreamType_MASK 11
#define AEGP_StreamType_TEXT_DOCUMENT 12

// Stream grouping types (ours).
#define AEGP_StreamGroupingType_NONE (-1)
#define AEGP_StreamGroupingType_LEAF 0
#define AEGP_StreamGroupingType_NAMED_GROUP 1
#define AEGP_StreamGroupingType_INDEXED_GROUP 2

// Dynamic stream flags (ours).
#define AEGP_DynStreamFlag_ACTIVE_EYEBALL (1L << 0)
#define AEGP_DynStreamFlag_HIDDEN (1L << 1)
#define AEGP_DynStreamFlag_DISABLED (1L << 2)
#define AEGP_DynStreamFlag_ELIDED (1L << 3)

// Layer object types (ours, but for the order).
#define AEGP_ObjectType_NONE (-1)
#define AEGP_ObjectType_AV 0
#define AEGP_ObjectType_LIGHT 1
#define AEGP_ObjectType_CAMERA 2
#define AEGP_ObjectType_TEXT 3
#define AEGP_ObjectType_VECTOR 4

// Item types (ours).
#define AEGP_ItemType_NONE 0
#define AEGP_ItemType_FOLDER 1
#define AEGP_ItemType_COMP 2
#define AEGP_ItemType_SOLID 3
#define AEGP_ItemType_FOOTAGE 4

// Layer flags.
#define AEGP_LayerFlag_VIDEO_ACTIVE 0x1
#define AEGP_LayerFlag_AUDIO_ACTIVE 0x2
#define AEGP_LayerFlag_EFFECTS_ACTIVE 0x4
#define AEGP_LayerFlag_LOCKED 0x20
#define AEGP_LayerFlag_SHY 0x40
#define AEGP_LayerFlag_COLLAPSE 0x80
#define AEGP_LayerFlag_ADJUSTMENT_LAYER 0x200
#define AEGP_LayerFlag_TIME_REMAPPING 0x400
#define AEGP_LayerFlag_LAYER_IS_3D 0x800
#define AEGP_LayerFlag_LOOK_AT_POI 0x2000
#define AEGP_LayerFlag_NULL_LAYER 0x10000
#define AEGP_LayerFlag_GUIDE_LAYER 0x40000

// Item flags.
#define AEGP_ItemFlag_HAS_VIDEO 0x10
#define AEGP_ItemFlag_HAS_AUDIO 0x20
#define AEGP_ItemFlag_STILL 0x40

// Footage signatures.
#define AEGP_FootageSignature_NONE 0
#define AEGP_FootageSignature_SOLID 0x536F6C69 // 'Soli'
#define AEGP_FootageSignature_FILE 0x46696C65 // 'File', ours

#define kAEGPLightSuite "AEGP Light Suite"
#define kAEGPCollectionSuite "AEGP Collection Suite"

// Collection item types.
#define AEGP_CollectionItemType_NONE 0 // ours
#define AEGP_CollectionItemType_LAYER 1
#define AEGP_CollectionItemType_MASK 2 // ours
#define AEGP_CollectionItemType_STREAM 3 // ours

#define AEGP_MAX_EFFECT_MATCH_NAME_SIZE 48 // ours
#define AEGP_MAX_EFFECT_NAME_SIZE 48 // ours
// Applied-effect flags and the installed-effect key before the first.
#define AEGP_EffectFlags_ACTIVE 1
#define AEGP_EffectFlags_MISSING 8
#define AEGP_InstalledEffectKey_NONE 0

// Mask streams (AEGP_GetNewMaskStream).
#define AEGP_MaskStream_OUTLINE 400

// Mask modes.
#define PF_MaskMode_NONE 0
#define PF_MaskMode_ADD 1
#define PF_MaskMode_SUBTRACT 2
#define PF_MaskMode_INTERSECT 3
#define PF_MaskMode_LIGHTEN 4
#define PF_MaskMode_DARKEN 5
#define PF_MaskMode_DIFFERENCE 6

// The host's maximum match-name size, the terminating zero included.
#define AEGP_MAX_STREAM_MATCH_NAME_SIZE 40

#define kAEGPStreamSuite "AEGP Stream Suite"
#define kAEGPDynamicStreamSuite "AEGP Dynamic Stream Suite"
#define kAEGPKeyframeSuite "AEGP Keyframe Suite"
#define kAEGPLayerSuite "AEGP Layer Suite"
#define kAEGPCompSuite "AEGP Comp Suite"
#define kAEGPItemSuite "AEGP Item Suite"
#define kAEGPEffectSuite "AEGP Effect Suite"

// Keyframe flags.
#define AEGP_KeyframeFlag_ROVING 0x10

// Keyframe interpolation types.
#define AEGP_KeyInterp_NONE 0 // ours
#define AEGP_KeyInterp_LINEAR 1
#define AEGP_KeyInterp_BEZIER 2
#define AEGP_KeyInterp_HOLD 3

// Marker strings (ours).
#define AEGP_MarkerString_COMMENT 0

#define kAEGPLayerMaskSuite "AEGP Layer Mask Suite"
#define kAEGPMaskOutlineSuite "AEGP Mask Outline Suite"
#define kAEGPMarkerSuite "AEGP Marker Suite"
#define kPFHandleSuite "PF Handle Suite"

// ---- layer streams (AEGP_GetNewLayerStream) ----
#define AEGP_LayerStream_ANCHORPOINT 0
#define AEGP_LayerStream_POSITION 1
#define AEGP_LayerStream_SCALE 2
#define AEGP_LayerStream_ROTATION 3
#define AEGP_LayerStream_OPACITY 4
#define AEGP_LayerStream_MARKER 6
#define AEGP_LayerStream_TIME_REMAP 7
#define AEGP_LayerStream_ROTATE_X 8
#define AEGP_LayerStream_ROTATE_Y 9
#define AEGP_LayerStream_ORIENTATION 10
#define AEGP_LayerStream_ZOOM 11

#define kAEGPProjSuite "AEGP Proj Suite"
#define kAEGPFootageSuite "AEGP Footage Suite"
#define AEGP_FOOTAGE_MAIN_FILE_INDEX 0

// ---- text documents ----
#define AEGP_LayerStream_SOURCE_TEXT 12
#define kAEGPTextDocumentSuite "AEGP Text Document Suite"
#define AEGP_REORDER_LAYER_TO_END_OF_LAYERS (-1)
#define kAEGPTextLayerSuite "AEGP Text Layer Suite"
#define kPFPathDataSuite "PF Path Data Suite"

// Rendering an item to a world.
#define kAEGPRenderOptionsSuite "AEGP Render Options Suite"
#define kAEGPRenderSuite "AEGP Render Suite"
#define kAEGPWorldSuite "AEGP World Suite"
#define kAEGPIterateSuite "AEGP Iterate Suite"
#define AEGP_WorldType_NONE 0
#define AEGP_WorldType_8 1 // ours
#define AEGP_WorldType_16 2 // ours
#define AEGP_WorldType_32 3 // ours
