// The in-memory stand-in of the compositing host: the suites over a project model, a call log, failure
// injection, a script runner and the host's side of the hooks (menu command, menu update, idle).
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <QString>

#include "HostAPI.h"
#include "ProjectModel.h"

namespace HostStandIn {

struct MenuCommand {
    AEGP_Command id = 0;
    std::string name;
    AEGP_MenuID menu = 0;
    A_long position = 0;
    bool enabled = false;
    bool checked = false;
};

// What a stream or effect reference of the suites points at, found anew at each use.
struct StreamRef {
    Item* comp = nullptr;
    Layer* layer = nullptr;
    StreamNode* node = nullptr;
    StreamNode* parent = nullptr;
    int depth = 0;
};

class FakeHost {
public:
    FakeHost();
    ~FakeHost();
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // The one live host; the suites' functions act on it.
    static FakeHost* current();

    SPBasicSuite* pica();

    // ---- project ----
    bool loadProject(const QString& fixture, QString* error);
    Project& project() { return mProject; }

    // ---- references into the project, as the suites hand them out ----
    // The scale of a composition's times unless its duration needs a coarser one (Composition::timeScale).
    static constexpr A_u_long kTimeScale = FakeTimeScale;
    static A_Time ToTime(double seconds, A_u_long scale = kTimeScale);
    static double Seconds(const A_Time& time);
    AEGP_ItemH itemHandle(int itemId);
    AEGP_LayerH layerHandle(int itemId, int layerId);
    Item* item(AEGP_ItemH handle);
    Layer* layer(AEGP_LayerH handle);
    Item* compOf(const Layer* layer);
    // A stream or effect handle stays valid until it is disposed, whatever happens to its layer: once the
    // layer, its stream or the project it was made in is gone, the handle resolves to null (its calls fail)
    // and is still disposed.
    AEGP_StreamRefH newStreamRef(Layer* layer, StreamNode* node, StreamNode* parent = nullptr, int depth = 0);
    StreamRef* streamRef(AEGP_StreamRefH handle);
    // The match name the stream had when its handle was made; empty for a handle the host did not make.
    QString streamMatchName(AEGP_StreamRefH handle) const;
    bool disposeStreamRef(AEGP_StreamRefH handle);
    AEGP_EffectRefH newEffectRef(Layer* layer, StreamNode* node);
    StreamRef* effectRef(AEGP_EffectRefH handle);
    bool disposeEffectRef(AEGP_EffectRefH handle);
    // Installed effects (process-wide, like their keys): adds a match name at the end of the list, or empties it.
    static void installEffect(const std::string& matchName);
    static void clearInstalledEffects();
    int liveStreamRefs() const { return static_cast<int>(mStreamRefs.size()); }
    // Collections of layers made by AEGP_GetNewCollectionFromCompSelection, until disposed.
    std::map<AEGP_Collection2H, std::vector<AEGP_LayerH>> mCollections;
    AEGP_Collection2H newCollection(std::vector<AEGP_LayerH> layers);
    int liveCollections() const { return static_cast<int>(mCollections.size()); }
    int liveEffectRefs() const { return static_cast<int>(mEffectRefs.size()); }
    int liveStreamValues() const { return mLiveStreamValues; }
    int mLiveStreamValues = 0;
    // A handle to an arbitrary-data block of the model, valid while the host lives, and its size in bytes
    // (false for a handle the host did not make).
    PF_Handle arbHandle(const std::vector<unsigned char>* bytes);
    bool arbHandleSize(PF_Handle handle, size_t* size) const;
    int lockedHandles() const { return mLockedHandles; }
    // Markers made by AEGP_NewMarker, owned by the host until disposed.
    AEGP_MarkerValP newMarker();
    bool disposeMarker(AEGP_MarkerValP marker);
    int liveMarkers() const { return static_cast<int>(mMarkers.size()); }
    // Open undo groups, and the saves of the project (AEGP_SaveProjectToPath writes every layer's stream
    // names, one "path = name" line each, to the file).
    int undoDepth() const { return mUndoDepth; }
    int mUndoDepth = 0;
    int saves() const { return mSaves; }
    bool saveProject(const QString& path);
    // Writes the project file as saveProject does, without counting a save (a project opened from its file).
    bool writeProjectFile(const QString& path);
    int mLockedHandles = 0;

    // ---- failure injection ----
    // The suite (any version when version is -1) is not supplied.
    void refuseSuite(const std::string& name, int version = -1);
    // Every later call of the named suite function returns err without acting.
    void failCall(const std::string& function, A_Err err);
    void clearFailures();
    // Once a call of the named suite function has been logged, the suite is refused (a host that fails part
    // of the way through a task).
    void refuseSuiteAfterCall(const std::string& suite, const std::string& function);

