// Our own declarations of the compositing host's plug-in API: the types, constants, hook signatures and
// suite tables the plug-in calls. Only what the plug-in uses is declared; numeric values the plug-in does
// not depend on are chosen here, in HostConstants.h.
#pragma once

#include <cstdint>

#include "HostConstants.h"

extern "C" {

// ---- basic types ----
typedef int32_t A_long;
typedef uint32_t A_u_long;
typedef int16_t A_short;
typedef uint16_t A_u_short;
typedef char A_char;
typedef unsigned char A_u_char;
typedef unsigned char A_Boolean;
typedef uint16_t A_UTF16Char;
typedef int32_t A_Err;
typedef int32_t SPErr;

typedef struct {
    A_long value;
    A_u_long scale;
} A_Time;

typedef struct {
    A_long x;
    A_long y;
} A_LPoint;

// ---- basic suite ----
typedef struct SPBasicSuite {
    SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
    SPErr (*ReleaseSuite)(const char* name, int32_t version);
} SPBasicSuite;

// ---- plug-in identity and references ----
typedef A_long AEGP_PluginID;
typedef A_long AEGP_Command;
typedef A_long AEGP_MenuID;
typedef A_long AEGP_HookPriority;
typedef A_long AEGP_WindowType;
typedef A_long AEGP_GetPathTypes;
typedef uint64_t AEGP_MemSize;
typedef A_long AEGP_MemFlag;

typedef struct _AEGP_GlobalRefcon* AEGP_GlobalRefcon;
typedef struct _AEGP_CommandRefcon* AEGP_CommandRefcon;
typedef struct _AEGP_UpdateMenuRefcon* AEGP_UpdateMenuRefcon;
typedef struct _AEGP_IdleRefcon* AEGP_IdleRefcon;
typedef struct _AEGP_MemHandle* AEGP_MemHandle;

// ---- entry point and hooks ----
typedef A_Err (*AEGP_PluginInitFuncPrototype)(SPBasicSuite* pica, A_long major_version, A_long minor_version,
    AEGP_PluginID aegp_plugin_id, AEGP_GlobalRefcon* global_refconP);

typedef A_Err (*AEGP_CommandHook)(AEGP_GlobalRefcon plugin_refconP, AEGP_CommandRefcon refconP, AEGP_Command command,
    AEGP_HookPriority hook_priority, A_Boolean already_handledB, A_Boolean* handledPB);
typedef A_Err (*AEGP_UpdateMenuHook)(
    AEGP_GlobalRefcon plugin_refconP, AEGP_UpdateMenuRefcon refconP, AEGP_WindowType active_window);
typedef A_Err (*AEGP_IdleHook)(AEGP_GlobalRefcon plugin_refconP, AEGP_IdleRefcon refconP, A_long* max_sleepPL);

// ---- "AEGP Command Suite" 1 ----
typedef struct AEGP_CommandSuite1 {
    A_Err (*AEGP_GetUniqueCommand)(AEGP_Command* unique_commandP);
    A_Err (*AEGP_InsertMenuCommand)(AEGP_Command command, const A_char* nameZ, AEGP_MenuID menu_id, A_long after_itemL);
    A_Err (*AEGP_RemoveMenuCommand)(AEGP_Command command);
    A_Err (*AEGP_SetMenuCommandName)(AEGP_Command command, const A_char* nameZ);
    A_Err (*AEGP_EnableCommand)(AEGP_Command command);
    A_Err (*AEGP_DisableCommand)(AEGP_Command command);
    A_Err (*AEGP_CheckMarkMenuCommand)(AEGP_Command command, A_Boolean checkB);
    A_Err (*AEGP_DoCommand)(AEGP_Command command);
} AEGP_CommandSuite1;

// ---- "AEGP Register Suite" 6 ----
typedef struct AEGP_RegisterSuite6 {
    A_Err (*AEGP_RegisterCommandHook)(AEGP_PluginID aegp_plugin_id, AEGP_HookPriority hook_priority,
        AEGP_Command command, AEGP_CommandHook command_hook_func, AEGP_CommandRefcon refconP);
    A_Err (*AEGP_RegisterUpdateMenuHook)(
        AEGP_PluginID aegp_plugin_id, AEGP_UpdateMenuHook update_menu_hook_func, AEGP_UpdateMenuRefcon refconP);
    A_Err (*AEGP_RegisterIdleHook)(AEGP_PluginID aegp_plugin_id, AEGP_IdleHook idle_func, AEGP_IdleRefcon refconP);
} AEGP_RegisterSuite6;

// ---- "AEGP Utility Suite" 11 and 13 ----
typedef struct AEGP_UtilitySuite11 {
    A_Err (*AEGP_ExecuteScript)(AEGP_PluginID aegp_plugin_id, const A_char* scriptZ, const A_Boolean platform_encodingB,
        AEGP_MemHandle* resultPH, AEGP_MemHandle* error_stringPH);
    A_Err (*AEGP_CauseIdleRoutinesToBeCalled)(void);
    A_Err (*AEGP_StartUndoGroup)(const A_char* undo_nameZ);
    A_Err (*AEGP_EndUndoGroup)(void);
    // Shows the host's information alert with the text.
    A_Err (*AEGP_ReportInfo)(AEGP_PluginID aegp_plugin_id, const A_char* info_stringZ);
} AEGP_UtilitySuite11;

typedef struct AEGP_UtilitySuite13 {
    A_Err (*AEGP_ExecuteScript)(AEGP_PluginID aegp_plugin_id, const A_char* scriptZ, const A_Boolean platform_encodingB,
        AEGP_MemHandle* resultPH, AEGP_MemHandle* error_stringPH);
    A_Err (*AEGP_CauseIdleRoutinesToBeCalled)(void);
    // The path comes back as zero-terminated UTF-16 in a new memory handle that the caller frees.
    A_Err (*AEGP_GetPluginPaths)(
        AEGP_PluginID aegp_plugin_id, AEGP_GetPathTypes path_type, AEGP_MemHandle* unicode_pathPH);
    // Error reports between the two calls are held back; EndQuietErrors shows them when asked to.
    A_Err (*AEGP_StartQuietErrors)(struct AEGP_ErrReportState* err_stateP);
    A_Err (*AEGP_EndQuietErrors)(A_Boolean report_quieted_errorsB, struct AEGP_ErrReportState* err_stateP);
} AEGP_UtilitySuite13;
typedef struct AEGP_ErrReportState {
    A_long opaque[4];
} AEGP_ErrReportState;

// ---- "AEGP Memory Suite" 1 ----
typedef struct AEGP_MemorySuite1 {
    A_Err (*AEGP_NewMemHandle)(
        AEGP_PluginID plugin_id, const A_char* whatZ, AEGP_MemSize size, AEGP_MemFlag flags, AEGP_MemHandle* memPH);
    A_Err (*AEGP_FreeMemHandle)(AEGP_MemHandle memH);
    A_Err (*AEGP_LockMemHandle)(AEGP_MemHandle memH, void** ptr_to_ptr);
    A_Err (*AEGP_UnlockMemHandle)(AEGP_MemHandle memH);
    A_Err (*AEGP_GetMemHandleSize)(AEGP_MemHandle memH, AEGP_MemSize* sizeP);
} AEGP_MemorySuite1;

// ---- "AEGP Workspace Panel Suite" 1 and the panel callback table ----
typedef struct _AEGP_PanelH* AEGP_PanelH;
typedef struct _AEGP_PanelRefcon* AEGP_PanelRefcon;
// The host's native container of a panel. On this platform it is a QWidget*.
typedef void* AEGP_PlatformViewRef;
typedef A_long AEGP_FlyoutMenuMarkType;
typedef A_long AEGP_FlyoutMenuCmdID;
typedef A_long AEGP_FlyoutMenuIndent;

typedef struct {
    AEGP_FlyoutMenuIndent indent;
    AEGP_FlyoutMenuMarkType type;
    A_Boolean enabledB;
    AEGP_FlyoutMenuCmdID cmdID;
    const A_u_char* utf8NameZ;
} AEGP_FlyoutMenuItem;

typedef struct AEGP_PanelFunctions1 {
    A_Err (*GetSnapSizes)(AEGP_PanelRefcon refcon, A_LPoint* snapSizes, A_long* numSizesP);
    A_Err (*PopulateFlyout)(AEGP_PanelRefcon refcon, AEGP_FlyoutMenuItem* itemsP, A_long* in_out_numItemsP);
    A_Err (*DoFlyoutCommand)(AEGP_PanelRefcon refcon, AEGP_FlyoutMenuCmdID commandID);
} AEGP_PanelFunctions1;

typedef struct AEGP_WorkspacePanelSuite1 {
    A_Err (*AEGP_IsShown)(const A_u_char* match_nameZ, A_Boolean* tab_is_shownPB, A_Boolean* panel_is_frontmostPB);
} AEGP_WorkspacePanelSuite1;

// ---- "PF App Suite" 4: the host's theme colours ----
typedef struct {
    A_u_short red;
    A_u_short green;
    A_u_short blue;
} PF_App_Color;

typedef A_short PF_App_ColorType;

typedef struct PF_AppSuite4 {
    A_Err (*PF_AppGetBgColor)(PF_App_Color* bg_colorP);
    A_Err (*PF_AppGetColor)(PF_App_ColorType color_type, PF_App_Color* app_colorP);
} PF_AppSuite4;

// ---- effect-API input and output records (only what the suite helpers use) ----
typedef A_long PF_OutFlags;

typedef struct {
    int (*sprintf)(A_char* buffer, const A_char* format, ...);
} PF_ANSICallbacks;

typedef struct {
    PF_ANSICallbacks ansi;
} PF_UtilCallbacks;

typedef struct PF_InData {
    PF_UtilCallbacks* utils;
    SPBasicSuite* pica;
} PF_InData;

typedef struct PF_OutData {
    PF_OutFlags out_flags;
    A_char return_msg[PF_MAX_EFFECT_MSG_LEN + 1];
} PF_OutData;

// ---- project references, times and stream values ----
typedef double A_FpLong;
typedef float A_FpShort;
typedef struct {
    A_long num;
    A_u_long den;
} A_Ratio;

typedef struct _AEGP_ProjectH* AEGP_ProjectH;
typedef struct _AEGP_ItemH* AEGP_ItemH;
typedef struct _AEGP_CompH* AEGP_CompH;
typedef struct _AEGP_LayerH* AEGP_LayerH;
typedef struct _AEGP_StreamRefH* AEGP_StreamRefH;
typedef struct _AEGP_EffectRefH* AEGP_EffectRefH;
typedef A_short AEGP_LTimeMode;
typedef A_long AEGP_StreamType;
typedef A_long AEGP_StreamGroupingType;
typedef A_long AEGP_DynStreamFlags;
typedef A_long AEGP_ObjectType;
typedef A_long AEGP_ItemType;
typedef A_long AEGP_LayerFlags;
typedef A_long AEGP_ItemFlags;
typedef A_u_long AEGP_FootageSignature;
typedef A_long AEGP_KeyframeIndex;
typedef A_long AEGP_EffectIndex;
typedef A_long PF_ParamIndex;
typedef A_long AEGP_LayerIDVal;
typedef A_long AEGP_MaskIDVal;
typedef A_long AEGP_LayerStream;
typedef A_long AEGP_MaskStream;
typedef A_long AEGP_InstalledEffectKey;
typedef A_long AEGP_EffectFlags;
typedef A_long AEGP_LabelID;
typedef A_long AEGP_LightType;
typedef A_long PF_TransferMode;
typedef A_long AEGP_TransferFlags;
typedef A_long AEGP_TrackMatte;
typedef struct {
    PF_TransferMode mode;
    AEGP_TransferFlags flags;
    AEGP_TrackMatte track_matte;
} AEGP_LayerTransferMode;
typedef struct {
    A_FpLong mat[4][4];
} A_Matrix4;
typedef struct {
    A_FpShort left;
    A_FpShort top;
    A_FpShort right;
    A_FpShort bottom;
} A_FloatRect;

typedef double AEGP_OneDVal;
typedef struct {
    double x;
    double y;
} AEGP_TwoDVal;
typedef struct {
    double x;
    double y;
    double z;
} AEGP_ThreeDVal;
typedef double AEGP_FourDVal[4];
typedef struct {
    double alphaF;
    double redF;
    double greenF;
    double blueF;
} AEGP_ColorVal;
typedef void** PF_Handle;
typedef PF_Handle AEGP_ArbBlockVal;
typedef struct _AEGP_MarkerVal* AEGP_MarkerValP;
typedef struct _AEGP_MaskOutlineVal* AEGP_MaskOutlineValH;
typedef struct _AEGP_TextDocument* AEGP_TextDocumentH;

typedef union {
    AEGP_FourDVal four_d;
    AEGP_ThreeDVal three_d;
    AEGP_TwoDVal two_d;
    AEGP_OneDVal one_d;
    AEGP_ColorVal color;
    AEGP_ArbBlockVal arbH;
    AEGP_MarkerValP markerP;
    AEGP_LayerIDVal layer_id;
    AEGP_MaskIDVal mask_id;
    AEGP_MaskOutlineValH mask;
    AEGP_TextDocumentH text_documentH;
} AEGP_StreamVal2;

typedef struct {
    AEGP_StreamRefH streamH;
    AEGP_StreamVal2 val;
} AEGP_StreamValue2;

// ---- "AEGP Stream Suite" 9 ----
typedef struct AEGP_StreamSuite9 {
    A_Err (*AEGP_GetNewEffectStreamByIndex)(AEGP_PluginID aegp_plugin_id, AEGP_EffectRefH effect_refH,
        PF_ParamIndex param_index, AEGP_StreamRefH* streamPH);
    A_Err (*AEGP_DisposeStream)(AEGP_StreamRefH streamH);
    // The name comes back as zero-terminated UTF-16 in a new memory handle that the caller frees.
    A_Err (*AEGP_GetStreamName)(AEGP_PluginID aegp_plugin_id, AEGP_StreamRefH streamH, A_Boolean force_englishB,
        AEGP_MemHandle* utf_stream_namePH);
    A_Err (*AEGP_GetStreamType)(AEGP_StreamRefH streamH, AEGP_StreamType* stream_typeP);
    A_Err (*AEGP_CanVaryOverTime)(AEGP_StreamRefH streamH, A_Boolean* can_varyPB);
    A_Err (*AEGP_GetNewStreamValue)(AEGP_PluginID aegp_plugin_id, AEGP_StreamRefH streamH, AEGP_LTimeMode time_mode,
        const A_Time* timePT, A_Boolean pre_expressionB, AEGP_StreamValue2* valueP);
    A_Err (*AEGP_DisposeStreamValue)(AEGP_StreamValue2* valueP);
    A_Err (*AEGP_GetExpressionState)(AEGP_PluginID aegp_plugin_id, AEGP_StreamRefH streamH, A_Boolean* enabledPB);
    A_Err (*AEGP_GetNewLayerStream)(
        AEGP_PluginID aegp_plugin_id, AEGP_LayerH layerH, AEGP_LayerStream which_stream, AEGP_StreamRefH* streamPH);
    A_Err (*AEGP_IsStreamLegal)(AEGP_LayerH layerH, AEGP_LayerStream which_stream, A_Boolean* is_legalP);
    A_Err (*AEGP_GetNewMaskStream)(AEGP_PluginID aegp_plugin_id, struct _AEGP_MaskRefH* mask_refH,
        AEGP_MaskStream which_stream, AEGP_StreamRefH* mask_streamPH);
    A_Err (*AEGP_SetExpressionState)(AEGP_PluginID aegp_plugin_id, AEGP_StreamRefH streamH, A_Boolean enabledB);
    // Sets the static value of a stream without keyframes.
    A_Err (*AEGP_SetStreamValue)(AEGP_PluginID aegp_plugin_id, AEGP_StreamRefH streamH, AEGP_StreamValue2* valueP);
} AEGP_StreamSuite9;

// ---- "AEGP Dynamic Stream Suite" 5 ----
typedef struct AEGP_DynamicStreamSuite5 {
    A_Err (*AEGP_GetNewStreamRefForLayer)(AEGP_PluginID aegp_plugin_id, AEGP_LayerH layerH, AEGP_StreamRefH* streamPH);
    A_Err (*AEGP_GetStreamGroupingType)(AEGP_StreamRefH streamH, AEGP_StreamGroupingType* group_typeP);
    A_Err (*AEGP_GetNumStreamsInGroup)(AEGP_StreamRefH streamH, A_long* num_streamsPL);
    A_Err (*AEGP_GetDynamicStreamFlags)(AEGP_StreamRefH streamH, AEGP_DynStreamFlags* stream_flagsP);
    A_Err (*AEGP_GetNewStreamRefByIndex)(
        AEGP_PluginID aegp_plugin_id, AEGP_StreamRefH parent_groupH, A_long indexL, AEGP_StreamRefH* streamPH);
    A_Err (*AEGP_GetNewStreamRefByMatchname)(AEGP_PluginID aegp_plugin_id, AEGP_StreamRefH parent_groupH,
        const A_char* utf8_match_nameZ, AEGP_StreamRefH* streamPH);
    // Writes at most AEGP_MAX_STREAM_MATCH_NAME_SIZE bytes, zero-terminated UTF-8.
    A_Err (*AEGP_GetMatchName)(AEGP_StreamRefH streamH, A_char* utf8_match_nameZ);
    A_Err (*AEGP_GetStreamDepth)(AEGP_StreamRefH streamH, A_long* depthPL);
    A_Err (*AEGP_IsSeparationLeader)(AEGP_StreamRefH streamH, A_Boolean* leaderPB);
    A_Err (*AEGP_AreDimensionsSeparated)(AEGP_StreamRefH leader_streamH, A_Boolean* separatedPB);
    A_Err (*AEGP_IsSeparationFollower)(AEGP_StreamRefH streamH, A_Boolean* followerPB);
    A_Err (*AEGP_GetSeparationFollower)(
        AEGP_StreamRefH leader_streamH, A_short dimS, AEGP_StreamRefH* follower_streamPH);
    A_Err (*AEGP_GetSeparationDimension)(AEGP_StreamRefH follower_streamH, A_short* dimPS);
    A_Err (*AEGP_GetNewParentStreamRef)(
        AEGP_PluginID aegp_plugin_id, AEGP_StreamRefH streamH, AEGP_StreamRefH* parent_streamPH);
    // A zero-terminated UTF-16 name.
    A_Err (*AEGP_SetStreamName)(AEGP_StreamRefH streamH, const A_UTF16Char* nameP);
} AEGP_DynamicStreamSuite5;

// ---- "AEGP Keyframe Suite" 3 ----
typedef struct AEGP_KeyframeSuite3 {
    A_Err (*AEGP_GetStreamNumKFs)(AEGP_StreamRefH streamH, A_long* num_kfsPL);
    A_Err (*AEGP_GetKeyframeTime)(
        AEGP_StreamRefH streamH, AEGP_KeyframeIndex key_index, AEGP_LTimeMode time_mode, A_Time* timePT);
    A_Err (*AEGP_GetNewKeyframeValue)(
        AEGP_PluginID aegp_plugin_id, AEGP_StreamRefH streamH, AEGP_KeyframeIndex key_index, AEGP_StreamValue2* valueP);
    A_Err (*AEGP_DeleteKeyframe)(AEGP_StreamRefH streamH, AEGP_KeyframeIndex key_index);
} AEGP_KeyframeSuite3;

// ---- "AEGP Keyframe Suite" 4 ----
typedef A_long AEGP_KeyframeFlags;
typedef A_long AEGP_KeyframeFlag;
typedef A_long AEGP_KeyframeInterpolationType;
typedef struct {
    A_FpLong speedF;
    A_FpLong influenceF;
} AEGP_KeyframeEase;
typedef struct AEGP_KeyframeSuite4 {
    A_Err (*AEGP_GetStreamNumKFs)(AEGP_StreamRefH streamH, A_long* num_kfsPL);
    A_Err (*AEGP_GetKeyframeTime)(
        AEGP_StreamRefH streamH, AEGP_KeyframeIndex key_index, AEGP_LTimeMode time_mode, A_Time* timePT);
    A_Err (*AEGP_GetNewKeyframeValue)(
        AEGP_PluginID aegp_plugin_id, AEGP_StreamRefH streamH, AEGP_KeyframeIndex key_index, AEGP_StreamValue2* valueP);
    A_Err (*AEGP_GetKeyframeFlags)(
        AEGP_StreamRefH streamH, AEGP_KeyframeIndex key_index, AEGP_KeyframeFlags* key_flagsP);
    A_Err (*AEGP_GetStreamValueDimensionality)(AEGP_StreamRefH streamH, A_short* value_dimPS);
    A_Err (*AEGP_GetStreamTemporalDimensionality)(AEGP_StreamRefH streamH, A_short* temporal_dimPS);
    A_Err (*AEGP_GetKeyframeInterpolation)(AEGP_StreamRefH streamH, AEGP_KeyframeIndex key_index,
        AEGP_KeyframeInterpolationType* in_interpP, AEGP_KeyframeInterpolationType* out_interpP);
    A_Err (*AEGP_GetKeyframeTemporalEase)(AEGP_StreamRefH streamH, AEGP_KeyframeIndex key_index, A_long dimensionL,
        AEGP_KeyframeEase* in_easeP, AEGP_KeyframeEase* out_easeP);
    // Two new values, both disposed by the caller with AEGP_DisposeStreamValue.
    A_Err (*AEGP_GetNewKeyframeSpatialTangents)(AEGP_PluginID aegp_plugin_id, AEGP_StreamRefH streamH,
        AEGP_KeyframeIndex key_index, AEGP_StreamValue2* in_tanP, AEGP_StreamValue2* out_tanP);
    A_Err (*AEGP_SetKeyframeFlag)(
        AEGP_StreamRefH streamH, AEGP_KeyframeIndex key_index, AEGP_KeyframeFlag flag, A_Boolean valueB);
    A_Err (*AEGP_InsertKeyframe)(
        AEGP_StreamRefH streamH, AEGP_LTimeMode time_mode, const A_Time* timePT, AEGP_KeyframeIndex* key_indexP);
    A_Err (*AEGP_SetKeyframeValue)(
        AEGP_StreamRefH streamH, AEGP_KeyframeIndex key_index, const AEGP_StreamValue2* valueP);
} AEGP_KeyframeSuite4;

// ---- "AEGP Layer Suite" 13 ----
typedef struct AEGP_LayerSuite13 {
    A_Err (*AEGP_GetCompNumLayers)(AEGP_CompH compH, A_long* num_layersPL);
    A_Err (*AEGP_GetCompLayerByIndex)(AEGP_CompH compH, A_long layer_indexL, AEGP_LayerH* layerPH);
    A_Err (*AEGP_GetLayerIndex)(AEGP_LayerH layerH, A_long* layer_indexPL);
    A_Err (*AEGP_GetLayerID)(AEGP_LayerH layerH, A_long* id_valP);
    A_Err (*AEGP_GetLayerObjectType)(AEGP_LayerH layerH, AEGP_ObjectType* object_type);
    A_Err (*AEGP_GetLayerParentComp)(AEGP_LayerH layerH, AEGP_CompH* compPH);
    A_Err (*AEGP_GetLayerInPoint)(AEGP_LayerH layerH, AEGP_LTimeMode time_mode, A_Time* in_pointPT);
    A_Err (*AEGP_GetLayerDuration)(AEGP_LayerH layerH, AEGP_LTimeMode time_mode, A_Time* durationPT);
    A_Err (*AEGP_GetLayerOffset)(AEGP_LayerH layerH, A_Time* offsetPT);
    A_Err (*AEGP_GetLayerStretch)(AEGP_LayerH layerH, A_Ratio* stretchPRt);
    A_Err (*AEGP_GetLayerSourceItem)(AEGP_LayerH layerH, AEGP_ItemH* source_itemPH);
    A_Err (*AEGP_ConvertLayerToCompTime)(AEGP_LayerH layerH, const A_Time* layer_timePT, A_Time* comp_timePT);
    A_Err (*AEGP_ConvertCompToLayerTime)(AEGP_LayerH layerH, const A_Time* comp_timePT, A_Time* layer_timePT);
    // Both names come back as zero-terminated UTF-16 in new memory handles that the caller frees.
    A_Err (*AEGP_GetLayerName)(AEGP_PluginID aegp_plugin_id, AEGP_LayerH layerH, AEGP_MemHandle* utf_layer_namePH,
        AEGP_MemHandle* utf_source_namePH);
    A_Err (*AEGP_GetLayerFromLayerID)(AEGP_CompH parent_compH, AEGP_LayerIDVal id, AEGP_LayerH* layerPH);
    A_Err (*AEGP_GetLayerFlags)(AEGP_LayerH layerH, AEGP_LayerFlags* layer_flagsP);
    A_Err (*AEGP_IsLayerUsedAsTrackMatte)(
        AEGP_LayerH layerH, A_Boolean fill_must_be_activeB, A_Boolean* is_track_mattePB);
    A_Err (*AEGP_GetLayerTransferMode)(AEGP_LayerH layerH, AEGP_LayerTransferMode* transfer_modeP);
    A_Err (*AEGP_GetLayerLabel)(AEGP_LayerH layerH, AEGP_LabelID* labelP);
    // Null when the layer has no parent.
    A_Err (*AEGP_GetLayerParent)(AEGP_LayerH layerH, AEGP_LayerH* parent_layerPH);
    A_Err (*AEGP_GetLayerCurrentTime)(AEGP_LayerH layerH, AEGP_LTimeMode time_mode, A_Time* curr_timePT);
    A_Err (*AEGP_GetLayerToWorldXform)(AEGP_LayerH aegp_layerH, const A_Time* comp_timeP, A_Matrix4* transform);
    A_Err (*AEGP_GetLayerMaskedBounds)(
        AEGP_LayerH layerH, AEGP_LTimeMode time_mode, const A_Time* timePT, A_FloatRect* boundsPR);
    // The duplicate is placed above the original; the caller deletes it with AEGP_DeleteLayer.
    A_Err (*AEGP_DuplicateLayer)(AEGP_LayerH orig_layerH, AEGP_LayerH* duplicate_layerPH);
    A_Err (*AEGP_SetLayerFlag)(AEGP_LayerH layerH, AEGP_LayerFlags single_flag, A_Boolean valueB);
    A_Err (*AEGP_ReorderLayer)(AEGP_LayerH layerH, A_long layer_indexL);
    A_Err (*AEGP_DeleteLayer)(AEGP_LayerH layerH);
} AEGP_LayerSuite13;

// ---- "AEGP Light Suite" 2 ----
typedef struct AEGP_LightSuite2 {
    A_Err (*AEGP_GetLightType)(AEGP_LayerH light_layerH, AEGP_LightType* light_type);
} AEGP_LightSuite2;

// ---- "AEGP Layer Suite" 12 and 11: as 13 for what the plug-in calls ----
typedef AEGP_LayerSuite13 AEGP_LayerSuite12;
typedef AEGP_LayerSuite13 AEGP_LayerSuite11;

// ---- "AEGP Comp Suite" 18 ----
typedef struct AEGP_CompSuite18 {
    A_Err (*AEGP_GetCompFromItem)(AEGP_ItemH itemH, AEGP_CompH* compPH);
    A_Err (*AEGP_GetItemFromComp)(AEGP_CompH compH, AEGP_ItemH* itemPH);
    A_Err (*AEGP_GetCompFrameDuration)(AEGP_CompH compH, A_Time* timeP);
    A_Err (*AEGP_GetCompFramerate)(AEGP_CompH compH, A_FpLong* fpsPF);
    A_Err (*AEGP_GetCompBGColor)(AEGP_CompH compH, AEGP_ColorVal* bg_colorP);
    // A new collection of the composition's selection; the caller disposes it.
    A_Err (*AEGP_GetNewCollectionFromCompSelection)(
        AEGP_PluginID plugin_id, AEGP_CompH compH, struct _AEGP_Collection2H** collectionPH);
    A_Err (*AEGP_CreateNullInComp)(
        const A_UTF16Char* utf_nameZ, AEGP_CompH parent_compH, const A_Time* durationPT, AEGP_LayerH* new_null_layerPH);
} AEGP_CompSuite18;

// ---- "AEGP Comp Suite" 21: as 18 for what the plug-in calls ----
typedef AEGP_CompSuite18 AEGP_CompSuite21;

// ---- "AEGP Collection Suite" 2 ----
typedef struct _AEGP_Collection2H* AEGP_Collection2H;
typedef A_long AEGP_CollectionItemType;
typedef struct {
    AEGP_LayerH layerH;
} AEGP_LayerCollectionItem;
typedef struct {
    AEGP_CollectionItemType type;
    union {
        AEGP_LayerCollectionItem layer;
    } u;
    AEGP_StreamRefH stream_refH;
} AEGP_CollectionItemV2;
typedef struct AEGP_CollectionSuite2 {
    A_Err (*AEGP_DisposeCollection)(AEGP_Collection2H collectionH);
    A_Err (*AEGP_GetCollectionNumItems)(AEGP_Collection2H collectionH, A_u_long* num_itemsPL);
    A_Err (*AEGP_GetCollectionItemByIndex)(
        AEGP_Collection2H collectionH, A_u_long indexL, AEGP_CollectionItemV2* collection_itemP);
} AEGP_CollectionSuite2;

// ---- "AEGP Proj Suite" 9 ----
typedef struct AEGP_ProjSuite9 {
    A_Err (*AEGP_GetProjectByIndex)(A_long proj_indexL, AEGP_ProjectH* projPH);
    // The path comes back as zero-terminated UTF-16 in a new memory handle that the caller frees.
    A_Err (*AEGP_GetProjectPath)(AEGP_ProjectH projH, AEGP_MemHandle* unicode_pathPH);
    A_Err (*AEGP_SaveProjectToPath)(AEGP_ProjectH projH, const A_UTF16Char* pathZ);
    // Closes the open project and opens the one at the path.
    A_Err (*AEGP_OpenProjectFromPath)(const A_UTF16Char* pathZ, AEGP_ProjectH* projectPH);
} AEGP_ProjSuite9;

// ---- "AEGP Footage Suite" 11 ----
typedef struct _AEGP_FootageH* AEGP_FootageH;
// The parts of a footage interpretation the plug-in reads.
typedef struct {
    A_FpLong native_fpsF;
    A_FpLong conform_fpsF;
} AEGP_FootageInterp;
typedef struct AEGP_FootageSuite11 {
    A_Err (*AEGP_GetMainFootageFromItem)(AEGP_ItemH itemH, AEGP_FootageH* footagePH);
    A_Err (*AEGP_GetFootageNumFiles)(AEGP_FootageH footageH, A_long* num_main_filesPL, A_long* files_per_framePL);
    // The path comes back as zero-terminated UTF-16 in a new memory handle that the caller frees.
    A_Err (*AEGP_GetFootagePath)(AEGP_FootageH footageH, A_long frame_numL, A_long file_indexL,
        AEGP_MemHandle* unicode_pathPH);
    A_Err (*AEGP_GetFootageSignature)(AEGP_FootageH footageH, AEGP_FootageSignature* sigP);
    // The interpretation of an item's main footage (or of its proxy).
    A_Err (*AEGP_GetFootageInterpretation)(AEGP_ItemH itemH, A_Boolean proxyB, AEGP_FootageInterp* interpP);
    A_Err (*AEGP_GetSolidFootageColor)(AEGP_ItemH itemH, A_Boolean proxyB, AEGP_ColorVal* colorP);
} AEGP_FootageSuite11;

// ---- "AEGP Item Suite" 13 ----
typedef struct AEGP_ItemSuite13 {
    A_Err (*AEGP_GetFirstProjItem)(AEGP_ProjectH projectH, AEGP_ItemH* itemPH);
    A_Err (*AEGP_GetNextProjItem)(AEGP_ProjectH projectH, AEGP_ItemH itemH, AEGP_ItemH* next_itemPH);
    A_Err (*AEGP_GetItemType)(AEGP_ItemH itemH, AEGP_ItemType* item_type);
    A_Err (*AEGP_GetItemID)(AEGP_ItemH itemH, A_long* item_idPL);
    A_Err (*AEGP_GetItemDuration)(AEGP_ItemH itemH, A_Time* durationPT);
    A_Err (*AEGP_GetItemDimensions)(AEGP_ItemH itemH, A_long* widthPL, A_long* heightPL);
    // The name comes back as zero-terminated UTF-16 in a new memory handle that the caller frees.
    A_Err (*AEGP_GetItemName)(AEGP_PluginID plugin_id, AEGP_ItemH itemH, AEGP_MemHandle* unicode_namePH);
    A_Err (*AEGP_GetItemFlags)(AEGP_ItemH itemH, AEGP_ItemFlags* item_flagsP);
    // Null when no item is active.
    A_Err (*AEGP_GetActiveItem)(AEGP_ItemH* itemPH);
    A_Err (*AEGP_GetItemCurrentTime)(AEGP_ItemH itemH, A_Time* curr_timePT);
    A_Err (*AEGP_SelectItem)(AEGP_ItemH itemH, A_Boolean selectB, A_Boolean deselect_othersB);
} AEGP_ItemSuite13;

// ---- "AEGP Item Suite" 10: as 13 for what the plug-in calls ----
typedef AEGP_ItemSuite13 AEGP_ItemSuite10;

// ---- "AEGP Effect Suite" 4 ----
typedef struct AEGP_EffectSuite4 {
    A_Err (*AEGP_GetLayerNumEffects)(AEGP_LayerH layerH, A_long* num_effectsPL);
    A_Err (*AEGP_GetLayerEffectByIndex)(AEGP_PluginID aegp_plugin_id, AEGP_LayerH layerH,
        AEGP_EffectIndex layer_effect_indexL, AEGP_EffectRefH* effectPH);
    A_Err (*AEGP_DisposeEffect)(AEGP_EffectRefH effectH);
    A_Err (*AEGP_GetInstalledKeyFromLayerEffect)(AEGP_EffectRefH effect_refH, AEGP_InstalledEffectKey* installed_keyP);
    // Writes at most AEGP_MAX_EFFECT_MATCH_NAME_SIZE bytes, zero-terminated.
    A_Err (*AEGP_GetEffectMatchName)(AEGP_InstalledEffectKey installed_key, A_char* matchnameZ);
    A_Err (*AEGP_GetEffectFlags)(AEGP_EffectRefH effect_refH, AEGP_EffectFlags* effect_flagsP);
    // Writes at most AEGP_MAX_EFFECT_NAME_SIZE bytes, zero-terminated.
    A_Err (*AEGP_GetEffectName)(AEGP_InstalledEffectKey installed_key, A_char* nameZ);
    A_Err (*AEGP_GetNumInstalledEffects)(A_long* num_installed_effectsPL);
    // The key after installed_key (AEGP_InstalledEffectKey_NONE for the first); NONE after the last.
    A_Err (*AEGP_GetNextInstalledEffect)(AEGP_InstalledEffectKey installed_key, AEGP_InstalledEffectKey* next_keyP);
} AEGP_EffectSuite4;

// ---- "AEGP Layer Mask Suite" 7 ----
typedef struct _AEGP_MaskRefH* AEGP_MaskRefH;
typedef A_long AEGP_MaskMode;
typedef A_long AEGP_VertexIndex;
typedef struct AEGP_LayerMaskSuite7 {
    A_Err (*AEGP_GetLayerNumMasks)(AEGP_LayerH aegp_layerH, A_long* num_masksPL);
    A_Err (*AEGP_GetLayerMaskByIndex)(AEGP_LayerH aegp_layerH, A_long mask_indexL, AEGP_MaskRefH* maskPH);
    A_Err (*AEGP_DisposeMask)(AEGP_MaskRefH mask_refH);
    A_Err (*AEGP_GetMaskMode)(AEGP_MaskRefH mask_refH, AEGP_MaskMode* modeP);
    A_Err (*AEGP_GetMaskInvert)(AEGP_MaskRefH mask_refH, A_Boolean* invertPB);
    A_Err (*AEGP_GetMaskID)(AEGP_MaskRefH mask_refH, AEGP_MaskIDVal* id_valP);
    // Removes the mask from its layer; the reference is disposed by the call.
    A_Err (*AEGP_DeleteMaskFromLayer)(AEGP_MaskRefH mask_refH);
} AEGP_LayerMaskSuite7;

// ---- "AEGP Mask Outline Suite" 5 ----
typedef struct {
    A_FpLong x;
    A_FpLong y;
    A_FpLong tan_in_x;
    A_FpLong tan_in_y;
    A_FpLong tan_out_x;
    A_FpLong tan_out_y;
} AEGP_MaskVertex;

typedef struct AEGP_MaskOutlineSuite5 {
    A_Err (*AEGP_IsMaskOutlineOpen)(AEGP_MaskOutlineValH mask_outlineH, A_Boolean* openPB);
    A_Err (*AEGP_GetMaskOutlineNumSegments)(AEGP_MaskOutlineValH mask_outlineH, A_long* num_segmentsPL);
    A_Err (*AEGP_GetMaskOutlineVertexInfo)(
        AEGP_MaskOutlineValH mask_outlineH, AEGP_VertexIndex which_pointL, AEGP_MaskVertex* vertexP);
} AEGP_MaskOutlineSuite5;

// ---- "AEGP Marker Suite" 2 ----
typedef A_long AEGP_MarkerStringType;
typedef struct AEGP_MarkerSuite2 {
    // The text comes back as zero-terminated UTF-16 in a new memory handle that the caller frees.
    A_Err (*AEGP_GetMarkerString)(AEGP_PluginID aegp_plugin_id, AEGP_MarkerValP markerP, AEGP_MarkerStringType strType,
        AEGP_MemHandle* unicodePH);
    A_Err (*AEGP_GetMarkerDuration)(AEGP_MarkerValP markerP, A_Time* durationPT);
    A_Err (*AEGP_NewMarker)(AEGP_MarkerValP* markerPP);
    A_Err (*AEGP_DisposeMarker)(AEGP_MarkerValP markerP);
    A_Err (*AEGP_SetMarkerString)(AEGP_MarkerValP markerP, AEGP_MarkerStringType strType, const A_u_short* unicodeP,
        A_long lengthL);
} AEGP_MarkerSuite2;

// ---- "PF Handle Suite" 2 (only what the plug-in calls) ----
typedef uint64_t A_HandleSize;
typedef struct PF_HandleSuite2 {
    void* (*host_lock_handle)(PF_Handle pf_handle);
    void (*host_unlock_handle)(PF_Handle pf_handle);
    // The size of the block in bytes; 0 for a handle the host does not know.
    A_HandleSize (*host_get_handle_size)(PF_Handle pf_handle);
} PF_HandleSuite2;

// ---- "AEGP Text Document Suite" 1 ----
typedef struct AEGP_TextDocumentSuite1 {
    // The characters come back as zero-terminated UTF-16 in a new memory handle that the caller frees.
    A_Err (*AEGP_GetNewText)(
        AEGP_PluginID aegp_plugin_id, AEGP_TextDocumentH text_documentH, AEGP_MemHandle* unicodePH);
} AEGP_TextDocumentSuite1;

// ---- "AEGP Text Layer Suite" 1 ----
typedef struct _AEGP_TextOutlines* AEGP_TextOutlinesH;
typedef struct _PF_PathOutline* PF_PathOutlinePtr;
typedef struct AEGP_TextLayerSuite1 {
    // The glyph outlines of a text layer at a layer time; the caller disposes of them.
    A_Err (*AEGP_GetNewTextOutlines)(AEGP_LayerH layerH, const A_Time* layer_time, AEGP_TextOutlinesH* outlinesP);
    A_Err (*AEGP_DisposeTextOutlines)(AEGP_TextOutlinesH outlinesH);
    A_Err (*AEGP_GetNumTextOutlines)(AEGP_TextOutlinesH outlinesH, A_long* num_outlinesPL);
    A_Err (*AEGP_GetIndexedTextOutline)(AEGP_TextOutlinesH outlinesH, A_long path_index, PF_PathOutlinePtr* pathPP);
} AEGP_TextLayerSuite1;

// ---- "PF Path Data Suite" 1 ----
// A vertex of a path with its in and out tangents, all as points in the path's space.
typedef struct {
    A_FpLong x;
    A_FpLong y;
    A_FpLong tan_in_x;
    A_FpLong tan_in_y;
    A_FpLong tan_out_x;
    A_FpLong tan_out_y;
} PF_PathVertex;
typedef struct PF_PathDataSuite1 {
    A_Err (*PF_PathIsOpen)(void* effect_ref, PF_PathOutlinePtr pathP, A_Boolean* openPB);
    A_Err (*PF_PathNumSegments)(void* effect_ref, PF_PathOutlinePtr pathP, A_long* num_segmentsPL);
    A_Err (*PF_PathVertexInfo)(void* effect_ref, PF_PathOutlinePtr pathP, A_long which_pointL, PF_PathVertex* vertexP);
} PF_PathDataSuite1;

// ---- rendering an item to a world ----
typedef struct _AEGP_WorldH* AEGP_WorldH;
typedef struct _AEGP_RenderOptionsH* AEGP_RenderOptionsH;
typedef struct _AEGP_FrameReceiptH* AEGP_FrameReceiptH;
typedef struct _AEGP_CancelRefcon* AEGP_CancelRefcon;
typedef A_long AEGP_WorldType;
// An 8-bit pixel of a world, in memory order.
typedef struct {
    A_u_char alpha;
    A_u_char red;
    A_u_char green;
    A_u_char blue;
} PF_Pixel8;
typedef A_Err (*AEGP_RenderSuiteCheckForCancel)(AEGP_CancelRefcon refconP, A_Boolean* cancelPB);

// ---- "AEGP Render Options Suite" 3 ----
typedef struct AEGP_RenderOptionsSuite3 {
    // New options for rendering the item; the caller disposes them.
    A_Err (*AEGP_NewFromItem)(AEGP_PluginID plugin_id, AEGP_ItemH itemH, AEGP_RenderOptionsH* optionsPH);
    A_Err (*AEGP_SetTime)(AEGP_RenderOptionsH optionsH, A_Time time);
    A_Err (*AEGP_SetWorldType)(AEGP_RenderOptionsH optionsH, AEGP_WorldType type);
    A_Err (*AEGP_SetDownsampleFactor)(AEGP_RenderOptionsH optionsH, A_short x, A_short y);
    A_Err (*AEGP_SetRenderGuideLayers)(AEGP_RenderOptionsH optionsH, A_Boolean render_themB);
    A_Err (*AEGP_Dispose)(AEGP_RenderOptionsH optionsH);
} AEGP_RenderOptionsSuite3;

// ---- "AEGP Render Suite" 3 ----
typedef struct AEGP_RenderSuite3 {
    // A rendered frame the caller checks in; the cancel function and its refcon may be null.
    A_Err (*AEGP_RenderAndCheckoutFrame)(AEGP_RenderOptionsH optionsH, AEGP_RenderSuiteCheckForCancel cancel_functionP0,
        AEGP_CancelRefcon cancel_function_refconP0, AEGP_FrameReceiptH* receiptPH);
    A_Err (*AEGP_CheckinFrame)(AEGP_FrameReceiptH receiptH);
    // The frame's world, owned by the receipt.
    A_Err (*AEGP_GetReceiptWorld)(AEGP_FrameReceiptH receiptH, AEGP_WorldH* worldPH);
} AEGP_RenderSuite3;

// ---- "AEGP World Suite" 3 ----
typedef struct AEGP_WorldSuite3 {
    A_Err (*AEGP_GetSize)(AEGP_WorldH worldH, A_long* widthPL, A_long* heightPL);
    A_Err (*AEGP_GetRowBytes)(AEGP_WorldH worldH, A_u_long* row_bytesPL);
    A_Err (*AEGP_GetBaseAddr8)(AEGP_WorldH worldH, PF_Pixel8** base_addrP);
} AEGP_WorldSuite3;

// ---- "AEGP Iterate Suite" 1 ----
typedef A_Err (*AEGP_IterateFunc)(void* refconPV, A_long thread_indexL, A_long i, A_long iterationsL);
typedef struct AEGP_IterateSuite1 {
    // Calls fn_func once for each i from 0 to iterationsL - 1, possibly on several threads at once.
    A_Err (*AEGP_IterateGeneric)(A_long iterationsL, void* refconPV, AEGP_IterateFunc fn_func);
} AEGP_IterateSuite1;

} // extern "C"
