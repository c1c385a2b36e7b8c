#include "FakeHost.h"
#include "ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QJSEngine>
#include <QTextStream>
#include <QJSValue>
#include <QPainterPath>
#include <QTransform>
#include <QRegularExpression>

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

A_Err StartUndoGroup(const A_char* name)
{
    return Call("AEGP_StartUndoGroup", Quote(name), [&] {
        ++Host().mUndoDepth;
        return A_Err_NONE;
    });
}

A_Err EndUndoGroup()
{
    return Call("AEGP_EndUndoGroup", "", [&] {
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
A_Err StartQuietErrors(AEGP_ErrReportState*)
{
    return Call("AEGP_StartQuietErrors", "", [] { return A_Err_NONE; });
}

A_Err EndQuietErrors(A_Boolean report, AEGP_ErrReportState*)
{
    return Call("AEGP_EndQuietErrors", std::to_string(int(report)), [] { return A_Err_NONE; });
}

const AEGP_UtilitySuite13 kUtilitySuite13
    = {ExecuteScript, CauseIdleRoutinesToBeCalled, GetPluginPaths, StartQuietErrors, EndQuietErrors};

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
        *color = Host().appBgColor();
        return A_Err_NONE;
    });
}

A_Err AppGetColor(PF_App_ColorType type, PF_App_Color* color)
{
    return Call("PF_AppGetColor", std::to_string(type), [&] {
        *color = Host().appColor(type);
        return A_Err_NONE;
    });
}

const PF_AppSuite4 kAppSuite4 = {AppGetBgColor, AppGetColor};

// ---- project references ----
// The stream's match name when the host made the handle (its layer may be gone since), else null.
std::string StreamText(AEGP_StreamRefH stream)
{
    const QString name = Host().streamMatchName(stream);
    return name.isNull() ? "null" : "\"" + name.toStdString() + "\"";
}

// A time of the layer (in either time mode) as the host gives it: at its composition's time scale.
A_Time LayerTimeValue(const Layer& layer, double seconds)
{
    const Item* comp = Host().compOf(&layer);
    return FakeHost::ToTime(seconds, comp ? comp->comp.timeScale : FakeHost::kTimeScale);
}

std::string TimeText(const A_Time* time)
{
    if (!time) {
        return "null";
    }
    std::ostringstream out;
    out << time->value << "/" << time->scale;
    return out.str();
}

A_Err Bad()
{
    return static_cast<A_Err>(A_Err_PARAMETER);
}

void FillValue(const std::vector<double>& value, AEGP_StreamValue2* out)
{
    std::memset(&out->val, 0, sizeof(out->val));
    for (size_t i = 0; i < value.size() && i < 4; ++i) {
        out->val.four_d[i] = value[i];
    }
}

// Mask paths and markers are handed out as pointers to the model's records.
void FillNodeValue(const StreamNode& node, const Keyframe* key, double seconds, bool preExpression, bool keyValue,
    AEGP_StreamValue2* out)
{
    if (node.type == AEGP_StreamType_MASK) {
        std::memset(&out->val, 0, sizeof(out->val));
        const Outline* outline = key ? &key->outline : &node.outline;
        out->val.mask = reinterpret_cast<AEGP_MaskOutlineValH>(const_cast<Outline*>(outline));
    } else if (node.type == AEGP_StreamType_MARKER) {
        std::memset(&out->val, 0, sizeof(out->val));
        out->val.markerP = key ? reinterpret_cast<AEGP_MarkerValP>(const_cast<MarkerData*>(&key->marker)) : nullptr;
    } else if (node.type == AEGP_StreamType_TEXT_DOCUMENT) {
        // A text document is the model's text of the key in force, read through the Text Document suite.
        std::memset(&out->val, 0, sizeof(out->val));
        if (!keyValue && !preExpression && node.expressionEnabled && !node.expressionValues.empty()) {
            key = node.expressionValueAt(seconds);
        }
        const QString* text = key ? &key->text : &node.text;
        out->val.text_documentH = reinterpret_cast<AEGP_TextDocumentH>(const_cast<QString*>(text));
    } else if (node.type == AEGP_StreamType_ARB || node.type == AEGP_StreamType_NO_DATA) {
        std::memset(&out->val, 0, sizeof(out->val));
        out->val.arbH = Host().arbHandle(key ? &key->bytes : &node.bytes);
    } else if (keyValue) {
        FillValue(key->value, out);
    } else {
        FillValue(node.valueAt(seconds, preExpression), out);
    }
    if (node.type == AEGP_StreamType_LAYER_ID || node.type == AEGP_StreamType_MASK_ID) {
        // Layer and mask ids are integers in the value record.
        const A_long id = static_cast<A_long>(out->val.four_d[0]);
        std::memset(&out->val, 0, sizeof(out->val));
        out->val.layer_id = id;
    }
}

// ---- Stream suite ----
A_Err GetNewEffectStreamByIndex(AEGP_PluginID, AEGP_EffectRefH effect, PF_ParamIndex index, AEGP_StreamRefH* stream)
{
    return Call("AEGP_GetNewEffectStreamByIndex", std::to_string(index), [&] {
        *stream = nullptr;
        StreamRef* ref = Host().effectRef(effect);
        // Parameter 0 is the effect's input layer, which has no stream here; nor has the end of a group.
        StreamNode* group = nullptr;
        int depth = 0;
        StreamNode* parameter = ref && index >= 1 ? ref->node->parameter(index, &group, &depth) : nullptr;
        if (!parameter) {
            return Bad();
        }
        *stream = Host().newStreamRef(ref->layer, parameter, group, 2 + depth);
        return A_Err_NONE;
    });
}

A_Err DisposeStream(AEGP_StreamRefH stream)
{
    const std::string args = StreamText(stream);
    return Call("AEGP_DisposeStream", args, [&] { return Host().disposeStreamRef(stream) ? A_Err_NONE : Bad(); });
}

A_Err GetStreamName(AEGP_PluginID, AEGP_StreamRefH stream, A_Boolean forceEnglish, AEGP_MemHandle* namePH)
{
    return Call("AEGP_GetStreamName", StreamText(stream) + ", " + std::to_string(int(forceEnglish)), [&] {
        *namePH = nullptr;
        const StreamRef* ref = Host().streamRef(stream);
        if (!ref) {
            return Bad();
        }
        const std::u16string name = ref->node->name.toStdU16String();
        *namePH = Host().newMemHandle("stream name", name.c_str(), (name.size() + 1) * sizeof(char16_t));
        return A_Err_NONE;
    });
}

A_Err GetStreamType(AEGP_StreamRefH stream, AEGP_StreamType* type)
{
    return Call("AEGP_GetStreamType", StreamText(stream), [&] {
        const StreamRef* ref = Host().streamRef(stream);
        if (!ref) {
            return Bad();
        }
        *type = ref->node->grouping == "leaf" ? ref->node->type : AEGP_StreamType_NO_DATA;
        return A_Err_NONE;
    });
}

A_Err CanVaryOverTime(AEGP_StreamRefH stream, A_Boolean* canVary)
{
    return Call("AEGP_CanVaryOverTime", StreamText(stream), [&] {
        const StreamRef* ref = Host().streamRef(stream);
        if (!ref) {
            return Bad();
        }
        *canVary = ref->node->grouping == "leaf" && ref->node->canVary;
        return A_Err_NONE;
    });
}

A_Err GetNewStreamValue(AEGP_PluginID, AEGP_StreamRefH stream, AEGP_LTimeMode mode, const A_Time* time,
    A_Boolean preExpression, AEGP_StreamValue2* value)
{
    std::ostringstream args;
    args << StreamText(stream) << ", " << mode << ", " << TimeText(time) << ", " << int(preExpression);
    return Call("AEGP_GetNewStreamValue", args.str(), [&] {
        const StreamRef* ref = Host().streamRef(stream);
        if (!ref || !time || !value || time->scale == 0) {
            return Bad();
        }
        double seconds = FakeHost::Seconds(*time);
        if (mode == AEGP_LTimeMode_CompTime) {
            seconds = ref->layer->layerTime(seconds);
        }
        value->streamH = stream;
        FillNodeValue(*ref->node, ref->node->keyAt(seconds), seconds, preExpression != 0, false, value);
        ++Host().mLiveStreamValues;
        return A_Err_NONE;
    });
}

A_Err DisposeStreamValue(AEGP_StreamValue2* value)
{
    return Call("AEGP_DisposeStreamValue", value ? StreamText(value->streamH) : "null", [&] {
        if (!value || Host().mLiveStreamValues == 0) {
            return Bad();
        }
        --Host().mLiveStreamValues;
        return A_Err_NONE;
    });
}

A_Err GetExpressionState(AEGP_PluginID, AEGP_StreamRefH stream, A_Boolean* enabled)
{
    return Call("AEGP_GetExpressionState", StreamText(stream), [&] {
        const StreamRef* ref = Host().streamRef(stream);
        if (!ref) {
            return Bad();
        }
        *enabled = ref->node->expressionEnabled;
        return A_Err_NONE;
    });
}

// The node of a layer stream: found by its match name among the root's children and grandchildren.
const char* LayerStreamMatchName(AEGP_LayerStream which)
{
    switch (which) {
    case AEGP_LayerStream_ANCHORPOINT: return "ADBE Anchor Point";
    case AEGP_LayerStream_POSITION: return "ADBE Position";
    case AEGP_LayerStream_SCALE: return "ADBE Scale";
    case AEGP_LayerStream_ROTATION: return "ADBE Rotate Z";
    case AEGP_LayerStream_OPACITY: return "ADBE Opacity";
    case AEGP_LayerStream_MARKER: return "ADBE Marker";
    case AEGP_LayerStream_TIME_REMAP: return "ADBE Time Remapping";
    case AEGP_LayerStream_ROTATE_X: return "ADBE Rotate X";
    case AEGP_LayerStream_ROTATE_Y: return "ADBE Rotate Y";
    case AEGP_LayerStream_ORIENTATION: return "ADBE Orientation";
    case AEGP_LayerStream_ZOOM: return "ADBE Camera Zoom";
    case AEGP_LayerStream_SOURCE_TEXT: return "ADBE Text Document";
    default: return nullptr;
    }
}

StreamNode* FindLayerStream(Layer& layer, AEGP_LayerStream which, StreamNode** parent)
{
    const char* name = LayerStreamMatchName(which);
    if (!name) {
        return nullptr;
    }
    for (StreamNode& child : layer.streams.children) {
        if (child.matchName == name) {
            *parent = &layer.streams;
            return &child;
        }
        for (StreamNode& grandChild : child.children) {
            if (grandChild.matchName == name) {
                *parent = &child;
                return &grandChild;
            }
        }
    }
    return nullptr;
}

A_Err GetNewLayerStream(AEGP_PluginID, AEGP_LayerH handle, AEGP_LayerStream which, AEGP_StreamRefH* stream)
{
    return Call("AEGP_GetNewLayerStream", std::to_string(which), [&] {
        *stream = nullptr;
        Layer* layer = Host().layer(handle);
        StreamNode* parent = nullptr;
        StreamNode* node = layer ? FindLayerStream(*layer, which, &parent) : nullptr;
        if (!node) {
            return Bad();
        }
        *stream = Host().newStreamRef(layer, node, parent, parent == &layer->streams ? 1 : 2);
        return A_Err_NONE;
    });
}

A_Err IsStreamLegal(AEGP_LayerH handle, AEGP_LayerStream which, A_Boolean* legal)
{
    return Call("AEGP_IsStreamLegal", std::to_string(which), [&] {
        Layer* layer = Host().layer(handle);
        if (!layer) {
            return Bad();
        }
        StreamNode* parent = nullptr;
        *legal = FindLayerStream(*layer, which, &parent) != nullptr;
        return A_Err_NONE;
    });
}

// The outline (400) of a mask: its "ADBE Mask Shape" child.
A_Err GetNewMaskStream(AEGP_PluginID, AEGP_MaskRefH mask, AEGP_MaskStream which, AEGP_StreamRefH* stream)
{
    return Call("AEGP_GetNewMaskStream", std::to_string(which), [&] {
        *stream = nullptr;
        StreamRef* ref = Host().effectRef(reinterpret_cast<AEGP_EffectRefH>(mask));
        if (!ref || which != AEGP_MaskStream_OUTLINE) {
            return Bad();
        }
        for (StreamNode& child : ref->node->children) {
            if (child.matchName == "ADBE Mask Shape") {
                *stream = Host().newStreamRef(ref->layer, &child, ref->node, 3);
                return A_Err_NONE;
            }
        }
        return Bad();
    });
}

A_Err SetExpressionState(AEGP_PluginID, AEGP_StreamRefH stream, A_Boolean enabled)
{
    return Call("AEGP_SetExpressionState", StreamText(stream) + ", " + std::to_string(int(enabled)), [&] {
        StreamRef* ref = Host().streamRef(stream);
        if (!ref) {
            return Bad();
        }
        ref->node->expressionEnabled = enabled != 0;
        return A_Err_NONE;
    });
}

// The static value of a leaf of numbers; a stream with keyframes refuses it.
A_Err SetStreamValue(AEGP_PluginID, AEGP_StreamRefH stream, AEGP_StreamValue2* value)
{
    return Call("AEGP_SetStreamValue", StreamText(stream), [&] {
        StreamRef* ref = Host().streamRef(stream);
        if (!ref || !value || !ref->node->keys.empty()) {
            return Bad();
        }
        static const int kDimensions[] = {0, 3, 3, 2, 2, 1, 4};
        const int type = ref->node->type;
        if (type < 1 || type > 6) {
            return Bad();
        }
        ref->node->value.assign(value->val.four_d, value->val.four_d + kDimensions[type]);
        return A_Err_NONE;
    });
}

const AEGP_StreamSuite9 kStreamSuite9 = {GetNewEffectStreamByIndex, DisposeStream, GetStreamName, GetStreamType,
    CanVaryOverTime, GetNewStreamValue, DisposeStreamValue, GetExpressionState, GetNewLayerStream, IsStreamLegal,
    GetNewMaskStream, SetExpressionState, SetStreamValue};

// ---- Dynamic Stream suite ----
A_Err GetNewStreamRefForLayer(AEGP_PluginID, AEGP_LayerH layerH, AEGP_StreamRefH* stream)
{
    return Call("AEGP_GetNewStreamRefForLayer", "", [&] {
        *stream = nullptr;
        Layer* layer = Host().layer(layerH);
        if (!layer) {
            return Bad();
        }
        *stream = Host().newStreamRef(layer, &layer->streams);
        return A_Err_NONE;
    });
}