    // ---- call log: every suite call in order, "Name(arguments) -> result" ----
    // The log keeps the first kMaxLoggedCalls calls and counts the ones after them, so that a long task does
    // not grow it without bound; a call whose line finds no memory is counted with them. Logging never throws.
    static constexpr size_t kMaxLoggedCalls = size_t(1) << 20;
    const std::vector<std::string>& calls() const { return mCalls; }
    size_t droppedCalls() const { return mDroppedCalls; }
    int liveTextOutlines() const { return mLiveTextOutlines; }
    void clearCalls()
    {
        mCalls.clear();
        mDroppedCalls = 0;
    }
    void log(const std::string& call, A_Err result) noexcept;
    // Logs "function(arguments) -> result" with the arguments describe() gives, made only here: a call that must
    // not fail allocates nothing before its work.
    template <typename Describe> void log(const char* function, Describe&& describe, A_Err result) noexcept
    {
        try {
            log(std::string(function) + "(" + describe() + ")", result);
        } catch (const std::bad_alloc&) {
            drop(function, std::strlen(function));
        }
    }
    // True when the call occurs, and the names in `order` occur in that order (each entry matches the start
    // of a call).
    bool callsInOrder(const std::vector<std::string>& order) const;
    int countCalls(const std::string& prefix) const;

    // ---- the host's side ----
    A_Err loadPlugin(AEGP_PluginInitFuncPrototype entry, AEGP_PluginID pluginId = 1);
    AEGP_GlobalRefcon globalRefcon() const { return mGlobalRefcon; }
    A_Err runCommand(AEGP_Command command, bool alreadyHandled, A_Boolean* handled);
    A_Err updateMenus();
    // Calls every idle hook n times; the results of every call in order.
    std::vector<A_Err> pumpIdle(int n);
    A_long lastMaxSleep() const { return mLastMaxSleep; }
    int idleRequests() const { return mIdleRequests; }
    const std::vector<MenuCommand>& menuCommands() const { return mMenuCommands; }
    MenuCommand* menuCommand(AEGP_Command id);
    void setPanelShown(bool tabShown, bool frontmost);
    int acquiredSuites() const;
    int liveMemHandles() const { return static_cast<int>(mMemory.size()); }

    // ---- scripts: a handler when installed, else QJSEngine with a mock `app` ----
    void setScriptHandler(std::function<bool(const std::string& script, std::string* result)> handler);
    bool runScript(const std::string& script, std::string* result, std::string* error);

    // ---- seams ----
    void setAppPath(const QString& path) { mAppPath = path; }
    void setHostVersion(const QString& version) { mHostVersion = version; }
    QString appPath() const { return mAppPath; }

    // ---- "PF App Suite" colours: the background and every colour type come from one table ----
    // A type without an entry reads as the type's number spread over the three components.
    void setAppBgColor(const PF_App_Color& color) { mAppBgColor = color; }
    void setAppColor(PF_App_ColorType type, const PF_App_Color& color) { mAppColors[type] = color; }
    PF_App_Color appBgColor() const { return mAppBgColor; }
    PF_App_Color appColor(PF_App_ColorType type) const;
    QString hostVersion() const { return mHostVersion; }

    // ---- used by the suite functions ----
    bool shouldFail(const char* function, A_Err* err) const noexcept;
    AEGP_MemHandle newMemHandle(const std::string& what, const void* data, size_t size);
    std::vector<unsigned char>* memory(AEGP_MemHandle handle);
    bool freeMemHandle(AEGP_MemHandle handle);
    // Neither allocates before it has acted nor throws: a plug-in releases its suites from destructors, also when
    // memory has run out.
    SPErr acquire(const char* name, int32_t version, const void** suite) noexcept;
    SPErr release(const char* name, int32_t version) noexcept;

    struct Hooks {
        AEGP_CommandHook command = nullptr;
        AEGP_CommandRefcon commandRefcon = nullptr;
        AEGP_Command commandId = 0;
        AEGP_HookPriority priority = 0;
        AEGP_UpdateMenuHook updateMenu = nullptr;
        AEGP_UpdateMenuRefcon updateMenuRefcon = nullptr;
        AEGP_IdleHook idle = nullptr;
        AEGP_IdleRefcon idleRefcon = nullptr;
    };
    std::vector<Hooks> mCommandHooks;
    std::vector<Hooks> mUpdateMenuHooks;
    std::vector<Hooks> mIdleHooks;
    std::vector<MenuCommand> mMenuCommands;
    AEGP_Command mNextCommand = 1;
    int mIdleRequests = 0;
    bool mTabShown = false;
    int mLiveTextOutlines = 0; // text outline records handed out and not disposed of
    bool mFrontmost = false;
    PF_App_Color mAppBgColor{0x2323, 0x2323, 0x2323};
    std::map<PF_App_ColorType, PF_App_Color> mAppColors;

