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
