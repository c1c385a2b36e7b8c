// The plug-in's entry point and its process-wide singleton: host hooks and the start of the Qt application.
#pragma once

#include "HostAPI.h"

extern "C" __attribute__((visibility("default"))) A_Err EntryPointFunc(SPBasicSuite* pica, A_long major_version,
    A_long minor_version, AEGP_PluginID aegp_plugin_id, AEGP_GlobalRefcon* global_refconP);

namespace NQVideoEngine {
namespace Fennick {

class IdleQueue;
class StyleSheet;
class MainDialog;

class Fennick {
public:
    // The first successful call constructs the singleton; a call without a basic suite never constructs it
    // and gives null while none exists.
    static Fennick* shared(SPBasicSuite* pica, int pluginId);

    static SPBasicSuite* Pica();
    static int PluginId();
    static class IdleQueue* IdleQueue();
    static class StyleSheet* StyleSheet();
    static class MainDialog* MainDialog();
    static void ExecuteIdleQueue();
    static bool IsChinese();
    // Installs the translators of the stored interface language in place of those installed before: what is
    // built from then on is in that language.
    static void InstallTranslators();

    static A_Err CommandHook(AEGP_GlobalRefcon plugin_refconP, AEGP_CommandRefcon refconP, AEGP_Command command,
        AEGP_HookPriority hook_priority, A_Boolean already_handledB, A_Boolean* handledPB);
    static A_Err UpdateMenuHook(
        AEGP_GlobalRefcon plugin_refconP, AEGP_UpdateMenuRefcon refconP, AEGP_WindowType active_window);
    static A_Err IdleHook(AEGP_GlobalRefcon plugin_refconP, AEGP_IdleRefcon refconP, A_long* max_sleepPL);

    void commandHook(int command, unsigned int priority, unsigned char alreadyHandled, unsigned char* handled);
    void updateMenuHook(char windowType);

private:
    Fennick(SPBasicSuite* pica, int pluginId);
    Fennick(const Fennick&) = delete;
    Fennick& operator=(const Fennick&) = delete;

    void prepareQtResources();

    SPBasicSuite* mPica;
    AEGP_PluginID mPluginId;
    AEGP_Command mCommandId = 0;
    const char* mApplicationName;
    class StyleSheet* mStyle = nullptr;
    class MainDialog* mMainWindow = nullptr;
    class IdleQueue* mIdleQueue = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