A_Err GetStreamGroupingType(AEGP_StreamRefH stream, AEGP_StreamGroupingType* type)
{
    return Call("AEGP_GetStreamGroupingType", StreamText(stream), [&] {
        const StreamRef* ref = Host().streamRef(stream);
        if (!ref) {
            *type = AEGP_StreamGroupingType_NONE;
            return Bad();
        }
        const QString& grouping = ref->node->grouping;
        *type = grouping == "named" ? AEGP_StreamGroupingType_NAMED_GROUP
            : grouping == "indexed" ? AEGP_StreamGroupingType_INDEXED_GROUP
                                    : AEGP_StreamGroupingType_LEAF;
        return A_Err_NONE;
    });
}

A_Err GetNumStreamsInGroup(AEGP_StreamRefH stream, A_long* count)
{
    return Call("AEGP_GetNumStreamsInGroup", StreamText(stream), [&] {
        const StreamRef* ref = Host().streamRef(stream);
        if (!ref) {
            return Bad();
        }
        *count = static_cast<A_long>(ref->node->children.size());
        return A_Err_NONE;
    });
}

A_Err GetDynamicStreamFlags(AEGP_StreamRefH stream, AEGP_DynStreamFlags* flags)
{
    return Call("AEGP_GetDynamicStreamFlags", StreamText(stream), [&] {
        const StreamRef* ref = Host().streamRef(stream);
        if (!ref) {
            return Bad();
        }
        const QStringList& f = ref->node->flags;
        *flags = (f.contains("active_eyeball") ? AEGP_DynStreamFlag_ACTIVE_EYEBALL : 0)
            | (f.contains("hidden") ? AEGP_DynStreamFlag_HIDDEN : 0)
            | (f.contains("disabled") ? AEGP_DynStreamFlag_DISABLED : 0)
            | (f.contains("elided") ? AEGP_DynStreamFlag_ELIDED : 0);
        return A_Err_NONE;
    });
}

A_Err GetNewStreamRefByIndex(AEGP_PluginID, AEGP_StreamRefH parent, A_long index, AEGP_StreamRefH* stream)
{
    return Call("AEGP_GetNewStreamRefByIndex", StreamText(parent) + ", " + std::to_string(index), [&] {
        *stream = nullptr;
        const StreamRef* ref = Host().streamRef(parent);
        if (!ref || index < 0 || index >= static_cast<A_long>(ref->node->children.size())) {
            return Bad();
        }
        *stream = Host().newStreamRef(ref->layer, &ref->node->children[index], ref->node, ref->depth + 1);
        return A_Err_NONE;
    });
}

A_Err GetNewStreamRefByMatchname(AEGP_PluginID, AEGP_StreamRefH parent, const A_char* match, AEGP_StreamRefH* stream)
{
    return Call("AEGP_GetNewStreamRefByMatchname", StreamText(parent) + ", " + Quote(match), [&] {
        *stream = nullptr;
        const StreamRef* ref = Host().streamRef(parent);
        if (!ref || !match) {
            return Bad();
        }
        for (StreamNode& child : ref->node->children) {
            if (child.matchName == QString::fromUtf8(match)) {
                *stream = Host().newStreamRef(ref->layer, &child, ref->node, ref->depth + 1);
                return A_Err_NONE;
            }
        }
        return Bad();
    });
}

A_Err GetMatchName(AEGP_StreamRefH stream, A_char* name)
{
    return Call("AEGP_GetMatchName", StreamText(stream), [&] {
        const StreamRef* ref = Host().streamRef(stream);
        if (!ref || !name) {
            return Bad();
        }
        const QByteArray utf8 = ref->node->matchName.toUtf8().left(AEGP_MAX_STREAM_MATCH_NAME_SIZE - 1);
        std::memcpy(name, utf8.constData(), static_cast<size_t>(utf8.size()));
        name[utf8.size()] = 0;
        return A_Err_NONE;
    });
}

template <typename Work> A_Err StreamCall(const char* function, AEGP_StreamRefH stream, Work&& work)
{
    return Call(function, StreamText(stream), [&] {
        StreamRef* ref = Host().streamRef(stream);
        return ref ? work(*ref) : Bad();
    });
}

A_Err GetStreamDepth(AEGP_StreamRefH stream, A_long* depth)
{
    return StreamCall("AEGP_GetStreamDepth", stream, [&](StreamRef& ref) {
        *depth = ref.depth;
        return A_Err_NONE;
    });
}

A_Err IsSeparationLeader(AEGP_StreamRefH stream, A_Boolean* leader)
{
    return StreamCall("AEGP_IsSeparationLeader", stream, [&](StreamRef& ref) {
        *leader = ref.node->separationLeader;
        return A_Err_NONE;
    });
}

A_Err AreDimensionsSeparated(AEGP_StreamRefH stream, A_Boolean* separated)
{
    return StreamCall("AEGP_AreDimensionsSeparated", stream, [&](StreamRef& ref) {
        *separated = ref.node->separationLeader && ref.node->dimensionsSeparated;
        return A_Err_NONE;
    });
}

A_Err IsSeparationFollower(AEGP_StreamRefH stream, A_Boolean* follower)
{
    return StreamCall("AEGP_IsSeparationFollower", stream, [&](StreamRef& ref) {
        *follower = ref.node->separationDimension >= 0;
        return A_Err_NONE;
    });
}

A_Err GetSeparationFollower(AEGP_StreamRefH stream, A_short dimension, AEGP_StreamRefH* follower)
{
    *follower = nullptr;
    return StreamCall("AEGP_GetSeparationFollower", stream, [&](StreamRef& ref) {
        if (!ref.parent || dimension < 0 || dimension >= ref.node->followers.size()) {
            return Bad();
        }
        for (StreamNode& sibling : ref.parent->children) {
            if (sibling.matchName == ref.node->followers[dimension]) {
                *follower = Host().newStreamRef(ref.layer, &sibling, ref.parent, ref.depth);
                return A_Err_NONE;
            }
        }
        return Bad();
    });
}

A_Err GetSeparationDimension(AEGP_StreamRefH stream, A_short* dimension)
{
    return StreamCall("AEGP_GetSeparationDimension", stream, [&](StreamRef& ref) {
        if (ref.node->separationDimension < 0) {
            return Bad();
        }
        *dimension = static_cast<A_short>(ref.node->separationDimension);
        return A_Err_NONE;
    });
}

StreamNode* FindParentNode(StreamNode& group, const StreamNode* node, int depth, int* parentDepth)
{
    for (StreamNode& child : group.children) {
        if (&child == node) {
            *parentDepth = depth;
            return &group;
        }
        if (StreamNode* found = FindParentNode(child, node, depth + 1, parentDepth)) {
            return found;
        }
    }
    return nullptr;
}

A_Err GetNewParentStreamRef(AEGP_PluginID, AEGP_StreamRefH stream, AEGP_StreamRefH* parent)
{
    return Call("AEGP_GetNewParentStreamRef", StreamText(stream), [&] {
        *parent = nullptr;
        StreamRef* ref = Host().streamRef(stream);
        int depth = 0;
        StreamNode* node = ref ? FindParentNode(ref->layer->streams, ref->node, 0, &depth) : nullptr;
        if (!node) {
            return Bad();
        }
        int grandDepth = 0;
        StreamNode* grandParent = FindParentNode(ref->layer->streams, node, 0, &grandDepth);
        *parent = Host().newStreamRef(ref->layer, node, grandParent, depth);
        return A_Err_NONE;
    });
}

A_Err SetStreamName(AEGP_StreamRefH stream, const A_UTF16Char* name)
{
    const QString text = name ? QString::fromUtf16(reinterpret_cast<const char16_t*>(name)) : QString();
    return Call("AEGP_SetStreamName", StreamText(stream) + ", \"" + text.toStdString() + "\"", [&] {
        StreamRef* ref = Host().streamRef(stream);
        if (!ref || !name) {
            return Bad();
        }
        ref->node->name = text;
        return A_Err_NONE;
    });
}

const AEGP_DynamicStreamSuite5 kDynamicStreamSuite5
    = {GetNewStreamRefForLayer, GetStreamGroupingType, GetNumStreamsInGroup, GetDynamicStreamFlags,
        GetNewStreamRefByIndex, GetNewStreamRefByMatchname, GetMatchName, GetStreamDepth, IsSeparationLeader,
        AreDimensionsSeparated, IsSeparationFollower, GetSeparationFollower, GetSeparationDimension,
        GetNewParentStreamRef, SetStreamName};

// ---- Keyframe suite ----
A_long KeyCount(const StreamNode& node)
{
    return node.hasKeyCount ? node.keyCount : static_cast<A_long>(node.keys.size());
}

A_Err GetStreamNumKFs(AEGP_StreamRefH stream, A_long* count)
{
    return Call("AEGP_GetStreamNumKFs", StreamText(stream), [&] {
        const StreamRef* ref = Host().streamRef(stream);
        if (!ref) {
            return Bad();
        }
        *count = KeyCount(*ref->node);
        return A_Err_NONE;
    });
}

const Keyframe* Key(const StreamRef* ref, AEGP_KeyframeIndex index)
{
    if (!ref || index < 0 || index >= static_cast<AEGP_KeyframeIndex>(ref->node->keys.size())) {
        return nullptr;
    }
    return &ref->node->keys[static_cast<size_t>(index)];
}

A_Err GetKeyframeTime(AEGP_StreamRefH stream, AEGP_KeyframeIndex index, AEGP_LTimeMode mode, A_Time* time)
{
    std::ostringstream args;
    args << StreamText(stream) << ", " << index << ", " << mode;
    return Call("AEGP_GetKeyframeTime", args.str(), [&] {
        const StreamRef* ref = Host().streamRef(stream);
        const Keyframe* key = Key(ref, index);
        if (!key || !time) {
            return Bad();
        }
        *time = LayerTimeValue(
            *ref->layer, mode == AEGP_LTimeMode_CompTime ? ref->layer->compTime(key->time) : key->time);
        return A_Err_NONE;
    });
}

A_Err GetNewKeyframeValue(AEGP_PluginID, AEGP_StreamRefH stream, AEGP_KeyframeIndex index, AEGP_StreamValue2* value)
{
    return Call("AEGP_GetNewKeyframeValue", StreamText(stream) + ", " + std::to_string(index), [&] {
        const Keyframe* key = Key(Host().streamRef(stream), index);
        if (!key || !value) {
            return Bad();
        }
        value->streamH = stream;
        FillNodeValue(*Host().streamRef(stream)->node, key, key->time, true, true, value);
        ++Host().mLiveStreamValues;
        return A_Err_NONE;
    });
}

A_Err DeleteKeyframe(AEGP_StreamRefH stream, AEGP_KeyframeIndex index)
{
    return Call("AEGP_DeleteKeyframe", StreamText(stream) + ", " + std::to_string(index), [&] {
        StreamRef* ref = Host().streamRef(stream);
        if (!Key(ref, index)) {
            return Bad();
        }
        ref->node->keys.erase(ref->node->keys.begin() + index);
        if (ref->node->hasKeyCount) {
            ref->node->keyCount = std::max(0, ref->node->keyCount - 1);
        }
        return A_Err_NONE;
    });
}

const AEGP_KeyframeSuite3 kKeyframeSuite3 = {GetStreamNumKFs, GetKeyframeTime, GetNewKeyframeValue, DeleteKeyframe};

A_Err GetKeyframeFlags(AEGP_StreamRefH stream, AEGP_KeyframeIndex index, AEGP_KeyframeFlags* flags)
{
    return Call("AEGP_GetKeyframeFlags", StreamText(stream) + ", " + std::to_string(index), [&] {
        const Keyframe* key = Key(Host().streamRef(stream), index);
        if (!key) {
            return Bad();
        }
        *flags = key->flags;
        return A_Err_NONE;
    });
}

A_Err GetStreamValueDimensionality(AEGP_StreamRefH stream, A_short* dimensions)
{
    return StreamCall("AEGP_GetStreamValueDimensionality", stream, [&](StreamRef& ref) {
        const int type = ref.node->type;
        *dimensions = type == 1 || type == 2 ? 3 : type == 3 || type == 4 ? 2 : type == 6 ? 4 : 1;
        return A_Err_NONE;
    });
}

A_Err GetStreamTemporalDimensionality(AEGP_StreamRefH stream, A_short* dimensions)
{
    return StreamCall("AEGP_GetStreamTemporalDimensionality", stream, [&](StreamRef& ref) {
        const int type = ref.node->type;
        *dimensions = type == 2 ? 3 : type == 4 ? 2 : 1;
        return A_Err_NONE;
    });
}

AEGP_KeyframeInterpolationType InterpolationCode(const QString& name)
{
    return name == "hold" ? AEGP_KeyInterp_HOLD : name == "bezier" ? AEGP_KeyInterp_BEZIER : AEGP_KeyInterp_LINEAR;
}

A_Err GetKeyframeInterpolation(AEGP_StreamRefH stream, AEGP_KeyframeIndex index, AEGP_KeyframeInterpolationType* in,
    AEGP_KeyframeInterpolationType* out)
{
    return Call("AEGP_GetKeyframeInterpolation", StreamText(stream) + ", " + std::to_string(index), [&] {
        const Keyframe* key = Key(Host().streamRef(stream), index);
        if (!key) {
            return Bad();
        }
        if (in) {
            *in = InterpolationCode(key->inInterpolation);
        }
        if (out) {
            *out = InterpolationCode(key->outInterpolation);
        }
        return A_Err_NONE;
    });
}

A_Err GetKeyframeTemporalEase(
    AEGP_StreamRefH stream, AEGP_KeyframeIndex index, A_long dimension, AEGP_KeyframeEase* in, AEGP_KeyframeEase* out)
{
    std::ostringstream args;
    args << StreamText(stream) << ", " << index << ", " << dimension;
    return Call("AEGP_GetKeyframeTemporalEase", args.str(), [&] {
        const Keyframe* key = Key(Host().streamRef(stream), index);
        if (!key || dimension < 0) {
            return Bad();
        }
        // A key without eases has speed 0 and influence 33.3 % on both sides.
        const auto pick = [&](const std::vector<std::pair<double, double>>& eases, AEGP_KeyframeEase* ease) {
            if (!ease) {
                return;
            }
            const size_t d = static_cast<size_t>(dimension);
            ease->speedF = d < eases.size() ? eases[d].first : 0.0;
            ease->influenceF = d < eases.size() ? eases[d].second : 100.0 / 3.0;
        };
        pick(key->inEase, in);
        pick(key->outEase, out);
        return A_Err_NONE;
    });
}

