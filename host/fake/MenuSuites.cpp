// The command, register, utility, memory, workspace-panel and app suites of the in-memory host.
#include "SuiteSupport.h"

#include <cstdint>
#include <cstring>
#include <sstream>

namespace HostStandIn {
namespace Suites {

// ---- Command suite ----
A_Err GetUniqueCommand(AEGP_Command* command)
{
    // The post-increment hands out the current number and moves the counter on, so two calls in a
    // row get different ids. The id belongs to no menu entry until InsertMenuCommand stores one
    // under it.
    return Call("AEGP_GetUniqueCommand", "", [&] {
        *command = Host().mNextCommand++;
        return A_Err_NONE;
    });
}

// Records one menu entry and draws nothing. The id is stored as given, so the other functions here
// find the entry by the same number, and a null name is kept as an empty string.
A_Err InsertMenuCommand(AEGP_Command command, const A_char* name, AEGP_MenuID menu, A_long after)
{
    std::ostringstream args;
    args << command << ", " << Quote(name) << ", " << menu << ", " << after;
    return Call("AEGP_InsertMenuCommand", args.str(), [&] {
        MenuCommand entry;
        entry.id = command;
        entry.name = name ? name : "";
        entry.menu = menu;
        entry.position = after;
        Host().mMenuCommands.push_back(entry);
        return A_Err_NONE;
    });
}

A_Err RemoveMenuCommand(AEGP_Command command)
{
    return Call("AEGP_RemoveMenuCommand", std::to_string(command), [&] {
        auto& commands = Host().mMenuCommands;
        for (auto it = commands.begin(); it != commands.end(); ++it) {
            // The function returns straight after erase, which makes the iterator unusable; going
            // on with the loop would step from a dead iterator. The first entry with the id goes,
            // the rest keep their order.
            if (it->id == command) {
                commands.erase(it);
                return A_Err_NONE;
            }
        }
        // The returns of a lambda without a declared return type must agree in type, so the error
        // code is cast to match the other return. The same cast recurs in the suites below for
        // this reason.
        return static_cast<A_Err>(A_Err_PARAMETER);
    });
}

A_Err SetMenuCommandName(AEGP_Command command, const A_char* name)
{
    return Call("AEGP_SetMenuCommandName", std::to_string(command) + ", " + Quote(name), [&] {
        // The entry is changed in place, so its id, position, check mark and enabled state survive
        // a rename.
        MenuCommand* entry = Host().menuCommand(command);
        if (!entry) {
            return static_cast<A_Err>(A_Err_PARAMETER);
        }
        entry->name = name ? name : "";
        return A_Err_NONE;
    });
}

// Shared body of EnableCommand and DisableCommand. The caller passes its own suite name, so Call
// is given the name of the function that was really called and not of this helper.
A_Err SetEnabled(const char* function, AEGP_Command command, bool enabled)
{
    return Call(function, std::to_string(command), [&] {
        MenuCommand* entry = Host().menuCommand(command);
        if (!entry) {
            return static_cast<A_Err>(A_Err_PARAMETER);
        }
        entry->enabled = enabled;
        return A_Err_NONE;
    });
}

A_Err EnableCommand(AEGP_Command command)
{
    return SetEnabled("AEGP_EnableCommand", command, true);
}

A_Err DisableCommand(AEGP_Command command)
{
    return SetEnabled("AEGP_DisableCommand", command, false);
}

A_Err CheckMarkMenuCommand(AEGP_Command command, A_Boolean check)
{
    return Call("AEGP_CheckMarkMenuCommand", std::to_string(command) + ", " + std::to_string(int(check)), [&] {
        MenuCommand* entry = Host().menuCommand(command);
        if (!entry) {
            return static_cast<A_Err>(A_Err_PARAMETER);
        }
        // Any nonzero value counts as checked, so a 2 is kept as true.
        entry->checked = check != 0;
        return A_Err_NONE;
    });
}

A_Err DoCommand(AEGP_Command command)
{
    return Call("AEGP_DoCommand", std::to_string(command), [&] {
        // runCommand needs a place to report whether the command was handled. That answer stays
        // local, and the caller gets just the error code.
        A_Boolean handled = false;
        return Host().runCommand(command, false, &handled);
    });
}

// The table is filled by position, so the functions must stand in the order of the struct's
// members. Two neighbours of the same signature, such as EnableCommand and DisableCommand, could
// be swapped without a compile error.
const AEGP_CommandSuite1 kCommandSuite1 = {GetUniqueCommand, InsertMenuCommand, RemoveMenuCommand, SetMenuCommandName,
    EnableCommand, DisableCommand, CheckMarkMenuCommand, DoCommand};

// ---- Register suite ----
A_Err RegisterCommandHook(AEGP_PluginID plugin, AEGP_HookPriority priority, AEGP_Command command, AEGP_CommandHook hook,
    AEGP_CommandRefcon refcon)
{
    std::ostringstream args;
    args << plugin << ", " << priority << ", " << command;
    return Call("AEGP_RegisterCommandHook", args.str(), [&] {
        // One record type serves the three kinds of hook: each register function fills the fields
        // of its own kind and leaves the others at their defaults. The lists keep the order of
        // registration, and the priority is stored without sorting.
        FakeHost::Hooks entry;
        entry.command = hook;
        entry.commandRefcon = refcon;
        entry.commandId = command;
        entry.priority = priority;
        Host().mCommandHooks.push_back(entry);
        return hook ? A_Err_NONE : static_cast<A_Err>(A_Err_PARAMETER);
    });
}

A_Err RegisterUpdateMenuHook(AEGP_PluginID plugin, AEGP_UpdateMenuHook hook, AEGP_UpdateMenuRefcon refcon)
{
    return Call("AEGP_RegisterUpdateMenuHook", std::to_string(plugin), [&] {
        FakeHost::Hooks entry;
        entry.updateMenu = hook;
        entry.updateMenuRefcon = refcon;
        Host().mUpdateMenuHooks.push_back(entry);
        return hook ? A_Err_NONE : static_cast<A_Err>(A_Err_PARAMETER);
    });
}

A_Err RegisterIdleHook(AEGP_PluginID plugin, AEGP_IdleHook hook, AEGP_IdleRefcon refcon)
{
    return Call("AEGP_RegisterIdleHook", std::to_string(plugin), [&] {
        FakeHost::Hooks entry;
        entry.idle = hook;
        entry.idleRefcon = refcon;
        Host().mIdleHooks.push_back(entry);
        return hook ? A_Err_NONE : static_cast<A_Err>(A_Err_PARAMETER);
    });
}

const AEGP_RegisterSuite6 kRegisterSuite6 = {RegisterCommandHook, RegisterUpdateMenuHook, RegisterIdleHook};

// ---- Utility suite ----
A_Err ExecuteScript(
    AEGP_PluginID plugin, const A_char* script, const A_Boolean, AEGP_MemHandle* resultPH, AEGP_MemHandle* errorPH)
{
    return Call("AEGP_ExecuteScript", std::to_string(plugin), [&] {
        std::string result;
        std::string error;
        // The script runs first and both texts are collected, so the two handles below can be
        // filled whether it succeeded or not. A null script runs as an empty one.
        const bool ok = Host().runScript(script ? script : "", &result, &error);
        // A caller that passes no pointer gets no handle, so nothing is left over to free.
        // Otherwise the size counts the terminating zero: an empty result still makes a one-byte
        // block that reads as a C string.
        if (resultPH) {
            *resultPH = Host().newMemHandle("script result", result.c_str(), result.size() + 1);
        }
        if (errorPH) {
            *errorPH = Host().newMemHandle("script error", error.c_str(), error.size() + 1);
        }
        return ok ? A_Err_NONE : static_cast<A_Err>(A_Err_GENERIC);
    });
}

A_Err CauseIdleRoutinesToBeCalled()
{
    return Call("AEGP_CauseIdleRoutinesToBeCalled", "", [&] {
        // This just counts the request; no idle hook runs inside the call.
        ++Host().mIdleRequests;
        return A_Err_NONE;
    });
}

A_Err GetPluginPaths(AEGP_PluginID plugin, AEGP_GetPathTypes type, AEGP_MemHandle* pathPH)
{
    return Call("AEGP_GetPluginPaths", std::to_string(plugin) + ", " + std::to_string(type), [&] {
        // The path is filled for the application type alone. Other types succeed with an empty
        // path, so the caller still gets a handle to release.
        QString path;
        if (type == AEGP_GetPathTypes_APP) {
            path = Host().appPath();
        }
        // The block holds UTF-16 with its terminator and is sized in bytes: a path of 10 units
        // takes (10 + 1) * 2 = 22 bytes.
        std::u16string utf16 = path.toStdU16String();
        *pathPH = Host().newMemHandle("plugin path", utf16.c_str(), (utf16.size() + 1) * sizeof(char16_t));
        return A_Err_NONE;
    });
}

A_Err StartUndoGroup(const A_char* name)
{
    return Call("AEGP_StartUndoGroup", Quote(name), [&] {
        // Groups nest by counting: two starts need two ends before the depth is back at 0.
        ++Host().mUndoDepth;
        return A_Err_NONE;
    });
}

A_Err EndUndoGroup()
{
    return ReleaseCall("AEGP_EndUndoGroup", [&] {
        // An end without a start is refused before the decrement, so the depth does not go below
        // zero.
        if (Host().mUndoDepth == 0) {
            return static_cast<A_Err>(A_Err_PARAMETER);
        }
        --Host().mUndoDepth;
        return A_Err_NONE;
    });
}

A_Err ReportInfo(AEGP_PluginID pluginId, const A_char* text)
{
    return Call("AEGP_ReportInfo", std::to_string(pluginId) + ", " + Quote(text), [] { return A_Err_NONE; });
}

const AEGP_UtilitySuite11 kUtilitySuite11
    = {ExecuteScript, CauseIdleRoutinesToBeCalled, StartUndoGroup, EndUndoGroup, ReportInfo};
// The caller's state structure is left untouched, so nothing may be read from it after this call.
A_Err StartQuietErrors(AEGP_ErrReportState*)
{
    return Call("AEGP_StartQuietErrors", "", [] { return A_Err_NONE; });
}

A_Err EndQuietErrors(A_Boolean report, AEGP_ErrReportState*)
{
    return ReleaseCall(
        "AEGP_EndQuietErrors", [&] { return std::to_string(int(report)); }, [] { return A_Err_NONE; });
}

const AEGP_UtilitySuite13 kUtilitySuite13
    = {ExecuteScript, CauseIdleRoutinesToBeCalled, GetPluginPaths, StartQuietErrors, EndQuietErrors};

// ---- Memory suite ----
std::string HandleText(AEGP_MemHandle handle)
{
    // Turns the handle's address into a decimal number for the argument text; uintptr_t is wide
    // enough to hold a pointer without loss.
    return std::to_string(reinterpret_cast<uintptr_t>(handle));
}

A_Err NewMemHandle(AEGP_PluginID, const A_char* what, AEGP_MemSize size, AEGP_MemFlag, AEGP_MemHandle* memPH)
{
    // The block is requested by size with no initial contents. The plug-in id and the memory flag
    // have no effect here, and a null label becomes an empty one.
    return Call("AEGP_NewMemHandle", Quote(what) + ", " + std::to_string(size), [&] {
        *memPH = Host().newMemHandle(what ? what : "", nullptr, size);
        return A_Err_NONE;
    });
}

A_Err FreeMemHandle(AEGP_MemHandle handle)
{
    return ReleaseCall(
        "AEGP_FreeMemHandle", [&] { return HandleText(handle); },
        [&] { return Host().freeMemHandle(handle) ? A_Err_NONE : static_cast<A_Err>(A_Err_PARAMETER); });
}

A_Err LockMemHandle(AEGP_MemHandle handle, void** pointer)
{
    return Call("AEGP_LockMemHandle", HandleText(handle), [&] {
        // The caller gets a pointer into the block's own bytes, not a copy, so writes through it
        // stay in the block. The pointer is good until the block is freed or resized.
        std::vector<unsigned char>* bytes = Host().memory(handle);
        if (!bytes) {
            return static_cast<A_Err>(A_Err_PARAMETER);
        }
        *pointer = bytes->data();
        return A_Err_NONE;
    });
}

// No lock count is kept: this checks that the handle is still known. Unlocking must therefore come
// before FreeMemHandle, since a freed handle gives A_Err_PARAMETER.
A_Err UnlockMemHandle(AEGP_MemHandle handle)
{
    return ReleaseCall(
        "AEGP_UnlockMemHandle", [&] { return HandleText(handle); },
        [&] { return Host().memory(handle) ? A_Err_NONE : static_cast<A_Err>(A_Err_PARAMETER); });
}

A_Err GetMemHandleSize(AEGP_MemHandle handle, AEGP_MemSize* size)
{
    return Call("AEGP_GetMemHandleSize", HandleText(handle), [&] {
        std::vector<unsigned char>* bytes = Host().memory(handle);
        if (!bytes) {
            return static_cast<A_Err>(A_Err_PARAMETER);
        }
        *size = bytes->size();
        return A_Err_NONE;
    });
}

const AEGP_MemorySuite1 kMemorySuite1 = {NewMemHandle, FreeMemHandle, LockMemHandle, UnlockMemHandle, GetMemHandleSize};

// ---- Workspace Panel suite ----
A_Err IsShown(const A_u_char* name, A_Boolean* tabShown, A_Boolean* frontmost)
{
    // Both answers come from host-wide state, so they are the same for whatever panel name is
    // asked about.
    return Call("AEGP_IsShown", Quote(reinterpret_cast<const char*>(name)), [&] {
        *tabShown = Host().mTabShown;
        *frontmost = Host().mFrontmost;
        return A_Err_NONE;
    });
}

const AEGP_WorkspacePanelSuite1 kWorkspacePanelSuite1 = {IsShown};

// ---- PF App suite ----
A_Err AppGetBgColor(PF_App_Color* color)
{
    return Call("PF_AppGetBgColor", "", [&] {
        *color = Host().appBgColor();
        return A_Err_NONE;
    });
}

A_Err AppGetColor(PF_App_ColorType type, PF_App_Color* color)
{
    // The host picks the colour by type; AppGetBgColor has its own source and does not go through
    // this function.
    return Call("PF_AppGetColor", std::to_string(type), [&] {
        *color = Host().appColor(type);
        return A_Err_NONE;
    });
}

const PF_AppSuite4 kAppSuite4 = {AppGetBgColor, AppGetColor};

} // namespace Suites
} // namespace HostStandIn
