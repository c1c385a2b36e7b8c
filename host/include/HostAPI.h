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
} AEGP_UtilitySuite11;

typedef struct AEGP_UtilitySuite13 {
    A_Err (*AEGP_ExecuteScript)(AEGP_PluginID aegp_plugin_id, const A_char* scriptZ, const A_Boolean platform_encodingB,
        AEGP_MemHandle* resultPH, AEGP_MemHandle* error_stringPH);
    A_Err (*AEGP_CauseIdleRoutinesToBeCalled)(void);
    // The path comes back as zero-terminated UTF-16 in a new memory handle that the caller frees.
    A_Err (*AEGP_GetPluginPaths)(
        AEGP_PluginID aegp_plugin_id, AEGP_GetPathTypes path_type, AEGP_MemHandle* unicode_pathPH);
} AEGP_UtilitySuite13;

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

typedef struct PF_AppSuite4 {
    A_Err (*PF_AppGetBgColor)(PF_App_Color* bg_colorP);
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

} // extern "C"