A_Err GetNewKeyframeSpatialTangents(
    AEGP_PluginID, AEGP_StreamRefH stream, AEGP_KeyframeIndex index, AEGP_StreamValue2* in, AEGP_StreamValue2* out)
{
    return Call("AEGP_GetNewKeyframeSpatialTangents", StreamText(stream) + ", " + std::to_string(index), [&] {
        const Keyframe* key = Key(Host().streamRef(stream), index);
        if (!key || !in || !out) {
            return Bad();
        }
        in->streamH = out->streamH = stream;
        FillValue(key->inTangent, in);
        FillValue(key->outTangent, out);
        Host().mLiveStreamValues += 2;
        return A_Err_NONE;
    });
}

A_Err SetKeyframeFlag(AEGP_StreamRefH stream, AEGP_KeyframeIndex index, AEGP_KeyframeFlag flag, A_Boolean value)
{
    std::ostringstream args;
    args << StreamText(stream) << ", " << index << ", " << flag << ", " << int(value);
    return Call("AEGP_SetKeyframeFlag", args.str(), [&] {
        StreamRef* ref = Host().streamRef(stream);
        if (!Key(ref, index)) {
            return Bad();
        }
        int& flags = ref->node->keys[static_cast<size_t>(index)].flags;
        flags = value ? (flags | flag) : (flags & ~flag);
        return A_Err_NONE;
    });
}

A_Err InsertKeyframe(AEGP_StreamRefH stream, AEGP_LTimeMode mode, const A_Time* time, AEGP_KeyframeIndex* index)
{
    std::ostringstream args;
    args << StreamText(stream) << ", " << mode << ", " << TimeText(time);
    return Call("AEGP_InsertKeyframe", args.str(), [&] {
        StreamRef* ref = Host().streamRef(stream);
        if (!ref || !time || time->scale == 0 || ref->node->grouping != "leaf" || !ref->node->canVary) {
            return Bad();
        }
        double seconds = FakeHost::Seconds(*time);
        if (mode == AEGP_LTimeMode_CompTime) {
            seconds = ref->layer->layerTime(seconds);
        }
        StreamNode& node = *ref->node;
        Keyframe key;
        key.time = seconds;
        key.value = node.valueAt(seconds, true);
        if (node.type == AEGP_StreamType_MARKER) {
            key.outInterpolation = key.inInterpolation = "hold";
        } else if (node.type == AEGP_StreamType_TEXT_DOCUMENT) {
            const Keyframe* shown = node.keyAt(seconds);
            key.text = shown ? shown->text : node.text;
            key.document = shown ? shown->document : QJsonObject();
        }
        auto at = std::find_if(node.keys.begin(), node.keys.end(), [&](const Keyframe& k) { return k.time > seconds; });
        at = node.keys.insert(at, key);
        if (index) {
            *index = static_cast<AEGP_KeyframeIndex>(at - node.keys.begin());
        }
        return A_Err_NONE;
    });
}

A_Err SetKeyframeValue(AEGP_StreamRefH stream, AEGP_KeyframeIndex index, const AEGP_StreamValue2* value)
{
    return Call("AEGP_SetKeyframeValue", StreamText(stream) + ", " + std::to_string(index), [&] {
        StreamRef* ref = Host().streamRef(stream);
        if (!ref || !value || index < 0 || index >= static_cast<AEGP_KeyframeIndex>(ref->node->keys.size())) {
            return Bad();
        }
        Keyframe& key = ref->node->keys[static_cast<size_t>(index)];
        if (ref->node->type == AEGP_StreamType_MARKER) {
            if (!value->val.markerP) {
                return Bad();
            }
            key.marker = *reinterpret_cast<const MarkerData*>(value->val.markerP);
        } else if (ref->node->type == AEGP_StreamType_MASK || ref->node->type == AEGP_StreamType_ARB
            || ref->node->type == AEGP_StreamType_NO_DATA) {
            return Bad(); // not needed by the plug-in
        } else {
            for (size_t i = 0; i < key.value.size() && i < 4; ++i) {
                key.value[i] = value->val.four_d[i];
            }
        }
        return A_Err_NONE;
    });
}

const AEGP_KeyframeSuite4 kKeyframeSuite4 = {GetStreamNumKFs, GetKeyframeTime, GetNewKeyframeValue, GetKeyframeFlags,
    GetStreamValueDimensionality, GetStreamTemporalDimensionality, GetKeyframeInterpolation, GetKeyframeTemporalEase,
    GetNewKeyframeSpatialTangents, SetKeyframeFlag, InsertKeyframe, SetKeyframeValue};

// ---- Layer suite ----
A_Err GetCompNumLayers(AEGP_CompH compH, A_long* count)
{
    return Call("AEGP_GetCompNumLayers", "", [&] {
        Item* comp = Host().item(reinterpret_cast<AEGP_ItemH>(compH));
        if (!comp || comp->type != "comp") {
            return Bad();
        }
        *count = static_cast<A_long>(comp->comp.layers.size());
        return A_Err_NONE;
    });
}

A_Err GetCompLayerByIndex(AEGP_CompH compH, A_long index, AEGP_LayerH* layer)
{
    return Call("AEGP_GetCompLayerByIndex", std::to_string(index), [&] {
        *layer = nullptr;
        Item* comp = Host().item(reinterpret_cast<AEGP_ItemH>(compH));
        if (!comp || comp->type != "comp" || index < 0 || index >= static_cast<A_long>(comp->comp.layers.size())) {
            return Bad();
        }
        *layer = reinterpret_cast<AEGP_LayerH>(&comp->comp.layers[static_cast<size_t>(index)]);
        return A_Err_NONE;
    });
}

template <typename Work> A_Err LayerCall(const char* function, AEGP_LayerH handle, Work&& work)
{
    Layer* layer = Host().layer(handle);
    return Call(function, layer ? std::to_string(layer->id) : "null", [&] { return layer ? work(*layer) : Bad(); });
}

A_Err GetLayerIndex(AEGP_LayerH handle, A_long* index)
{
    return LayerCall("AEGP_GetLayerIndex", handle, [&](Layer& layer) {
        const Item* comp = Host().compOf(&layer);
        *index = static_cast<A_long>(&layer - comp->comp.layers.data());
        return A_Err_NONE;
    });
}

A_Err GetLayerID(AEGP_LayerH handle, A_long* id)
{
    return LayerCall("AEGP_GetLayerID", handle, [&](Layer& layer) {
        *id = layer.id;
        return A_Err_NONE;
    });
}

A_Err GetLayerObjectType(AEGP_LayerH handle, AEGP_ObjectType* type)
{
    return LayerCall("AEGP_GetLayerObjectType", handle, [&](Layer& layer) {
        const QString& t = layer.objectType;
        *type = t == "text" ? AEGP_ObjectType_TEXT
            : t == "shape"  ? AEGP_ObjectType_VECTOR
            : t == "camera" ? AEGP_ObjectType_CAMERA
            : t == "light"  ? AEGP_ObjectType_LIGHT
                            : AEGP_ObjectType_AV;
        return A_Err_NONE;
    });
}

A_Err GetLayerParentComp(AEGP_LayerH handle, AEGP_CompH* comp)
{
    return LayerCall("AEGP_GetLayerParentComp", handle, [&](Layer& layer) {
        *comp = reinterpret_cast<AEGP_CompH>(Host().compOf(&layer));
        return A_Err_NONE;
    });
}

A_Err GetLayerInPoint(AEGP_LayerH handle, AEGP_LTimeMode mode, A_Time* time)
{
    return LayerCall("AEGP_GetLayerInPoint", handle, [&](Layer& layer) {
        *time = LayerTimeValue(layer, mode == AEGP_LTimeMode_CompTime ? layer.inPoint : layer.layerTime(layer.inPoint));
        return A_Err_NONE;
    });
}

A_Err GetLayerDuration(AEGP_LayerH handle, AEGP_LTimeMode mode, A_Time* time)
{
    return LayerCall("AEGP_GetLayerDuration", handle, [&](Layer& layer) {
        *time = LayerTimeValue(layer, mode == AEGP_LTimeMode_CompTime ? layer.duration * layer.stretch : layer.duration);
        return A_Err_NONE;
    });
}

A_Err GetLayerOffset(AEGP_LayerH handle, A_Time* time)
{
    return LayerCall("AEGP_GetLayerOffset", handle, [&](Layer& layer) {
        *time = LayerTimeValue(layer, layer.offset);
        return A_Err_NONE;
    });
}

A_Err GetLayerStretch(AEGP_LayerH handle, A_Ratio* stretch)
{
    return LayerCall("AEGP_GetLayerStretch", handle, [&](Layer& layer) {
        stretch->num = static_cast<A_long>(std::lround(layer.stretch * 10000));
        stretch->den = 10000;
        return A_Err_NONE;
    });
}

A_Err GetLayerSourceItem(AEGP_LayerH handle, AEGP_ItemH* item)
{
    *item = nullptr;
    return LayerCall("AEGP_GetLayerSourceItem", handle, [&](Layer& layer) {
        *item = layer.sourceItem ? Host().itemHandle(layer.sourceItem) : nullptr;
        return A_Err_NONE;
    });
}

A_Err ConvertLayerToCompTime(AEGP_LayerH handle, const A_Time* layerTime, A_Time* compTime)
{
    return LayerCall("AEGP_ConvertLayerToCompTime", handle, [&](Layer& layer) {
        *compTime = LayerTimeValue(layer, layer.compTime(FakeHost::Seconds(*layerTime)));
        return A_Err_NONE;
    });
}

A_Err ConvertCompToLayerTime(AEGP_LayerH handle, const A_Time* compTime, A_Time* layerTime)
{
    return LayerCall("AEGP_ConvertCompToLayerTime", handle, [&](Layer& layer) {
        *layerTime = LayerTimeValue(layer, layer.layerTime(FakeHost::Seconds(*compTime)));
        return A_Err_NONE;
    });
}

// The source name is the fixture's "source_name", else the source item's name.
A_Err GetLayerName(AEGP_PluginID, AEGP_LayerH handle, AEGP_MemHandle* layerName, AEGP_MemHandle* sourceName)
{
    return LayerCall("AEGP_GetLayerName", handle, [&](Layer& layer) {
        if (!layerName || !sourceName) {
            return Bad();
        }
        QString source = layer.sourceName;
        const Item* item = Host().project().item(layer.sourceItem);
        if (source.isEmpty() && item) {
            source = item->name;
        }
        const std::u16string own = layer.name.toStdU16String();
        const std::u16string src = source.toStdU16String();
        *layerName = Host().newMemHandle("layer name", own.c_str(), (own.size() + 1) * sizeof(char16_t));
        *sourceName = Host().newMemHandle("source name", src.c_str(), (src.size() + 1) * sizeof(char16_t));
        return A_Err_NONE;
    });
}

A_Err GetLayerFromLayerID(AEGP_CompH compH, AEGP_LayerIDVal id, AEGP_LayerH* layer)
{
    return Call("AEGP_GetLayerFromLayerID", std::to_string(id), [&] {
        *layer = nullptr;
        Item* comp = Host().item(reinterpret_cast<AEGP_ItemH>(compH));
        if (!comp || comp->type != "comp") {
            return Bad();
        }
        for (Layer& candidate : comp->comp.layers) {
            if (candidate.id == id) {
                *layer = reinterpret_cast<AEGP_LayerH>(&candidate);
                return A_Err_NONE;
            }
        }
        return Bad();
    });
}

// ---- Layer suite: flags, mattes, transfer mode, label, parent, current time, world transform ----
const std::pair<const char*, AEGP_LayerFlags> kBits[] = {{"video", AEGP_LayerFlag_VIDEO_ACTIVE},
    {"audio", AEGP_LayerFlag_AUDIO_ACTIVE}, {"effects", AEGP_LayerFlag_EFFECTS_ACTIVE}, {"locked", AEGP_LayerFlag_LOCKED}, {"shy", AEGP_LayerFlag_SHY},
    {"collapse", AEGP_LayerFlag_COLLAPSE}, {"adjustment", AEGP_LayerFlag_ADJUSTMENT_LAYER},
    {"3d", AEGP_LayerFlag_LAYER_IS_3D}, {"auto_orient", AEGP_LayerFlag_LOOK_AT_POI},
    {"null", AEGP_LayerFlag_NULL_LAYER}, {"guide", AEGP_LayerFlag_GUIDE_LAYER},
    {"time_remap", AEGP_LayerFlag_TIME_REMAPPING}};

A_Err GetLayerFlags(AEGP_LayerH handle, AEGP_LayerFlags* flags)
{
    return LayerCall("AEGP_GetLayerFlags", handle, [&](Layer& layer) {
        *flags = 0;
        for (const auto& bit : kBits) {
            if (layer.flags.contains(bit.first)) {
                *flags |= bit.second;
            }
        }
        // The remap is on by the layer's switch; a host keys its remap only while it is on.
        StreamNode* parent = nullptr;
        const StreamNode* remap = FindLayerStream(layer, AEGP_LayerStream_TIME_REMAP, &parent);
        if (remap && KeyCount(*remap) > 0) {
            *flags |= AEGP_LayerFlag_TIME_REMAPPING;
        }
        return A_Err_NONE;
    });
}

// A layer is a track matte when the layer below it uses one.
A_Err IsLayerUsedAsTrackMatte(AEGP_LayerH handle, A_Boolean, A_Boolean* used)
{
    return LayerCall("AEGP_IsLayerUsedAsTrackMatte", handle, [&](Layer& layer) {
        const Item* comp = Host().compOf(&layer);
        const size_t below = static_cast<size_t>(&layer - comp->comp.layers.data()) + 1;
        *used = below < comp->comp.layers.size() && comp->comp.layers[below].trackMatte != 0;
        return A_Err_NONE;
    });
}

A_Err GetLayerTransferMode(AEGP_LayerH handle, AEGP_LayerTransferMode* mode)
{
    return LayerCall("AEGP_GetLayerTransferMode", handle, [&](Layer& layer) {
        mode->mode = layer.transferMode;
        mode->flags = 0;
        mode->track_matte = layer.trackMatte;
        return A_Err_NONE;
    });
}

A_Err GetLayerLabel(AEGP_LayerH handle, AEGP_LabelID* label)
{
    return LayerCall("AEGP_GetLayerLabel", handle, [&](Layer& layer) {
        *label = layer.label;
        return A_Err_NONE;
    });
}

A_Err GetLayerParent(AEGP_LayerH handle, AEGP_LayerH* parent)
{
    *parent = nullptr;
    return LayerCall("AEGP_GetLayerParent", handle, [&](Layer& layer) {
        if (layer.parent != 0) {
            for (Layer& candidate : Host().compOf(&layer)->comp.layers) {
                if (candidate.id == layer.parent) {
                    *parent = reinterpret_cast<AEGP_LayerH>(&candidate);
                }
            }
        }
        return A_Err_NONE;
    });
}

