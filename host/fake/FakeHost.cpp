#include "FakeHost.h"

#include <cstring>
#include <sstream>

#include <QJSEngine>
#include <QJSValue>

namespace HostStandIn {

namespace {

FakeHost* sCurrent = nullptr;

FakeHost& Host()
{
    return *sCurrent;
}

std::string Quote(const char* text)
{
    return text ? "\"" + std::string(text) + "\"" : "null";
}

// Runs a suite function: logs it and applies an injected failure first.
template <typename Work> A_Err Call(const std::string& function, const std::string& arguments, Work&& work)
{
    A_Err err = A_Err_NONE;
    if (!Host().shouldFail(function, &err)) {
        err = work();
    }
    Host().log(function + "(" + arguments + ")", err);
    return err;
}

// ---- basic suite ----
SPErr AcquireSuiteImpl(const char* name, int32_t version, const void** suite)
{
    return Host().acquire(name, version, suite);
}

SPErr ReleaseSuiteImpl(const char* name, int32_t version)
{
    return Host().release(name, version);
}

// ---- Command suite ----
A_Err GetUniqueCommand(AEGP_Command* command)
{
    return Call("AEGP_GetUniqueCommand", "", [&] {
        *command = Host().mNextCommand++;
        return A_Err_NONE;
    });
}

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
            if (it->id == command) {
                commands.erase(it);
                return A_Err_NONE;
            }
        }
        return static_cast<A_Err>(A_Err_PARAMETER);
    });
}

A_Err SetMenuCommandName(AEGP_Command command, const A_char* name)
{
    return Call("AEGP_SetMenuCommandName", std::to_string(command) + ", " + Quote(name), [&] {
        MenuCommand* entry = Host().menuCommand(command);
        if (!entry) {
            return static_cast<A_Err>(A_Err_PARAMETER);
        }
        entry->name = name ? name : "";
        return A_Err_NONE;
    });
}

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
        entry->checked = check != 0;
        return A_Err_NONE;
    });
}

A_Err DoCommand(AEGP_Command command)
{
    return Call("AEGP_DoCommand", std::to_string(command), [&] {
        A_Boolean handled = false;
        return Host().runCommand(command, false, &handled);
    });
}

const AEGP_CommandSuite1 kCommandSuite1 = {GetUniqueCommand, InsertMenuCommand, RemoveMenuCommand, SetMenuCommandName,
    EnableCommand, DisableCommand, CheckMarkMenuCommand, DoCommand};

// ---- Register suite ----
A_Err RegisterCommandHook(AEGP_PluginID plugin, AEGP_HookPriority priority, AEGP_Command command, AEGP_CommandHook hook,
    AEGP_CommandRefcon refcon)
{
    std::ostringstream args;
    args << plugin << ", " << priority << ", " << command;
    return Call("AEGP_RegisterCommandHook", args.str(), [&] {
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
        const bool ok = Host().runScript(script ? script : "", &result, &error);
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
        ++Host().mIdleRequests;
        return A_Err_NONE;
    });
}

A_Err GetPluginPaths(AEGP_PluginID plugin, AEGP_GetPathTypes type, AEGP_MemHandle* pathPH)
{
    return Call("AEGP_GetPluginPaths", std::to_string(plugin) + ", " + std::to_string(type), [&] {
        QString path;
        if (type == AEGP_GetPathTypes_APP) {
            path = Host().appPath();
        }
        std::u16string utf16 = path.toStdU16String();
        *pathPH = Host().newMemHandle("plugin path", utf16.c_str(), (utf16.size() + 1) * sizeof(char16_t));
        return A_Err_NONE;
    });
}

const AEGP_UtilitySuite11 kUtilitySuite11 = {ExecuteScript, CauseIdleRoutinesToBeCalled};
const AEGP_UtilitySuite13 kUtilitySuite13 = {ExecuteScript, CauseIdleRoutinesToBeCalled, GetPluginPaths};

// ---- Memory suite ----
std::string HandleText(AEGP_MemHandle handle)
{
    return std::to_string(reinterpret_cast<uintptr_t>(handle));
}

A_Err NewMemHandle(AEGP_PluginID, const A_char* what, AEGP_MemSize size, AEGP_MemFlag, AEGP_MemHandle* memPH)
{
    return Call("AEGP_NewMemHandle", Quote(what) + ", " + std::to_string(size), [&] {
        *memPH = Host().newMemHandle(what ? what : "", nullptr, size);
        return A_Err_NONE;
    });
}