    // ---- rendering items to worlds ----
    struct RenderOptions {
        Item* item = nullptr;
        A_Time time = {0, 1};
        AEGP_WorldType worldType = AEGP_WorldType_NONE;
        int downsampleX = 1;
        int downsampleY = 1;
        bool guideLayers = true;
    };
    // A checked-out frame: the pixels of the item's "render_image" (transparent black at the item's size
    // without one), PF_Pixel8 in ARGB order, each row followed by renderRowPadding() bytes.
    struct Frame {
        RenderOptions options;
        A_long width = 0;
        A_long height = 0;
        A_u_long rowBytes = 0;
        std::vector<unsigned char> pixels;
    };
    AEGP_RenderOptionsH newRenderOptions(Item* item);
    RenderOptions* renderOptions(AEGP_RenderOptionsH handle);
    bool disposeRenderOptions(AEGP_RenderOptionsH handle);
    AEGP_FrameReceiptH checkoutFrame(const RenderOptions& options);
    Frame* frame(AEGP_FrameReceiptH receipt);
    Frame* frameOfWorld(AEGP_WorldH world);
    bool checkinFrame(AEGP_FrameReceiptH receipt);
    int liveRenderOptions() const { return static_cast<int>(mRenderOptions.size()); }
    int liveFrames() const { return static_cast<int>(mFrames.size()); }
    // The options of the last frame checked out.
    const RenderOptions& lastRender() const { return mLastRender; }
    int renderRowPadding() const { return mRenderRowPadding; }
    void setRenderRowPadding(int bytes) { mRenderRowPadding = bytes; }

private:
    std::map<AEGP_RenderOptionsH, RenderOptions> mRenderOptions;
    std::map<AEGP_FrameReceiptH, std::unique_ptr<Frame>> mFrames;
    RenderOptions mLastRender;
    int mRenderRowPadding = 12;
    SPBasicSuite mPica;
    Project mProject;
    // A call not logged: counted, and a late refusal armed by its name (the first length characters of name).
    void drop(const char* name, size_t length) noexcept;
    void armLateRefusals(const char* name, size_t length) noexcept;
    std::vector<std::string> mCalls;
    size_t mDroppedCalls = 0;
    std::vector<std::pair<std::string, int>> mRefused;
    std::map<std::string, A_Err, std::less<>> mFailures;
    struct LateRefusal {
        std::string suite;
        std::string function;
        bool armed = false;
    };
    std::vector<LateRefusal> mLateRefusals;
    // How often each suite of the host's table is held.
    std::vector<int> mAcquired;
    std::map<AEGP_MemHandle, std::vector<unsigned char>> mMemory;
    // Where a handle's stream lies: the project it was made in, its composition and layer by id, and the
    // child indices (with their match names) from the layer's root group to the node and to its parent.
    struct StreamPlace {
        unsigned project = 0;
        int compId = 0;
        int layerId = 0;
        std::vector<std::pair<size_t, QString>> node;
        bool hasParent = false;
        std::vector<std::pair<size_t, QString>> parent;
        int depth = 0;
        QString matchName;
        StreamRef resolved;
    };
    StreamPlace placeOf(Layer* layer, StreamNode* node, StreamNode* parent, int depth);
    StreamRef* resolve(StreamPlace& place);
    std::map<AEGP_StreamRefH, StreamPlace> mStreamRefs;
    std::map<AEGP_EffectRefH, StreamPlace> mEffectRefs;
    // Counts the projects loaded, so that a handle of an earlier one finds nothing in the current one.
    unsigned mProjectNumber = 0;
    std::vector<std::unique_ptr<void*>> mArbHandles;
    std::map<PF_Handle, size_t> mArbSizes;
    std::vector<std::unique_ptr<MarkerData>> mMarkers;
    int mSaves = 0;
    uintptr_t mNextHandle = 1;
    AEGP_GlobalRefcon mGlobalRefcon = nullptr;
    AEGP_PluginID mPluginId = 0;
    A_long mLastMaxSleep = 0;
    QString mAppPath = "/Applications/Host";
    QString mHostVersion = "24.0";
    std::function<bool(const std::string&, std::string*)> mScriptHandler;
};

} // namespace HostStandIn