A_Err GetLayerCurrentTime(AEGP_LayerH handle, AEGP_LTimeMode mode, A_Time* time)
{
    return LayerCall("AEGP_GetLayerCurrentTime", handle, [&](Layer& layer) {
        const double comp = Host().compOf(&layer)->comp.currentTime;
        *time = LayerTimeValue(layer, mode == AEGP_LTimeMode_CompTime ? comp : layer.layerTime(comp));
        return A_Err_NONE;
    });
}

// The layer's own 2-D placement (parents are not followed), for row vectors: v * M, that is
// translate(-anchor), scale, rotate about z (degrees, clockwise on screen), translate(position).
// The layer's own 2-D placement at a layer time (anchor, scale, z rotation, position; parents are not followed)
// as the matrix for row vectors: x' = x m00 + y m10 + m30, y' = x m01 + y m11 + m31.
QTransform LayerPlacement(Layer& layer, double t)
{
    auto value = [&](AEGP_LayerStream which, std::vector<double> fallback) {
        StreamNode* parent = nullptr;
        const StreamNode* node = FindLayerStream(layer, which, &parent);
        std::vector<double> v = node ? node->valueAt(t, false) : fallback;
        v.resize(std::max(v.size(), fallback.size()), 0.0);
        return v;
    };
    const std::vector<double> a = value(AEGP_LayerStream_ANCHORPOINT, {0, 0});
    const std::vector<double> p = value(AEGP_LayerStream_POSITION, {0, 0});
    const std::vector<double> s = value(AEGP_LayerStream_SCALE, {100, 100});
    const double r = value(AEGP_LayerStream_ROTATION, {0})[0] * M_PI / 180.0;
    const double sx = s[0] / 100.0, sy = s[1] / 100.0, c = std::cos(r), n = std::sin(r);
    return QTransform(sx * c, sx * n, -sy * n, sy * c, p[0] - (a[0] * sx * c - a[1] * sy * n),
        p[1] - (a[0] * sx * n + a[1] * sy * c));
}

A_Err GetLayerToWorldXform(AEGP_LayerH handle, const A_Time* compTime, A_Matrix4* matrix)
{
    return LayerCall("AEGP_GetLayerToWorldXform", handle, [&](Layer& layer) {
        const QTransform m = LayerPlacement(layer, layer.layerTime(FakeHost::Seconds(*compTime)));
        std::memset(matrix, 0, sizeof(*matrix));
        matrix->mat[0][0] = m.m11();
        matrix->mat[0][1] = m.m12();
        matrix->mat[1][0] = m.m21();
        matrix->mat[1][1] = m.m22();
        matrix->mat[2][2] = 1;
        matrix->mat[3][0] = m.dx();
        matrix->mat[3][1] = m.dy();
        matrix->mat[3][3] = 1;
        return A_Err_NONE;
    });
}

// A text layer's characters at a layer time in layer space, laid out from the baseline origin with the font
// family and pixel size of its document, placed by its justification; lines go down by the document's leading
// (1.2 em without one). Glyph outlines need an application (Qt's fonts): without one the path is empty and
// estimate, when given, receives the layout's box at 0.6 em a character, 0.8 em above and 0.2 em below the
// baseline.
QPainterPath TextPath(Layer& layer, double seconds, QRectF* estimate = nullptr)
{
    QPainterPath path;
    StreamNode* parent = nullptr;
    const StreamNode* node = FindLayerStream(layer, AEGP_LayerStream_SOURCE_TEXT, &parent);
    if (!node) {
        return path;
    }
    const Keyframe* key = node->keyAt(seconds);
    const QString text = key ? key->text : node->text;
    const QJsonObject style = node->styleOf(key);
    const double size = style.value("fontSize").toDouble(12);
    const QString justification = style.value("justification").toString();
    const double leading = style.contains("leading") ? style.value("leading").toDouble() : size * 1.2;
    const QStringList lines = text.split(QRegularExpression("\\r\\n|\\r|\\n"));
    const bool fonts = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    QFont font;
    if (fonts) {
        font = QFont(style.value("fontFamily").toString(style.value("font").toString()));
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    }
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const double advance = fonts ? QFontMetricsF(font).horizontalAdvance(line) : 0.6 * size * line.size();
        const double x = justification == "CENTER_JUSTIFY" ? -advance / 2
            : justification == "RIGHT_JUSTIFY"             ? -advance
                                                           : 0;
        if (fonts) {
            path.addText(x, i * leading, font, line);
        } else if (estimate && !line.trimmed().isEmpty()) {
            *estimate |= QRectF(x, i * leading - 0.8 * size, advance, size);
        }
    }
    return path;
}

// The layer-space bounds of a text layer's characters at a layer time: of their outlines when an application
// lays them out, else the estimate.
QRectF TextBounds(Layer& layer, double seconds)
{
    QRectF box;
    const QPainterPath path = TextPath(layer, seconds, &box);
    return path.isEmpty() ? box : path.boundingRect();
}

A_Err GetLayerMaskedBounds(AEGP_LayerH handle, AEGP_LTimeMode mode, const A_Time* time, A_FloatRect* bounds)
{
    return LayerCall("AEGP_GetLayerMaskedBounds", handle, [&](Layer& layer) {
        const std::vector<double>& b = layer.maskedBounds;
        if (b.size() == 4) {
            *bounds = A_FloatRect{static_cast<float>(b[0]), static_cast<float>(b[1]), static_cast<float>(b[2]),
                static_cast<float>(b[3])};
        } else if (layer.objectType == "text" && time && time->scale) {
            const double seconds
                = mode == AEGP_LTimeMode_CompTime ? layer.layerTime(FakeHost::Seconds(*time)) : FakeHost::Seconds(*time);
            const QRectF box = TextBounds(layer, seconds);
            *bounds = A_FloatRect{static_cast<float>(box.left()), static_cast<float>(box.top()),
                static_cast<float>(box.right()), static_cast<float>(box.bottom())};
        } else {
            *bounds = A_FloatRect{0, 0, 0, 0};
        }
        return A_Err_NONE;
    });
}

// One above the project's largest layer id.
int NextLayerId()
{
    int id = 0;
    for (const Item& item : Host().project().items) {
        for (const Layer& layer : item.comp.layers) {
            id = std::max(id, layer.id);
        }
    }
    return id + 1;
}

// The copy goes to the end of the composition's layers with a new id. A composition has room for eight
// layers more than its fixture gives, so that no handle moves; beyond that the call fails.
A_Err DuplicateLayer(AEGP_LayerH handle, AEGP_LayerH* duplicate)
{
    return LayerCall("AEGP_DuplicateLayer", handle, [&](Layer& layer) {
        *duplicate = nullptr;
        Item* comp = Host().compOf(&layer);
        std::vector<Layer>& layers = comp->comp.layers;
        if (layers.size() == layers.capacity()) {
            return Bad();
        }
        Layer copy = layer;
        copy.id = NextLayerId();
        layers.push_back(copy);
        *duplicate = reinterpret_cast<AEGP_LayerH>(&layers.back());
        return A_Err_NONE;
    });
}

A_Err SetLayerFlag(AEGP_LayerH handle, AEGP_LayerFlags flag, A_Boolean value)
{
    return LayerCall("AEGP_SetLayerFlag", handle, [&](Layer& layer) {
        for (const auto& bit : kBits) {
            if (bit.second == flag) {
                layer.flags.removeAll(bit.first);
                if (value) {
                    layer.flags.append(bit.first);
                }
                return A_Err_NONE;
            }
        }
        return Bad();
    });
}

// Only moves that change no handle are supported: the last layer (where a duplicate is) to the end, and a
// layer to the index it already has (where a new null is).
A_Err ReorderLayer(AEGP_LayerH handle, A_long index)
{
    return LayerCall("AEGP_ReorderLayer", handle, [&](Layer& layer) {
        const Item* comp = Host().compOf(&layer);
        const bool last = &layer == &comp->comp.layers.back();
        const A_long current = static_cast<A_long>(&layer - comp->comp.layers.data());
        return (last && (index == AEGP_REORDER_LAYER_TO_END_OF_LAYERS
                            || index == static_cast<A_long>(comp->comp.layers.size()) - 1))
                || index == current
            ? A_Err_NONE
            : Bad();
    });
}

// The handles of the layers below a deleted layer move up by one.
A_Err DeleteLayer(AEGP_LayerH handle)
{
    return LayerCall("AEGP_DeleteLayer", handle, [&](Layer& layer) {
        Item* comp = Host().compOf(&layer);
        comp->comp.layers.erase(comp->comp.layers.begin() + (&layer - comp->comp.layers.data()));
        return A_Err_NONE;
    });
}

const AEGP_LayerSuite13 kLayerSuite13 = {GetCompNumLayers, GetCompLayerByIndex, GetLayerIndex, GetLayerID,
    GetLayerObjectType, GetLayerParentComp, GetLayerInPoint, GetLayerDuration, GetLayerOffset, GetLayerStretch,
    GetLayerSourceItem, ConvertLayerToCompTime, ConvertCompToLayerTime, GetLayerName, GetLayerFromLayerID,
    GetLayerFlags, IsLayerUsedAsTrackMatte, GetLayerTransferMode, GetLayerLabel, GetLayerParent, GetLayerCurrentTime,
    GetLayerToWorldXform, GetLayerMaskedBounds, DuplicateLayer, SetLayerFlag, ReorderLayer, DeleteLayer};

// ---- Light suite ----
A_Err GetLightType(AEGP_LayerH handle, AEGP_LightType* type)
{
    return LayerCall("AEGP_GetLightType", handle, [&](Layer& layer) {
        if (layer.objectType != "light") {
            return Bad();
        }
        *type = layer.lightType;
        return A_Err_NONE;
    });
}

const AEGP_LightSuite2 kLightSuite2 = {GetLightType};

// ---- Comp suite ----
A_Err GetCompFromItem(AEGP_ItemH handle, AEGP_CompH* comp)
{
    return Call("AEGP_GetCompFromItem", "", [&] {
        Item* item = Host().item(handle);
        *comp = item && item->type == "comp" ? reinterpret_cast<AEGP_CompH>(item) : nullptr;
        return *comp ? A_Err_NONE : Bad();
    });
}

A_Err GetItemFromComp(AEGP_CompH comp, AEGP_ItemH* item)
{
    return Call("AEGP_GetItemFromComp", "", [&] {
        *item = reinterpret_cast<AEGP_ItemH>(comp);
        return Host().item(*item) ? A_Err_NONE : Bad();
    });
}

Item* CompItem(AEGP_CompH comp)
{
    Item* item = Host().item(reinterpret_cast<AEGP_ItemH>(comp));
    return item && item->type == "comp" ? item : nullptr;
}

A_Err GetCompFrameDuration(AEGP_CompH comp, A_Time* time)
{
    return Call("AEGP_GetCompFrameDuration", "", [&] {
        const Item* item = CompItem(comp);
        if (!item) {
            return Bad();
        }
        int value = 0;
        unsigned scale = 0;
        if (!FrameDuration(item->comp.frameRate, &value, &scale)) {
            return Bad();
        }
        *time = {static_cast<A_long>(value), static_cast<A_u_long>(scale)};
        return A_Err_NONE;
    });
}

A_Err GetCompFramerate(AEGP_CompH comp, A_FpLong* fps)
{
    return Call("AEGP_GetCompFramerate", "", [&] {
        const Item* item = CompItem(comp);
        if (!item) {
            return Bad();
        }
        *fps = item->comp.frameRate;
        return A_Err_NONE;
    });
}

A_Err GetCompBGColor(AEGP_CompH comp, AEGP_ColorVal* color)
{
    return Call("AEGP_GetCompBGColor", "", [&] {
        const Item* item = CompItem(comp);
        if (!item || !color) {
            return Bad();
        }
        color->alphaF = 1.0;
        color->redF = item->comp.bgColor[0];
        color->greenF = item->comp.bgColor[1];
        color->blueF = item->comp.bgColor[2];
        return A_Err_NONE;
    });
}

A_Err GetNewCollectionFromCompSelection(AEGP_PluginID, AEGP_CompH comp, AEGP_Collection2H* collection)
{
    return Call("AEGP_GetNewCollectionFromCompSelection", "", [&] {
        Item* item = CompItem(comp);
        if (!item || !collection) {
            return Bad();
        }
        std::vector<AEGP_LayerH> selected;
        for (Layer& layer : item->comp.layers) {
            if (layer.selected) {
                selected.push_back(reinterpret_cast<AEGP_LayerH>(&layer));
            }
        }
        *collection = Host().newCollection(selected);
        return A_Err_NONE;
    });
}

// The null goes on top of the composition (the handles of the layers below it move down by one), with the
// name as its source name, a transform group and an empty marker stream; it fails when the composition has
// no room left (see DuplicateLayer).
A_Err CreateNullInComp(const A_UTF16Char* name, AEGP_CompH comp, const A_Time* duration, AEGP_LayerH* layer)
{
    const QString text = name ? QString::fromUtf16(reinterpret_cast<const char16_t*>(name)) : QString();
    return Call("AEGP_CreateNullInComp", "\"" + text.toStdString() + "\"", [&] {
        Item* item = CompItem(comp);
        if (!item || !duration || !layer || duration->scale == 0) {
            return Bad();
        }
        *layer = nullptr;
        std::vector<Layer>& layers = item->comp.layers;
        if (layers.size() == layers.capacity()) {
            return Bad();
        }
        Layer null;
        null.id = NextLayerId();
        null.sourceName = text;
        null.flags = QStringList{"video", "null"};
        null.duration = FakeHost::Seconds(*duration);
        null.streams.matchName = "ADBE AV Layer";
        null.streams.grouping = "named";
        null.streams.type = 0;
        StreamNode marker;
        marker.matchName = "ADBE Marker";
        marker.name = "Marker";
        marker.type = 8;
        StreamNode transform;
        transform.matchName = "ADBE Transform Group";
        transform.name = "Transform";
        transform.grouping = "named";
        transform.type = 0;
        const std::pair<const char*, std::vector<double>> leaves[] = {{"ADBE Anchor Point", {0, 0}},
            {"ADBE Position", {item->width / 2.0, item->height / 2.0}}, {"ADBE Scale", {100, 100}},
            {"ADBE Rotate Z", {0}}, {"ADBE Opacity", {100}}};
        for (const auto& leaf : leaves) {
            StreamNode node;
            node.matchName = leaf.first;
            node.name = leaf.first;
            node.type = leaf.second.size() == 2 ? 3 : 5;
            node.value = leaf.second;
            transform.children.push_back(node);
        }
        null.streams.children = {marker, transform};
        layers.insert(layers.begin(), null);
        for (size_t i = 0; i < layers.size(); ++i) {
            layers[i].index = static_cast<int>(i) + 1;
        }
        *layer = reinterpret_cast<AEGP_LayerH>(&layers.front());
        return A_Err_NONE;
    });
}