A_Err FreeMemHandle(AEGP_MemHandle handle)
{
    return Call("AEGP_FreeMemHandle", HandleText(handle),
        [&] { return Host().freeMemHandle(handle) ? A_Err_NONE : static_cast<A_Err>(A_Err_PARAMETER); });
}

A_Err LockMemHandle(AEGP_MemHandle handle, void** pointer)
{
    return Call("AEGP_LockMemHandle", HandleText(handle), [&] {
        std::vector<unsigned char>* bytes = Host().memory(handle);
        if (!bytes) {
            return static_cast<A_Err>(A_Err_PARAMETER);
        }
        *pointer = bytes->data();
        return A_Err_NONE;
    });
}

A_Err UnlockMemHandle(AEGP_MemHandle handle)
{
    return Call("AEGP_UnlockMemHandle", HandleText(handle),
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
        color->red = color->green = color->blue = 0x2323;
        return A_Err_NONE;
    });
}

const PF_AppSuite4 kAppSuite4 = {AppGetBgColor};

struct SuiteEntry {
    const char* name;
    int version;
    const void* suite;
};

const SuiteEntry kSuites[] = {
    {kAEGPCommandSuite, 1, &kCommandSuite1},
    {kAEGPRegisterSuite, 6, &kRegisterSuite6},
    {kAEGPUtilitySuite, 11, &kUtilitySuite11},
    {kAEGPUtilitySuite, 13, &kUtilitySuite13},
    {kAEGPMemorySuite, 1, &kMemorySuite1},
    {kAEGPWorkspacePanelSuite, 1, &kWorkspacePanelSuite1},
    {kPFAppSuite, kPFAppSuiteVersion4, &kAppSuite4},
};

} // namespace

FakeHost::FakeHost()
{
    mPica.AcquireSuite = AcquireSuiteImpl;
    mPica.ReleaseSuite = ReleaseSuiteImpl;
    sCurrent = this;
}

FakeHost::~FakeHost()
{
    if (sCurrent == this) {
        sCurrent = nullptr;
    }
}

FakeHost* FakeHost::current()
{
    return sCurrent;
}

SPBasicSuite* FakeHost::pica()
{
    return &mPica;
}

bool FakeHost::loadProject(const QString& fixture, QString* error)
{
    return ReadProjectFixture(fixture, &mProject, error);
}

void FakeHost::refuseSuite(const std::string& name, int version)
{
    mRefused.emplace_back(name, version);
}

void FakeHost::failCall(const std::string& function, A_Err err)
{
    mFailures[function] = err;
}

void FakeHost::clearFailures()
{
    mRefused.clear();
    mFailures.clear();
}

void FakeHost::log(const std::string& call, A_Err result)
{
    mCalls.push_back(call + " -> " + std::to_string(result));
}

bool FakeHost::callsInOrder(const std::vector<std::string>& order) const
{
    size_t next = 0;
    for (const std::string& call : mCalls) {
        if (next < order.size() && call.compare(0, order[next].size(), order[next]) == 0) {
            ++next;
        }
    }
    return next == order.size();
}

int FakeHost::countCalls(const std::string& prefix) const
{
    int count = 0;
    for (const std::string& call : mCalls) {
        if (call.compare(0, prefix.size(), prefix) == 0) {
            ++count;
        }
    }
    return count;
}

A_Err FakeHost::loadPlugin(AEGP_PluginInitFuncPrototype entry, AEGP_PluginID pluginId)
{
    mPluginId = pluginId;
    AEGP_GlobalRefcon refcon = nullptr;
    const A_Err err = entry(&mPica, 1, 0, pluginId, &refcon);
    log("EntryPointFunc(" + std::to_string(pluginId) + ")", err);
    mGlobalRefcon = err == A_Err_NONE ? refcon : nullptr;
    return err;
}

A_Err FakeHost::runCommand(AEGP_Command command, bool alreadyHandled, A_Boolean* handled)
{
    A_Boolean handledFlag = alreadyHandled;
    for (const Hooks& hook : mCommandHooks) {
        if (hook.commandId != command) {
            continue;
        }
        const A_Err err = hook.command(
            mGlobalRefcon, hook.commandRefcon, command, hook.priority, handledFlag, handled ? handled : &handledFlag);
        if (err != A_Err_NONE) {
            return err;
        }
        if (handled && *handled) {
            handledFlag = true;
        }
    }
    return A_Err_NONE;
}

A_Err FakeHost::updateMenus()
{
    for (const Hooks& hook : mUpdateMenuHooks) {
        const A_Err err = hook.updateMenu(mGlobalRefcon, hook.updateMenuRefcon, 0);
        if (err != A_Err_NONE) {
            return err;
        }
    }
    return A_Err_NONE;
}