const AEGP_CompSuite18 kCompSuite18 = {GetCompFromItem, GetItemFromComp, GetCompFrameDuration, GetCompFramerate,
    GetCompBGColor, GetNewCollectionFromCompSelection, CreateNullInComp};

// ---- Collection suite: collections of layers ----
A_Err DisposeCollection(AEGP_Collection2H collection)
{
    return Call("AEGP_DisposeCollection", "",
        [&] { return Host().mCollections.erase(collection) == 1 ? A_Err_NONE : Bad(); });
}

A_Err GetCollectionNumItems(AEGP_Collection2H collection, A_u_long* count)
{
    return Call("AEGP_GetCollectionNumItems", "", [&] {
        const auto it = Host().mCollections.find(collection);
        if (it == Host().mCollections.end()) {
            return Bad();
        }
        *count = static_cast<A_u_long>(it->second.size());
        return A_Err_NONE;
    });
}

A_Err GetCollectionItemByIndex(AEGP_Collection2H collection, A_u_long index, AEGP_CollectionItemV2* item)
{
    return Call("AEGP_GetCollectionItemByIndex", std::to_string(index), [&] {
        const auto it = Host().mCollections.find(collection);
        if (it == Host().mCollections.end() || index >= it->second.size()) {
            return Bad();
        }
        item->type = AEGP_CollectionItemType_LAYER;
        item->u.layer.layerH = it->second[index];
        item->stream_refH = nullptr;
        return A_Err_NONE;
    });
}

const AEGP_CollectionSuite2 kCollectionSuite2 = {DisposeCollection, GetCollectionNumItems, GetCollectionItemByIndex};

// ---- Proj suite ----
AEGP_ProjectH ProjectHandle()
{
    return reinterpret_cast<AEGP_ProjectH>(&Host().project());
}

A_Err GetProjectByIndex(A_long index, AEGP_ProjectH* project)
{
    return Call("AEGP_GetProjectByIndex", std::to_string(index), [&] {
        *project = index == 0 ? ProjectHandle() : nullptr;
        return index == 0 ? A_Err_NONE : Bad();
    });
}

A_Err GetProjectPath(AEGP_ProjectH project, AEGP_MemHandle* pathPH)
{
    return Call("AEGP_GetProjectPath", "", [&] {
        *pathPH = nullptr;
        if (project != ProjectHandle()) {
            return Bad();
        }
        const std::u16string path = Host().project().path.toStdU16String();
        *pathPH = Host().newMemHandle("project path", path.c_str(), (path.size() + 1) * sizeof(char16_t));
        return A_Err_NONE;
    });
}

A_Err SaveProjectToPath(AEGP_ProjectH project, const A_UTF16Char* path)
{
    const QString file = path ? QString::fromUtf16(reinterpret_cast<const char16_t*>(path)) : QString();
    return Call("AEGP_SaveProjectToPath", "\"" + file.toStdString() + "\"", [&] {
        if (project != ProjectHandle() || file.isEmpty()) {
            return Bad();
        }
        return Host().saveProject(file) ? A_Err_NONE : static_cast<A_Err>(A_Err_GENERIC);
    });
}

// The model stays; the project's path becomes the opened file's.
A_Err OpenProjectFromPath(const A_UTF16Char* path, AEGP_ProjectH* project)
{
    const QString file = path ? QString::fromUtf16(reinterpret_cast<const char16_t*>(path)) : QString();
    return Call("AEGP_OpenProjectFromPath", "\"" + file.toStdString() + "\"", [&] {
        if (file.isEmpty() || !QFileInfo::exists(file)) {
            return Bad();
        }
        Host().project().path = file;
        if (project) {
            *project = ProjectHandle();
        }
        return A_Err_NONE;
    });
}

const AEGP_ProjSuite9 kProjSuite9 = {GetProjectByIndex, GetProjectPath, SaveProjectToPath, OpenProjectFromPath};

template <typename Work> A_Err ItemCall(const char* function, AEGP_ItemH handle, Work&& work)
{
    Item* item = Host().item(handle);
    return Call(function, item ? std::to_string(item->id) : "null", [&] { return item ? work(*item) : Bad(); });
}

// ---- Footage suite: the main footage of a footage item is the item itself ----
A_Err GetMainFootageFromItem(AEGP_ItemH handle, AEGP_FootageH* footage)
{
    return Call("AEGP_GetMainFootageFromItem", "", [&] {
        *footage = nullptr;
        Item* item = Host().item(handle);
        if (!item || (item->type != "footage" && item->type != "solid")) {
            return Bad();
        }
        *footage = reinterpret_cast<AEGP_FootageH>(item);
        return A_Err_NONE;
    });
}

A_Err GetFootageNumFiles(AEGP_FootageH footage, A_long* files, A_long* perFrame)
{
    return Call("AEGP_GetFootageNumFiles", "", [&] {
        const Item* item = Host().item(reinterpret_cast<AEGP_ItemH>(footage));
        if (!item) {
            return Bad();
        }
        if (files) {
            *files = item->files.isEmpty() ? (item->file.isEmpty() ? 0 : 1) : item->files.size();
        }
        if (perFrame) {
            *perFrame = 1;
        }
        return A_Err_NONE;
    });
}

A_Err GetFootagePath(AEGP_FootageH footage, A_long frame, A_long fileIndex, AEGP_MemHandle* pathPH)
{
    return Call("AEGP_GetFootagePath", std::to_string(frame) + ", " + std::to_string(fileIndex), [&] {
        *pathPH = nullptr;
        const Item* item = Host().item(reinterpret_cast<AEGP_ItemH>(footage));
        const int count = item ? (item->files.isEmpty() ? (item->file.isEmpty() ? 0 : 1) : item->files.size()) : 0;
        if (!item || fileIndex != AEGP_FOOTAGE_MAIN_FILE_INDEX || frame < 0 || frame >= count) {
            return Bad();
        }
        const std::u16string path = (item->files.isEmpty() ? item->file : item->files[frame]).toStdU16String();
        *pathPH = Host().newMemHandle("footage path", path.c_str(), (path.size() + 1) * sizeof(char16_t));
        return A_Err_NONE;
    });
}

A_Err GetFootageSignature(AEGP_FootageH footage, AEGP_FootageSignature* signature)
{
    return Call("AEGP_GetFootageSignature", "", [&] {
        const Item* item = Host().item(reinterpret_cast<AEGP_ItemH>(footage));
        if (!item) {
            return Bad();
        }
        *signature = item->signature;
        return A_Err_NONE;
    });
}

A_Err GetFootageInterpretation(AEGP_ItemH handle, A_Boolean proxy, AEGP_FootageInterp* interp)
{
    return ItemCall("AEGP_GetFootageInterpretation", handle, [&](Item& item) {
        if (item.type != "footage" || proxy) {
            return Bad();
        }
        interp->native_fpsF = item.fps;
        interp->conform_fpsF = item.conformFps;
        return A_Err_NONE;
    });
}

A_Err GetSolidFootageColor(AEGP_ItemH handle, A_Boolean, AEGP_ColorVal* color)
{
    return ItemCall("AEGP_GetSolidFootageColor", handle, [&](Item& item) {
        if (item.type != "solid") {
            return Bad();
        }
        color->alphaF = 1.0;
        color->redF = item.color[0];
        color->greenF = item.color[1];
        color->blueF = item.color[2];
        return A_Err_NONE;
    });
}

const AEGP_FootageSuite11 kFootageSuite11 = {GetMainFootageFromItem, GetFootageNumFiles, GetFootagePath,
    GetFootageSignature, GetFootageInterpretation, GetSolidFootageColor};

// ---- Item suite ----
A_Err GetFirstProjItem(AEGP_ProjectH, AEGP_ItemH* item)
{
    return Call("AEGP_GetFirstProjItem", "", [&] {
        auto& items = Host().project().items;
        *item = items.empty() ? nullptr : reinterpret_cast<AEGP_ItemH>(&items.front());
        return A_Err_NONE;
    });
}

A_Err GetNextProjItem(AEGP_ProjectH, AEGP_ItemH current, AEGP_ItemH* next)
{
    return Call("AEGP_GetNextProjItem", "", [&] {
        *next = nullptr;
        auto& items = Host().project().items;
        Item* item = Host().item(current);
        if (!item) {
            return Bad();
        }
        const size_t position = static_cast<size_t>(item - items.data()) + 1;
        if (position < items.size()) {
            *next = reinterpret_cast<AEGP_ItemH>(&items[position]);
        }
        return A_Err_NONE;
    });
}

A_Err GetItemType(AEGP_ItemH handle, AEGP_ItemType* type)
{
    return ItemCall("AEGP_GetItemType", handle, [&](Item& item) {
        *type = item.type == "comp" ? AEGP_ItemType_COMP
            : item.type == "folder" ? AEGP_ItemType_FOLDER
                                    : AEGP_ItemType_FOOTAGE; // a solid is footage with the 'Soli' signature
        return A_Err_NONE;
    });
}

A_Err GetItemID(AEGP_ItemH handle, A_long* id)
{
    return ItemCall("AEGP_GetItemID", handle, [&](Item& item) {
        *id = item.id;
        return A_Err_NONE;
    });
}

A_Err GetItemDuration(AEGP_ItemH handle, A_Time* time)
{
    return ItemCall("AEGP_GetItemDuration", handle, [&](Item& item) {
        *time = item.type == "comp" ? FakeHost::ToTime(item.comp.duration, item.comp.timeScale) : FakeHost::ToTime(0.0);
        return A_Err_NONE;
    });
}

A_Err GetItemDimensions(AEGP_ItemH handle, A_long* width, A_long* height)
{
    return ItemCall("AEGP_GetItemDimensions", handle, [&](Item& item) {
        *width = item.width;
        *height = item.height;
        return A_Err_NONE;
    });
}

A_Err GetItemName(AEGP_PluginID, AEGP_ItemH handle, AEGP_MemHandle* namePH)
{
    return Call("AEGP_GetItemName", "", [&] {
        const Item* item = Host().item(handle);
        if (!item || !namePH) {
            return Bad();
        }
        const std::u16string name = item->name.toStdU16String();
        *namePH = Host().newMemHandle("item name", name.c_str(), (name.size() + 1) * sizeof(char16_t));
        return A_Err_NONE;
    });
}

A_Err GetItemFlags(AEGP_ItemH handle, AEGP_ItemFlags* flags)
{
    return ItemCall("AEGP_GetItemFlags", handle, [&](Item& item) {
        *flags = (item.itemFlags.contains("video") ? AEGP_ItemFlag_HAS_VIDEO : 0)
            | (item.itemFlags.contains("audio") ? AEGP_ItemFlag_HAS_AUDIO : 0)
            | (item.itemFlags.contains("still") ? AEGP_ItemFlag_STILL : 0);
        return A_Err_NONE;
    });
}

A_Err GetActiveItem(AEGP_ItemH* item)
{
    return Call("AEGP_GetActiveItem", "", [&] {
        *item = Host().project().activeItem ? Host().itemHandle(Host().project().activeItem) : nullptr;
        return A_Err_NONE;
    });
}

// A composition's "current_time"; 0 for other items.
A_Err GetItemCurrentTime(AEGP_ItemH handle, A_Time* time)
{
    return ItemCall("AEGP_GetItemCurrentTime", handle, [&](Item& item) {
        *time = item.type == "comp" ? FakeHost::ToTime(item.comp.currentTime, item.comp.timeScale) : FakeHost::ToTime(0.0);
        return A_Err_NONE;
    });
}

A_Err SelectItem(AEGP_ItemH handle, A_Boolean select, A_Boolean deselectOthers)
{
    Item* item = Host().item(handle);
    const std::string arguments = (item ? std::to_string(item->id) : std::string("null")) + ", "
        + std::to_string(select ? 1 : 0) + ", " + std::to_string(deselectOthers ? 1 : 0);
    return Call("AEGP_SelectItem", arguments, [&] {
        if (!item) {
            return Bad();
        }
        if (deselectOthers) {
            for (Item& other : Host().project().items) {
                other.selected = false;
            }
        }
        item->selected = select != 0;
        return A_Err_NONE;
    });
}

const AEGP_ItemSuite13 kItemSuite13 = {GetFirstProjItem, GetNextProjItem, GetItemType, GetItemID, GetItemDuration,
    GetItemDimensions, GetItemName, GetItemFlags, GetActiveItem, GetItemCurrentTime, SelectItem};

// ---- Effect suite ----
StreamNode* EffectParade(Layer& layer)
{
    for (StreamNode& child : layer.streams.children) {
        if (child.matchName == "ADBE Effect Parade") {
            return &child;
        }
    }
    return nullptr;
}

A_Err GetLayerNumEffects(AEGP_LayerH handle, A_long* count)
{
    return LayerCall("AEGP_GetLayerNumEffects", handle, [&](Layer& layer) {
        const StreamNode* parade = EffectParade(layer);
        *count = parade ? static_cast<A_long>(parade->children.size()) : 0;
        return A_Err_NONE;
    });
}

A_Err GetLayerEffectByIndex(AEGP_PluginID, AEGP_LayerH handle, AEGP_EffectIndex index, AEGP_EffectRefH* effect)
{
    *effect = nullptr;
    return LayerCall("AEGP_GetLayerEffectByIndex", handle, [&](Layer& layer) {
        StreamNode* parade = EffectParade(layer);
        if (!parade || index < 0 || index >= static_cast<AEGP_EffectIndex>(parade->children.size())) {
            return Bad();
        }
        *effect = Host().newEffectRef(&layer, &parade->children[static_cast<size_t>(index)]);
        return A_Err_NONE;
    });
}

A_Err DisposeEffect(AEGP_EffectRefH effect)
{
    return Call("AEGP_DisposeEffect", "", [&] { return Host().disposeEffectRef(effect) ? A_Err_NONE : Bad(); });
}

// Installed keys number the distinct effect match names of the project in the order they are first asked for.
std::vector<std::string>& InstalledEffects()
{
    static std::vector<std::string> names;
    return names;
}

A_Err GetInstalledKeyFromLayerEffect(AEGP_EffectRefH effect, AEGP_InstalledEffectKey* key)
{
    return Call("AEGP_GetInstalledKeyFromLayerEffect", "", [&] {
        const StreamRef* ref = Host().effectRef(effect);
        if (!ref || !key) {
            return Bad();
        }
        auto& names = InstalledEffects();
        const std::string name = ref->node->matchName.toStdString();
        auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end()) {
            it = names.insert(names.end(), name);
        }
        *key = static_cast<AEGP_InstalledEffectKey>(it - names.begin()) + 1;
        return A_Err_NONE;
    });
}