std::vector<A_Err> FakeHost::pumpIdle(int n)
{
    std::vector<A_Err> results;
    for (int i = 0; i < n; ++i) {
        for (const Hooks& hook : mIdleHooks) {
            A_long maxSleep = -1;
            results.push_back(hook.idle(mGlobalRefcon, hook.idleRefcon, &maxSleep));
            mLastMaxSleep = maxSleep;
        }
    }
    return results;
}

MenuCommand* FakeHost::menuCommand(AEGP_Command id)
{
    for (MenuCommand& entry : mMenuCommands) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

void FakeHost::setPanelShown(bool tabShown, bool frontmost)
{
    mTabShown = tabShown;
    mFrontmost = frontmost;
}

int FakeHost::acquiredSuites() const
{
    int count = 0;
    for (const auto& entry : mAcquired) {
        count += entry.second;
    }
    return count;
}

void FakeHost::setScriptHandler(std::function<bool(const std::string&, std::string*)> handler)
{
    mScriptHandler = std::move(handler);
}

bool FakeHost::runScript(const std::string& script, std::string* result, std::string* error)
{
    if (mScriptHandler) {
        return mScriptHandler(script, result);
    }
    QJSEngine engine;
    QJSValue app = engine.newObject();
    app.setProperty("version", mHostVersion);
    QJSValue project = engine.newObject();
    QJSValue file = engine.newObject();
    file.setProperty("fsName", mProject.path);
    project.setProperty("file", mProject.path.isEmpty() ? QJSValue(QJSValue::NullValue) : file);
    project.setProperty("numItems", static_cast<int>(mProject.items.size()));
    app.setProperty("project", project);
    engine.globalObject().setProperty("app", app);
    const QJSValue value = engine.evaluate(QString::fromStdString(script));
    if (value.isError()) {
        *error = value.toString().toStdString();
        return false;
    }
    *result = value.isUndefined() ? std::string() : value.toString().toStdString();
    return true;
}

bool FakeHost::shouldFail(const std::string& function, A_Err* err) const
{
    const auto it = mFailures.find(function);
    if (it == mFailures.end()) {
        return false;
    }
    *err = it->second;
    return true;
}

AEGP_MemHandle FakeHost::newMemHandle(const std::string&, const void* data, size_t size)
{
    auto handle = reinterpret_cast<AEGP_MemHandle>(mNextHandle++);
    std::vector<unsigned char>& bytes = mMemory[handle];
    bytes.assign(size, 0);
    if (data && size) {
        std::memcpy(bytes.data(), data, size);
    }
    return handle;
}

std::vector<unsigned char>* FakeHost::memory(AEGP_MemHandle handle)
{
    const auto it = mMemory.find(handle);
    return it == mMemory.end() ? nullptr : &it->second;
}

bool FakeHost::freeMemHandle(AEGP_MemHandle handle)
{
    return mMemory.erase(handle) == 1;
}

SPErr FakeHost::acquire(const char* name, int32_t version, const void** suite)
{
    const std::string suiteName = name ? name : "";
    const std::string call = "AcquireSuite(" + Quote(name) + ", " + std::to_string(version) + ")";
    for (const auto& refused : mRefused) {
        if (refused.first == suiteName && (refused.second == -1 || refused.second == version)) {
            *suite = nullptr;
            log(call, A_Err_MISSING_SUITE);
            return A_Err_MISSING_SUITE;
        }
    }
    for (const SuiteEntry& entry : kSuites) {
        if (suiteName == entry.name && version == entry.version) {
            *suite = entry.suite;
            ++mAcquired[suiteName + " " + std::to_string(version)];
            log(call, A_Err_NONE);
            return A_Err_NONE;
        }
    }
    *suite = nullptr;
    log(call, A_Err_MISSING_SUITE);
    return A_Err_MISSING_SUITE;
}

SPErr FakeHost::release(const char* name, int32_t version)
{
    const std::string key = std::string(name ? name : "") + " " + std::to_string(version);
    const std::string call = "ReleaseSuite(" + Quote(name) + ", " + std::to_string(version) + ")";
    auto it = mAcquired.find(key);
    if (it == mAcquired.end() || it->second == 0) {
        log(call, A_Err_PARAMETER);
        return A_Err_PARAMETER;
    }
    --it->second;
    log(call, A_Err_NONE);
    return A_Err_NONE;
}

} // namespace HostStandIn