A_Err GetEffectMatchName(AEGP_InstalledEffectKey key, A_char* name)
{
    return Call("AEGP_GetEffectMatchName", std::to_string(key), [&] {
        const auto& names = InstalledEffects();
        if (!name || key < 1 || key > static_cast<AEGP_InstalledEffectKey>(names.size())) {
            return Bad();
        }
        std::strncpy(name, names[static_cast<size_t>(key - 1)].c_str(), AEGP_MAX_EFFECT_MATCH_NAME_SIZE - 1);
        name[AEGP_MAX_EFFECT_MATCH_NAME_SIZE - 1] = 0;
        return A_Err_NONE;
    });
}

A_Err GetEffectFlags(AEGP_EffectRefH effect, AEGP_EffectFlags* flags)
{
    return Call("AEGP_GetEffectFlags", "", [&] {
        const StreamRef* ref = Host().effectRef(effect);
        if (!ref || !flags) {
            return Bad();
        }
        *flags = ref->node->effectFlags;
        return A_Err_NONE;
    });
}

// The display name of an installed effect: the name of the first applied effect of that match name in the
// project, else the match name.
QString InstalledEffectName(const std::string& matchName)
{
    for (Item& item : Host().project().items) {
        for (Layer& layer : item.comp.layers) {
            const StreamNode* parade = EffectParade(layer);
            for (const StreamNode& effect : parade ? parade->children : std::vector<StreamNode>()) {
                if (effect.matchName.toStdString() == matchName && !effect.name.isEmpty()) {
                    return effect.name;
                }
            }
        }
    }
    return QString::fromStdString(matchName);
}

A_Err GetEffectName(AEGP_InstalledEffectKey key, A_char* name)
{
    return Call("AEGP_GetEffectName", std::to_string(key), [&] {
        const auto& names = InstalledEffects();
        if (!name || key < 1 || key > static_cast<AEGP_InstalledEffectKey>(names.size())) {
            return Bad();
        }
        const QByteArray text = InstalledEffectName(names[static_cast<size_t>(key - 1)]).toUtf8();
        std::strncpy(name, text.constData(), AEGP_MAX_EFFECT_NAME_SIZE - 1);
        name[AEGP_MAX_EFFECT_NAME_SIZE - 1] = 0;
        return A_Err_NONE;
    });
}

A_Err GetNumInstalledEffects(A_long* count)
{
    return Call("AEGP_GetNumInstalledEffects", "", [&] {
        if (!count) {
            return Bad();
        }
        *count = static_cast<A_long>(InstalledEffects().size());
        return A_Err_NONE;
    });
}

A_Err GetNextInstalledEffect(AEGP_InstalledEffectKey key, AEGP_InstalledEffectKey* next)
{
    return Call("AEGP_GetNextInstalledEffect", std::to_string(key), [&] {
        if (!next) {
            return Bad();
        }
        const auto size = static_cast<AEGP_InstalledEffectKey>(InstalledEffects().size());
        *next = key >= 0 && key < size ? key + 1 : AEGP_InstalledEffectKey_NONE;
        return A_Err_NONE;
    });
}

const AEGP_EffectSuite4 kEffectSuite4 = {GetLayerNumEffects, GetLayerEffectByIndex, DisposeEffect,
    GetInstalledKeyFromLayerEffect, GetEffectMatchName, GetEffectFlags, GetEffectName, GetNumInstalledEffects,
    GetNextInstalledEffect};

// ---- Layer Mask suite ----
StreamNode* MaskParade(Layer& layer)
{
    for (StreamNode& child : layer.streams.children) {
        if (child.matchName == "ADBE Mask Parade") {
            return &child;
        }
    }
    return nullptr;
}

A_Err GetLayerNumMasks(AEGP_LayerH handle, A_long* count)
{
    return LayerCall("AEGP_GetLayerNumMasks", handle, [&](Layer& layer) {
        const StreamNode* parade = MaskParade(layer);
        *count = parade ? static_cast<A_long>(parade->children.size()) : 0;
        return A_Err_NONE;
    });
}

A_Err GetLayerMaskByIndex(AEGP_LayerH handle, A_long index, AEGP_MaskRefH* mask)
{
    *mask = nullptr;
    return LayerCall("AEGP_GetLayerMaskByIndex", handle, [&](Layer& layer) {
        StreamNode* parade = MaskParade(layer);
        if (!parade || index < 0 || index >= static_cast<A_long>(parade->children.size())) {
            return Bad();
        }
        *mask = reinterpret_cast<AEGP_MaskRefH>(
            Host().newEffectRef(&layer, &parade->children[static_cast<size_t>(index)]));
        return A_Err_NONE;
    });
}

A_Err DisposeMask(AEGP_MaskRefH mask)
{
    return Call("AEGP_DisposeMask", "",
        [&] { return Host().disposeEffectRef(reinterpret_cast<AEGP_EffectRefH>(mask)) ? A_Err_NONE : Bad(); });
}

template <typename Work> A_Err MaskCall(const char* function, AEGP_MaskRefH mask, Work&& work)
{
    return Call(function, "", [&] {
        StreamRef* ref = Host().effectRef(reinterpret_cast<AEGP_EffectRefH>(mask));
        return ref ? work(*ref->node) : Bad();
    });
}

A_Err GetMaskMode(AEGP_MaskRefH mask, AEGP_MaskMode* mode)
{
    return MaskCall("AEGP_GetMaskMode", mask, [&](StreamNode& node) {
        *mode = node.maskMode;
        return A_Err_NONE;
    });
}

A_Err GetMaskInvert(AEGP_MaskRefH mask, A_Boolean* inverted)
{
    return MaskCall("AEGP_GetMaskInvert", mask, [&](StreamNode& node) {
        *inverted = node.maskInverted;
        return A_Err_NONE;
    });
}

A_Err GetMaskID(AEGP_MaskRefH mask, AEGP_MaskIDVal* id)
{
    return MaskCall("AEGP_GetMaskID", mask, [&](StreamNode& node) {
        *id = node.maskId;
        return A_Err_NONE;
    });
}

A_Err DeleteMaskFromLayer(AEGP_MaskRefH mask)
{
    return Call("AEGP_DeleteMaskFromLayer", "", [&] {
        StreamRef* ref = Host().effectRef(reinterpret_cast<AEGP_EffectRefH>(mask));
        StreamNode* parade = ref ? MaskParade(*ref->layer) : nullptr;
        if (!parade) {
            return Bad();
        }
        const StreamNode* node = ref->node;
        Host().disposeEffectRef(reinterpret_cast<AEGP_EffectRefH>(mask));
        for (auto it = parade->children.begin(); it != parade->children.end(); ++it) {
            if (&*it == node) {
                parade->children.erase(it);
                return A_Err_NONE;
            }
        }
        return Bad();
    });
}

const AEGP_LayerMaskSuite7 kLayerMaskSuite7
    = {GetLayerNumMasks, GetLayerMaskByIndex, DisposeMask, GetMaskMode, GetMaskInvert, GetMaskID, DeleteMaskFromLayer};

// ---- Mask Outline suite ----
const Outline* OutlineOf(AEGP_MaskOutlineValH outline)
{
    return reinterpret_cast<const Outline*>(outline);
}

A_Err IsMaskOutlineOpen(AEGP_MaskOutlineValH outline, A_Boolean* open)
{
    return Call("AEGP_IsMaskOutlineOpen", "", [&] {
        if (!outline) {
            return Bad();
        }
        *open = !OutlineOf(outline)->closed;
        return A_Err_NONE;
    });
}

A_Err GetMaskOutlineNumSegments(AEGP_MaskOutlineValH outline, A_long* segments)
{
    return Call("AEGP_GetMaskOutlineNumSegments", "", [&] {
        if (!outline) {
            return Bad();
        }
        const Outline* o = OutlineOf(outline);
        const A_long n = static_cast<A_long>(o->vertices.size());
        *segments = o->closed ? n : std::max<A_long>(n - 1, 0);
        return A_Err_NONE;
    });
}

A_Err GetMaskOutlineVertexInfo(AEGP_MaskOutlineValH outline, AEGP_VertexIndex index, AEGP_MaskVertex* vertex)
{
    return Call("AEGP_GetMaskOutlineVertexInfo", std::to_string(index), [&] {
        const Outline* o = OutlineOf(outline);
        if (!o || index < 0 || index >= static_cast<AEGP_VertexIndex>(o->vertices.size())) {
            return Bad();
        }
        const std::array<double, 6>& v = o->vertices[static_cast<size_t>(index)];
        *vertex = {v[0], v[1], v[2], v[3], v[4], v[5]};
        return A_Err_NONE;
    });
}

const AEGP_MaskOutlineSuite5 kMaskOutlineSuite5
    = {IsMaskOutlineOpen, GetMaskOutlineNumSegments, GetMaskOutlineVertexInfo};

// ---- Marker suite ----
A_Err GetMarkerString(AEGP_PluginID, AEGP_MarkerValP marker, AEGP_MarkerStringType, AEGP_MemHandle* text)
{
    return Call("AEGP_GetMarkerString", "", [&] {
        *text = nullptr;
        if (!marker) {
            return Bad();
        }
        const std::u16string comment = reinterpret_cast<const MarkerData*>(marker)->comment.toStdU16String();
        *text = Host().newMemHandle("marker string", comment.c_str(), (comment.size() + 1) * sizeof(char16_t));
        return A_Err_NONE;
    });
}

A_Err GetMarkerDuration(AEGP_MarkerValP marker, A_Time* duration)
{
    return Call("AEGP_GetMarkerDuration", "", [&] {
        if (!marker) {
            return Bad();
        }
        *duration = FakeHost::ToTime(reinterpret_cast<const MarkerData*>(marker)->duration);
        return A_Err_NONE;
    });
}

A_Err NewMarker(AEGP_MarkerValP* marker)
{
    return Call("AEGP_NewMarker", "", [&] {
        if (!marker) {
            return Bad();
        }
        *marker = Host().newMarker();
        return A_Err_NONE;
    });
}

A_Err DisposeMarker(AEGP_MarkerValP marker)
{
    return Call("AEGP_DisposeMarker", "", [&] { return Host().disposeMarker(marker) ? A_Err_NONE : Bad(); });
}

A_Err SetMarkerString(AEGP_MarkerValP marker, AEGP_MarkerStringType type, const A_u_short* text, A_long length)
{
    return Call("AEGP_SetMarkerString", std::to_string(type) + ", " + std::to_string(length), [&] {
        if (!marker || length < 0 || (length > 0 && !text) || type != AEGP_MarkerString_COMMENT) {
            return Bad();
        }
        reinterpret_cast<MarkerData*>(marker)->comment
            = QString::fromUtf16(reinterpret_cast<const char16_t*>(text), static_cast<int>(length));
        return A_Err_NONE;
    });
}

const AEGP_MarkerSuite2 kMarkerSuite2 = {
    GetMarkerString, GetMarkerDuration, NewMarker, DisposeMarker, SetMarkerString};

// ---- Text Document suite ----
A_Err GetNewText(AEGP_PluginID, AEGP_TextDocumentH document, AEGP_MemHandle* unicodePH)
{
    return Call("AEGP_GetNewText", "", [&] {
        *unicodePH = nullptr;
        if (!document) {
            return Bad();
        }
        const std::u16string text = reinterpret_cast<const QString*>(document)->toStdU16String();
        *unicodePH = Host().newMemHandle("text", text.c_str(), (text.size() + 1) * sizeof(char16_t));
        return A_Err_NONE;
    });
}

const AEGP_TextDocumentSuite1 kTextDocumentSuite1 = {GetNewText};

// ---- Text Layer suite and PF Path Data suite ----
// A record of the outlines in force at a layer time; a path is a pointer to the model's outline.
struct TextOutlines {
    std::vector<const Outline*> paths;
    std::vector<Outline> owned; // outlines made for a layer whose fixture gives none
};

// The closed outlines of a path, each vertex with its tangents as offsets (cubic segments; lines have none).
std::vector<Outline> Outlines(const QPainterPath& path)
{
    std::vector<Outline> out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            out.emplace_back();
            out.back().vertices.push_back({e.x, e.y, 0, 0, 0, 0});
        } else if (e.isLineTo() && !out.empty()) {
            out.back().vertices.push_back({e.x, e.y, 0, 0, 0, 0});
        } else if (e.isCurveTo() && !out.empty() && i + 2 < path.elementCount()) {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            auto& previous = out.back().vertices.back();
            previous[4] = e.x - previous[0];
            previous[5] = e.y - previous[1];
            out.back().vertices.push_back({end.x, end.y, c2.x - end.x, c2.y - end.y, 0, 0});
            i += 2;
        }
    }
    // A closing vertex on the first one gives its in-tangent to the first.
    for (Outline& outline : out) {
        auto& v = outline.vertices;
        if (v.size() > 1 && std::abs(v.back()[0] - v.front()[0]) < 1e-9 && std::abs(v.back()[1] - v.front()[1]) < 1e-9) {
            v.front()[2] = v.back()[2];
            v.front()[3] = v.back()[3];
            v.pop_back();
        }
    }
    return out;
}

A_Err GetNewTextOutlines(AEGP_LayerH handle, const A_Time* time, AEGP_TextOutlinesH* outlines)
{
    return LayerCall("AEGP_GetNewTextOutlines", handle, [&](Layer& layer) {
        auto* record = new TextOutlines();
        const double seconds = FakeHost::Seconds(*time);
        const TextOutlineFrame* shown = nullptr;
        for (const TextOutlineFrame& frame : layer.textOutlines) {
            if (frame.time <= seconds + 1e-9) {
                shown = &frame;
            }
        }
        if (shown) {
            for (const Outline& path : shown->paths) {
                record->paths.push_back(&path);
            }
        } else if (layer.textOutlines.empty() && layer.objectType == "text") {
            // The layer's characters, placed in the composition.
            const double layerTime = seconds;
            record->owned = Outlines(LayerPlacement(layer, layerTime).map(TextPath(layer, layerTime)));
            for (const Outline& path : record->owned) {
                record->paths.push_back(&path);
            }
        }
        ++Host().mLiveTextOutlines;
        *outlines = reinterpret_cast<AEGP_TextOutlinesH>(record);
        return A_Err_NONE;
    });
}

A_Err DisposeTextOutlines(AEGP_TextOutlinesH outlines)
{
    return Call("AEGP_DisposeTextOutlines", "", [&] {
        if (!outlines) {
            return Bad();
        }
        delete reinterpret_cast<TextOutlines*>(outlines);
        --Host().mLiveTextOutlines;
        return A_Err_NONE;
    });
}

A_Err GetNumTextOutlines(AEGP_TextOutlinesH outlines, A_long* count)
{
    return Call("AEGP_GetNumTextOutlines", "", [&] {
        if (!outlines) {
            return Bad();
        }
        *count = static_cast<A_long>(reinterpret_cast<TextOutlines*>(outlines)->paths.size());
        return A_Err_NONE;
    });
}

A_Err GetIndexedTextOutline(AEGP_TextOutlinesH outlines, A_long index, PF_PathOutlinePtr* path)
{
    return Call("AEGP_GetIndexedTextOutline", std::to_string(index), [&] {
        const auto* record = reinterpret_cast<TextOutlines*>(outlines);
        if (!record || index < 0 || index >= static_cast<A_long>(record->paths.size())) {
            return Bad();
        }
        *path = reinterpret_cast<PF_PathOutlinePtr>(const_cast<Outline*>(record->paths[static_cast<size_t>(index)]));
        return A_Err_NONE;
    });
}

const AEGP_TextLayerSuite1 kTextLayerSuite1
    = {GetNewTextOutlines, DisposeTextOutlines, GetNumTextOutlines, GetIndexedTextOutline};

A_Err PathIsOpen(void*, PF_PathOutlinePtr path, A_Boolean* open)
{
    return Call("PF_PathIsOpen", "", [&] {
        if (!path) {
            return Bad();
        }
        *open = !reinterpret_cast<const Outline*>(path)->closed;
        return A_Err_NONE;
    });
}

// One segment per vertex.
A_Err PathNumSegments(void*, PF_PathOutlinePtr path, A_long* count)
{
    return Call("PF_PathNumSegments", "", [&] {
        if (!path) {
            return Bad();
        }
        *count = static_cast<A_long>(reinterpret_cast<const Outline*>(path)->vertices.size());
        return A_Err_NONE;
    });
}

// The fixture's tangents are offsets from the vertex; the suite gives them as points.
A_Err PathVertexInfo(void*, PF_PathOutlinePtr path, A_long which, PF_PathVertex* vertex)
{
    return Call("PF_PathVertexInfo", std::to_string(which), [&] {
        const auto* outline = reinterpret_cast<const Outline*>(path);
        if (!outline || which < 0 || which >= static_cast<A_long>(outline->vertices.size())) {
            return Bad();
        }
        const std::array<double, 6>& v = outline->vertices[static_cast<size_t>(which)];
        *vertex = {v[0], v[1], v[0] + v[2], v[1] + v[3], v[0] + v[4], v[1] + v[5]};
        return A_Err_NONE;
    });
}

const PF_PathDataSuite1 kPathDataSuite1 = {PathIsOpen, PathNumSegments, PathVertexInfo};

// ---- PF Handle suite ----
void* HostLockHandle(PF_Handle handle)
{
    void* data = nullptr;
    Call("host_lock_handle", "", [&] {
        if (!handle) {
            return Bad();
        }
        data = *handle;
        ++Host().mLockedHandles;
        return A_Err_NONE;
    });
    return data;
}

void HostUnlockHandle(PF_Handle handle)
{
    Call("host_unlock_handle", "", [&] {
        if (!handle || Host().mLockedHandles == 0) {
            return Bad();
        }
        --Host().mLockedHandles;
        return A_Err_NONE;
    });
}

A_HandleSize HostGetHandleSize(PF_Handle handle)
{
    size_t size = 0;
    Call("host_get_handle_size", "", [&] { return Host().arbHandleSize(handle, &size) ? A_Err_NONE : Bad(); });
    return static_cast<A_HandleSize>(size);
}

const PF_HandleSuite2 kHandleSuite2 = {HostLockHandle, HostUnlockHandle, HostGetHandleSize};

// ---- Render Options suite ----
template <typename Work> A_Err OptionsCall(const std::string& function, AEGP_RenderOptionsH handle,
    const std::string& arguments, Work&& work)
{
    FakeHost::RenderOptions* options = Host().renderOptions(handle);
    return Call(function, arguments, [&] { return options ? work(*options) : Bad(); });
}

A_Err NewRenderOptionsFromItem(AEGP_PluginID, AEGP_ItemH handle, AEGP_RenderOptionsH* options)
{
    return ItemCall("AEGP_NewFromItem", handle, [&](Item& item) {
        if (!options || item.type == "folder") {
            return Bad();
        }
        *options = Host().newRenderOptions(&item);
        return A_Err_NONE;
    });
}

A_Err SetRenderTime(AEGP_RenderOptionsH handle, A_Time time)
{
    std::ostringstream args;
    args << time.value << "/" << time.scale;
    return OptionsCall("AEGP_SetTime", handle, args.str(), [&](FakeHost::RenderOptions& options) {
        options.time = time;
        return A_Err_NONE;
    });
}

A_Err SetRenderWorldType(AEGP_RenderOptionsH handle, AEGP_WorldType type)
{
    return OptionsCall("AEGP_SetWorldType", handle, std::to_string(type), [&](FakeHost::RenderOptions& options) {
        options.worldType = type;
        return A_Err_NONE;
    });
}

A_Err SetRenderDownsampleFactor(AEGP_RenderOptionsH handle, A_short x, A_short y)
{
    return OptionsCall("AEGP_SetDownsampleFactor", handle, std::to_string(x) + ", " + std::to_string(y),
        [&](FakeHost::RenderOptions& options) {
            options.downsampleX = x;
            options.downsampleY = y;
            return A_Err_NONE;
        });
}

A_Err SetRenderGuideLayers(AEGP_RenderOptionsH handle, A_Boolean render)
{
    return OptionsCall("AEGP_SetRenderGuideLayers", handle, render ? "true" : "false",
        [&](FakeHost::RenderOptions& options) {
            options.guideLayers = render != 0;
            return A_Err_NONE;
        });
}

A_Err DisposeRenderOptions(AEGP_RenderOptionsH handle)
{
    return Call("AEGP_Dispose", "", [&] { return Host().disposeRenderOptions(handle) ? A_Err_NONE : Bad(); });
}

const AEGP_RenderOptionsSuite3 kRenderOptionsSuite3 = {NewRenderOptionsFromItem, SetRenderTime, SetRenderWorldType,
    SetRenderDownsampleFactor, SetRenderGuideLayers, DisposeRenderOptions};

// ---- Render suite ----
A_Err RenderAndCheckoutFrame(
    AEGP_RenderOptionsH handle, AEGP_RenderSuiteCheckForCancel, AEGP_CancelRefcon, AEGP_FrameReceiptH* receipt)
{
    return OptionsCall("AEGP_RenderAndCheckoutFrame", handle, "", [&](FakeHost::RenderOptions& options) {
        if (!receipt || options.worldType != AEGP_WorldType_8) {
            return Bad();
        }
        *receipt = Host().checkoutFrame(options);
        return *receipt ? A_Err_NONE : static_cast<A_Err>(A_Err_GENERIC);
    });
}

A_Err CheckinFrame(AEGP_FrameReceiptH receipt)
{
    return Call("AEGP_CheckinFrame", "", [&] { return Host().checkinFrame(receipt) ? A_Err_NONE : Bad(); });
}

A_Err GetReceiptWorld(AEGP_FrameReceiptH receipt, AEGP_WorldH* world)
{
    return Call("AEGP_GetReceiptWorld", "", [&] {
        if (!Host().frame(receipt) || !world) {
            return Bad();
        }
        *world = reinterpret_cast<AEGP_WorldH>(Host().frame(receipt));
        return A_Err_NONE;
    });
}

const AEGP_RenderSuite3 kRenderSuite3 = {RenderAndCheckoutFrame, CheckinFrame, GetReceiptWorld};

// ---- World suite ----
A_Err GetWorldSize(AEGP_WorldH world, A_long* width, A_long* height)
{
    return Call("AEGP_GetSize", "", [&] {
        const FakeHost::Frame* frame = Host().frameOfWorld(world);
        if (!frame) {
            return Bad();
        }
        *width = frame->width;
        *height = frame->height;
        return A_Err_NONE;
    });
}

A_Err GetWorldRowBytes(AEGP_WorldH world, A_u_long* rowBytes)
{
    return Call("AEGP_GetRowBytes", "", [&] {
        const FakeHost::Frame* frame = Host().frameOfWorld(world);
        if (!frame) {
            return Bad();
        }
        *rowBytes = frame->rowBytes;
        return A_Err_NONE;
    });
}

A_Err GetWorldBaseAddr8(AEGP_WorldH world, PF_Pixel8** base)
{
    return Call("AEGP_GetBaseAddr8", "", [&] {
        FakeHost::Frame* frame = Host().frameOfWorld(world);
        if (!frame) {
            return Bad();
        }
        *base = frame->pixels.empty() ? nullptr : reinterpret_cast<PF_Pixel8*>(frame->pixels.data());
        return A_Err_NONE;
    });
}

const AEGP_WorldSuite3 kWorldSuite3 = {GetWorldSize, GetWorldRowBytes, GetWorldBaseAddr8};

// ---- Iterate suite: the iterations run in order on the calling thread; the first error stops them ----
A_Err IterateGeneric(A_long iterations, void* refcon, AEGP_IterateFunc function)
{
    return Call("AEGP_IterateGeneric", std::to_string(iterations), [&] {
        if (!function || iterations < 0) {
            return Bad();
        }
        for (A_long i = 0; i < iterations; ++i) {
            if (const A_Err err = function(refcon, 0, i, iterations)) {
                return err;
            }
        }
        return A_Err_NONE;
    });
}

const AEGP_IterateSuite1 kIterateSuite1 = {IterateGeneric};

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
    {kAEGPStreamSuite, 9, &kStreamSuite9},
    {kAEGPDynamicStreamSuite, 5, &kDynamicStreamSuite5},
    {kAEGPProjSuite, 9, &kProjSuite9},
    {kAEGPFootageSuite, 11, &kFootageSuite11},
    {kAEGPKeyframeSuite, 3, &kKeyframeSuite3},
    {kAEGPKeyframeSuite, 4, &kKeyframeSuite4},
    {kAEGPLayerSuite, 11, &kLayerSuite13},
    {kAEGPLayerSuite, 12, &kLayerSuite13},
    {kAEGPLayerSuite, 13, &kLayerSuite13},
    {kAEGPLightSuite, 2, &kLightSuite2},
    {kAEGPCollectionSuite, 2, &kCollectionSuite2},
    {kAEGPCompSuite, 18, &kCompSuite18},
    {kAEGPCompSuite, 21, &kCompSuite18},
    {kAEGPItemSuite, 10, &kItemSuite13},
    {kAEGPItemSuite, 13, &kItemSuite13},
    {kAEGPEffectSuite, 4, &kEffectSuite4},
    {kAEGPLayerMaskSuite, 7, &kLayerMaskSuite7},
    {kAEGPMaskOutlineSuite, 5, &kMaskOutlineSuite5},
    {kAEGPMarkerSuite, 2, &kMarkerSuite2},
    {kAEGPTextDocumentSuite, 1, &kTextDocumentSuite1},
    {kAEGPTextLayerSuite, 1, &kTextLayerSuite1},
    {kPFPathDataSuite, 1, &kPathDataSuite1},
    {kPFHandleSuite, 2, &kHandleSuite2},
    {kAEGPRenderOptionsSuite, 3, &kRenderOptionsSuite3},
    {kAEGPRenderSuite, 3, &kRenderSuite3},
    {kAEGPWorldSuite, 3, &kWorldSuite3},
    {kAEGPIterateSuite, 1, &kIterateSuite1},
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

A_Time FakeHost::ToTime(double seconds, A_u_long scale)
{
    // Worked out in 64 bits; a time beyond the 32-bit value is given as the nearest one there is, never wrapped.
    const double exact = std::round(seconds * static_cast<double>(scale));
    const double limit = static_cast<double>(std::numeric_limits<A_long>::max());
    const std::int64_t value = std::isnan(exact) ? 0 : static_cast<std::int64_t>(std::clamp(exact, -limit - 1, limit));
    return {static_cast<A_long>(value), scale};
}

double FakeHost::Seconds(const A_Time& time)
{
    return time.scale ? static_cast<double>(time.value) / time.scale : 0.0;
}

AEGP_ItemH FakeHost::itemHandle(int itemId)
{
    for (Item& item : mProject.items) {
        if (item.id == itemId) {
            return reinterpret_cast<AEGP_ItemH>(&item);
        }
    }
    return nullptr;
}

AEGP_LayerH FakeHost::layerHandle(int itemId, int layerId)
{
    Item* comp = item(itemHandle(itemId));
    if (comp) {
        for (Layer& layer : comp->comp.layers) {
            if (layer.id == layerId) {
                return reinterpret_cast<AEGP_LayerH>(&layer);
            }
        }
    }
    return nullptr;
}

Item* FakeHost::item(AEGP_ItemH handle)
{
    for (Item& item : mProject.items) {
        if (reinterpret_cast<AEGP_ItemH>(&item) == handle) {
            return &item;
        }
    }
    return nullptr;
}

Layer* FakeHost::layer(AEGP_LayerH handle)
{
    for (Item& item : mProject.items) {
        for (Layer& layer : item.comp.layers) {
            if (reinterpret_cast<AEGP_LayerH>(&layer) == handle) {
                return &layer;
            }
        }
    }
    return nullptr;
}

Item* FakeHost::compOf(const Layer* layer)
{
    for (Item& item : mProject.items) {
        for (const Layer& candidate : item.comp.layers) {
            if (&candidate == layer) {
                return &item;
            }
        }
    }
    return nullptr;
}

namespace {

using StreamPath = std::vector<std::pair<size_t, QString>>;

// The child indices and match names from group down to node; false when node is not below group.
bool FindStreamPath(const StreamNode& group, const StreamNode* node, StreamPath* path)
{
    if (&group == node) {
        return true;
    }
    for (size_t i = 0; i < group.children.size(); ++i) {
        path->emplace_back(i, group.children[i].matchName);
        if (FindStreamPath(group.children[i], node, path)) {
            return true;
        }
        path->pop_back();
    }
    return false;
}

// The node the path leads to from root, or null when a step is missing or holds another stream.
StreamNode* FollowStreamPath(StreamNode& root, const StreamPath& path)
{
    StreamNode* node = &root;
    for (const auto& step : path) {
        if (step.first >= node->children.size() || node->children[step.first].matchName != step.second) {
            return nullptr;
        }
        node = &node->children[step.first];
    }
    return node;
}

} // namespace

FakeHost::StreamPlace FakeHost::placeOf(Layer* layer, StreamNode* node, StreamNode* parent, int depth)
{
    StreamPlace place;
    place.project = mProjectNumber;
    place.depth = depth;
    place.matchName = node ? node->matchName : QString();
    const Item* comp = compOf(layer);
    // A node outside the layer's tree gives a place that resolves to nothing.
    if (!comp || !node || !FindStreamPath(layer->streams, node, &place.node)) {
        place.compId = 0;
        return place;
    }
    place.compId = comp->id;
    place.layerId = layer->id;
    place.hasParent = parent && FindStreamPath(layer->streams, parent, &place.parent);
    return place;
}

StreamRef* FakeHost::resolve(StreamPlace& place)
{
    if (place.project != mProjectNumber || place.compId == 0) {
        return nullptr;
    }
    for (Item& item : mProject.items) {
        if (item.id != place.compId || item.type != "comp") {
            continue;
        }
        for (Layer& layer : item.comp.layers) {
            if (layer.id != place.layerId) {
                continue;
            }
            StreamNode* node = FollowStreamPath(layer.streams, place.node);
            if (!node) {
                return nullptr;
            }
            place.resolved = {&item, &layer, node,
                place.hasParent ? FollowStreamPath(layer.streams, place.parent) : nullptr, place.depth};
            return &place.resolved;
        }
        return nullptr;
    }
    return nullptr;
}

AEGP_StreamRefH FakeHost::newStreamRef(Layer* layer, StreamNode* node, StreamNode* parent, int depth)
{
    auto handle = reinterpret_cast<AEGP_StreamRefH>(mNextHandle++);
    mStreamRefs[handle] = placeOf(layer, node, parent, depth);
    return handle;
}

StreamRef* FakeHost::streamRef(AEGP_StreamRefH handle)
{
    const auto it = mStreamRefs.find(handle);
    return it == mStreamRefs.end() ? nullptr : resolve(it->second);
}

QString FakeHost::streamMatchName(AEGP_StreamRefH handle) const
{
    const auto it = mStreamRefs.find(handle);
    return it == mStreamRefs.end() ? QString() : it->second.matchName;
}

bool FakeHost::disposeStreamRef(AEGP_StreamRefH handle)
{
    return mStreamRefs.erase(handle) == 1;
}

void FakeHost::installEffect(const std::string& matchName)
{
    auto& names = InstalledEffects();
    if (std::find(names.begin(), names.end(), matchName) == names.end()) {
        names.push_back(matchName);
    }
}

void FakeHost::clearInstalledEffects()
{
    InstalledEffects().clear();
}

AEGP_EffectRefH FakeHost::newEffectRef(Layer* layer, StreamNode* node)
{
    auto handle = reinterpret_cast<AEGP_EffectRefH>(mNextHandle++);
    mEffectRefs[handle] = placeOf(layer, node, nullptr, 0);
    return handle;
}

StreamRef* FakeHost::effectRef(AEGP_EffectRefH handle)
{
    const auto it = mEffectRefs.find(handle);
    return it == mEffectRefs.end() ? nullptr : resolve(it->second);
}

bool FakeHost::disposeEffectRef(AEGP_EffectRefH handle)
{
    return mEffectRefs.erase(handle) == 1;
}

namespace {

// The project file as a host saves it: a big-endian chunk container ("RIFX", form "Proj"). A chunk is a
// four-letter id, a 32-bit size and its bytes, padded to an even length; a "LIST" chunk holds a four-letter
// list type and chunks. Each item is a "LIST" "Item" with its name ("Utf8") and, for a composition, a "LIST"
// "Layr" per layer with its name and its stream tree: per node its match name ("mtch", zero-padded to 40
// bytes), its name ("Utf8"), a group's children in a "LIST" "grup", and for a gradient's colour leaf a
// "LIST" "grad" of one "gkey" chunk per key holding the stops as the host's XML property map.
class ChunkWriter {
public:
    void chunk(const char* id, const QByteArray& bytes)
    {
        mOut.append(id, 4);
        size(bytes.size());
        mOut.append(bytes);
        if (bytes.size() % 2) {
            mOut.append('\0');
        }
    }
    // Starts a "LIST" of the type; endList() closes the innermost.
    void list(const char* type)
    {
        mOut.append("LIST", 4);
        mOpen.push_back(mOut.size());
        size(0);
        mOut.append(type, 4);
    }
    void endList()
    {
        const int at = mOpen.back();
        mOpen.pop_back();
        const int length = mOut.size() - at - 4;
        for (int i = 0; i < 4; ++i) {
            mOut[at + i] = static_cast<char>((static_cast<quint32>(length) >> (24 - 8 * i)) & 0xff);
        }
    }
    QByteArray file(const char* form) const
    {
        QByteArray out("RIFX", 4);
        const quint32 length = static_cast<quint32>(mOut.size() + 4);
        for (int i = 0; i < 4; ++i) {
            out.append(static_cast<char>((length >> (24 - 8 * i)) & 0xff));
        }
        return out + QByteArray(form, 4) + mOut;
    }

private:
    void size(int length)
    {
        for (int i = 0; i < 4; ++i) {
            mOut.append(static_cast<char>((static_cast<quint32>(length) >> (24 - 8 * i)) & 0xff));
        }
    }
    QByteArray mOut;
    std::vector<int> mOpen;
};

// A gradient's stops as the host's XML property map: opacity stops (position, midpoint, opacity) then colour
// stops (position, midpoint, red, green, blue, alpha), each list followed by its size.
QByteArray GradientXml(const GradientStops& gradient)
{
    QString xml = "<?xml version='1.0'?><prop.map version='4'><prop.list><prop.pair><key>Gradient</key>"
                  "<prop.list>";
    const auto stops = [&](const char* listKey, const char* stopKey, const std::vector<std::vector<double>>& list,
                           size_t count) {
        xml += QString("<prop.pair><key>%1</key><prop.list><prop.pair><key>Stops</key><prop.list>").arg(listKey);
        for (size_t i = 0; i < list.size(); ++i) {
            xml += QString("<prop.pair><key>Stop %1</key><prop.list><prop.pair><key>%2</key><array><array.type>"
                           "<float/></array.type>")
                       .arg(i)
                       .arg(stopKey);
            for (size_t k = 0; k < count; ++k) {
                const double number = k < list[i].size() ? list[i][k] : 1.0;
                xml += "<float>" + QString::number(number, 'g', 12) + "</float>";
            }
            xml += "</array></prop.pair></prop.list></prop.pair>";
        }
        xml += QString("</prop.list></prop.pair><prop.pair><key>Count</key><int type='unsigned' size='32'>%1"
                       "</int></prop.pair></prop.list></prop.pair>")
                   .arg(list.size());
    };
    stops("Opacity Stops", "Stop Opacity", gradient.opacities, 3);
    stops("Colour Stops", "Stop Colour", gradient.colors, 6);
    xml += "</prop.list></prop.pair>"
           "</prop.list></prop.map>";
    return xml.toUtf8();
}

void WriteStreams(ChunkWriter& out, const StreamNode& node)
{
    for (const StreamNode& child : node.children) {
        QByteArray matchName = child.matchName.toUtf8();
        matchName.append(QByteArray(std::max(0, 40 - matchName.size()), '\0'));
        out.chunk("mtch", matchName);
        out.chunk("Utf8", child.name.toUtf8());
        if (!child.gradients.empty()) {
            out.list("grad");
            for (const GradientStops& gradient : child.gradients) {
                out.chunk("gkey", GradientXml(gradient));
            }
            out.endList();
        }
        if (!child.children.empty()) {
            out.list("grup");
            WriteStreams(out, child);
            out.endList();
        }
    }
}

} // namespace

bool FakeHost::saveProject(const QString& path)
{
    if (!writeProjectFile(path)) {
        return false;
    }
    ++mSaves;
    return true;
}

bool FakeHost::writeProjectFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    ChunkWriter out;
    for (const Item& item : mProject.items) {
        out.list("Item");
        out.chunk("Utf8", item.name.toUtf8());
        for (const Layer& layer : item.comp.layers) {
            out.list("Layr");
            out.chunk("Utf8", layer.name.toUtf8());
            out.list("grup");
            WriteStreams(out, layer.streams);
            out.endList();
            out.endList();
        }
        out.endList();
    }
    return file.write(out.file("Proj")) >= 0;
}

AEGP_Collection2H FakeHost::newCollection(std::vector<AEGP_LayerH> layers)
{
    auto handle = reinterpret_cast<AEGP_Collection2H>(mNextHandle++);
    mCollections[handle] = std::move(layers);
    return handle;
}

AEGP_MarkerValP FakeHost::newMarker()
{
    mMarkers.push_back(std::make_unique<MarkerData>());
    return reinterpret_cast<AEGP_MarkerValP>(mMarkers.back().get());
}

bool FakeHost::disposeMarker(AEGP_MarkerValP marker)
{
    for (auto it = mMarkers.begin(); it != mMarkers.end(); ++it) {
        if (reinterpret_cast<AEGP_MarkerValP>(it->get()) == marker) {
            mMarkers.erase(it);
            return true;
        }
    }
    return false;
}

PF_Handle FakeHost::arbHandle(const std::vector<unsigned char>* bytes)
{
    mArbHandles.push_back(std::make_unique<void*>(const_cast<unsigned char*>(bytes->data())));
    mArbSizes[mArbHandles.back().get()] = bytes->size();
    return mArbHandles.back().get();
}

bool FakeHost::arbHandleSize(PF_Handle handle, size_t* size) const
{
    const auto it = mArbSizes.find(handle);
    if (it == mArbSizes.end()) {
        return false;
    }
    *size = it->second;
    return true;
}

bool FakeHost::loadProject(const QString& fixture, QString* error)
{
    if (!ReadProjectFixture(fixture, &mProject, error)) {
        return false;
    }
    ++mProjectNumber;
    // Room for duplicate layers that leaves every layer handle where it is.
    for (Item& item : mProject.items) {
        item.comp.layers.reserve(item.comp.layers.size() + 8);
    }
    return true;
}

void FakeHost::refuseSuite(const std::string& name, int version)
{
    mRefused.emplace_back(name, version);
}

void FakeHost::failCall(const std::string& function, A_Err err)
{
    mFailures[function] = err;
}

void FakeHost::refuseSuiteAfterCall(const std::string& suite, const std::string& function)
{
    mLateRefusals.push_back({suite, function, false});
}

void FakeHost::clearFailures()
{
    mLateRefusals.clear();
    mRefused.clear();
    mFailures.clear();
}

void FakeHost::log(const std::string& call, A_Err result)
{
    if (mCalls.size() < kMaxLoggedCalls) {
        mCalls.push_back(call + " -> " + std::to_string(result));
    } else {
        ++mDroppedCalls;
    }
    for (LateRefusal& refusal : mLateRefusals) {
        if (call.compare(0, refusal.function.size() + 1, refusal.function + "(") == 0) {
            refusal.armed = true;
        }
    }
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

PF_App_Color FakeHost::appColor(PF_App_ColorType type) const
{
    const auto found = mAppColors.find(type);
    if (found != mAppColors.end()) {
        return found->second;
    }
    // A dark host theme: light grey static text, a mid grey highlight, dimmed grey text.
    switch (type) {
    case 2:
        return PF_App_Color{0xc5c5, 0xc5c5, 0xc5c5};
    case 5:
        return PF_App_Color{0x5e5e, 0x5e5e, 0x5e5e};
    case 1004:
        return PF_App_Color{0x8a8a, 0x8a8a, 0x8a8a};
    default:
        break;
    }
    const auto n = static_cast<A_u_short>(type);
    return PF_App_Color{static_cast<A_u_short>(n * 257u), static_cast<A_u_short>(n * 131u),
        static_cast<A_u_short>(n * 61u)};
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
    // The project is the host's own: a layer the script runner hands back is one of its layers.
    const TextBoundsFunction bounds = [](const Layer& layer, double layerTime) {
        const QRectF box = TextBounds(const_cast<Layer&>(layer), layerTime);
        return std::vector<double>{box.left(), box.top(), box.width(), box.height()};
    };
    return RunMockScript(mProject, mHostVersion, script, result, error, bounds);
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
    for (const LateRefusal& refusal : mLateRefusals) {
        if (refusal.armed && refusal.suite == suiteName) {
            *suite = nullptr;
            log(call, A_Err_MISSING_SUITE);
            return A_Err_MISSING_SUITE;
        }
    }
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

AEGP_RenderOptionsH FakeHost::newRenderOptions(Item* item)
{
    auto handle = reinterpret_cast<AEGP_RenderOptionsH>(mNextHandle++);
    mRenderOptions[handle].item = item;
    return handle;
}

FakeHost::RenderOptions* FakeHost::renderOptions(AEGP_RenderOptionsH handle)
{
    auto it = mRenderOptions.find(handle);
    return it == mRenderOptions.end() ? nullptr : &it->second;
}

bool FakeHost::disposeRenderOptions(AEGP_RenderOptionsH handle)
{
    return mRenderOptions.erase(handle) == 1;
}

AEGP_FrameReceiptH FakeHost::checkoutFrame(const RenderOptions& options)
{
    auto frame = std::make_unique<Frame>();
    frame->options = options;
    QImage image;
    if (!options.item->renderImage.isEmpty()) {
        image = QImage(options.item->renderImage).convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) {
            return nullptr;
        }
    }
    frame->width = image.isNull() ? options.item->width : image.width();
    frame->height = image.isNull() ? options.item->height : image.height();
    frame->rowBytes = static_cast<A_u_long>(frame->width * 4 + mRenderRowPadding);
    frame->pixels.assign(static_cast<size_t>(frame->rowBytes) * frame->height, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        unsigned char* row = frame->pixels.data() + static_cast<size_t>(y) * frame->rowBytes;
        for (int x = 0; x < image.width(); ++x) {
            row[x * 4 + 0] = static_cast<unsigned char>(qAlpha(line[x]));
            row[x * 4 + 1] = static_cast<unsigned char>(qRed(line[x]));
            row[x * 4 + 2] = static_cast<unsigned char>(qGreen(line[x]));
            row[x * 4 + 3] = static_cast<unsigned char>(qBlue(line[x]));
        }
    }
    mLastRender = options;
    auto handle = reinterpret_cast<AEGP_FrameReceiptH>(mNextHandle++);
    mFrames[handle] = std::move(frame);
    return handle;
}

FakeHost::Frame* FakeHost::frame(AEGP_FrameReceiptH receipt)
{
    auto it = mFrames.find(receipt);
    return it == mFrames.end() ? nullptr : it->second.get();
}

FakeHost::Frame* FakeHost::frameOfWorld(AEGP_WorldH world)
{
    for (auto& entry : mFrames) {
        if (reinterpret_cast<AEGP_WorldH>(entry.second.get()) == world) {
            return entry.second.get();
        }
    }
    return nullptr;
}

bool FakeHost::checkinFrame(AEGP_FrameReceiptH receipt)
{
    return mFrames.erase(receipt) == 1;
}

} // namespace HostStandIn
