/*
 * Runs a Qt application inside the host's process and opens its main dialog from a host menu
 * command. EntryPointFunc builds the one instance through shared(); the constructor sets up Qt
 * first, then registers the menu command and the hooks. The instance goes back to the host as the
 * global refcon, which the command and menu hooks cast back to reach it, while the idle hook and
 * the static accessors find it through shared(). Until construction has finished, those accessors
 * give null or zero. The Qt application outlives a failed construction, so a later start reuses
 * it.
 */
#include "Fennick.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QScreen>
#include <QStandardPaths>
#include <QSurfaceFormat>
#include <QTranslator>

#include "Helper/HostBoundary.h"
#include "Helper/IdleQueue.h"
#include "Helper/SuiteScoper.h"
#include "Helper/TokenKeyring.h"
#include "Model/DesignerModel.h"
#include "Model/GlobalSettingModel.h"
#include "View/MainDialog.h"
#include "View/StyleSheet.h"
#include "View/WidgetTextReport.h"
#include "core/corelog.h"
#include "runtime/RenderSettings.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

const char* const kApplicationName = "DO Vezuderu";
const char* const kOrganizationName = "MorvaneTech";
const char* const kOrganizationDomain = "morvanetech.com";

// A function-local static is built on first use, so the mutex and the instance pointer below do
// not depend on the order in which static objects of different source files are initialised.
std::mutex& SharedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::atomic<Fennick*>& SharedInstance()
{
    static std::atomic<Fennick*> instance{nullptr};
    return instance;
}

// The application and what belongs to it are set up once per process, however often start is retried.
QApplication* sApplication = nullptr;

// A file that fails to load is only logged. The caller installs the translator anyway; an empty
// one finds no text, so lookups pass on to the other translators or the source string.
void LoadTranslation(QTranslator* translator, const QString& file)
{
    if (!translator->load(file)) {
        JXLogWarn("translation %s not loaded", file.toUtf8().constData());
    }
}

// The translators installed for the interface's language, replaced when it changes.
std::vector<std::unique_ptr<QTranslator>>& InstalledTranslators()
{
    // The vector owns the translators, because installing one in Qt does not transfer ownership.
    // Each must stay alive for as long as it is installed.
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

} // namespace

// Checks the instance twice: once without the lock, so that ordinary calls stay cheap, and again
// under it, so that two threads that both saw null construct only one object.
Fennick* Fennick::shared(SPBasicSuite* pica, int pluginId)
{
    std::atomic<Fennick*>& instance = SharedInstance();
    if (Fennick* existing = instance.load()) {
        return existing;
    }
    // This return also comes before the lock. An accessor called while the constructor is running
    // on the same thread therefore gets null instead of blocking on a mutex that thread already
    // holds.
    if (!pica) {
        // The accessors never construct: without the host's arguments there is nothing to build from.
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(SharedMutex());
    if (!instance.load()) {
        // A throwing constructor frees the storage; a later call with the host's arguments tries again.
        instance.store(new Fennick(pica, pluginId));
    }
    return instance.load();
}

Fennick::Fennick(SPBasicSuite* pica, int pluginId)
    : mPica(pica)
    , mPluginId(pluginId)
    , mApplicationName(kApplicationName)
{
    // Owns the queue until every host call below has succeeded, so a throw from any of them frees
    // it. The release at the end leaves it to mIdleQueue.
    std::unique_ptr<class IdleQueue> idleQueue;
    mStyle = new class StyleSheet(pica);
    idleQueue.reset(new class IdleQueue());
    mIdleQueue = idleQueue.get();
    // Once sApplication is set, the style belongs to Qt through setStyle and must not be deleted
    // here. Before that, this constructor is its only owner, and the destructor does not run for
    // an object whose constructor throws.
    try {
        prepareQtResources();
    } catch (...) {
        if (!sApplication) {
            // Not yet handed to an application.
            delete mStyle;
        }
        throw;
    }

    {
        SuiteScoper<AEGP_CommandSuite1> command(mPica, kAEGPCommandSuite, 1);
        // The id must be obtained before the menu entry and the command hook, since both are tied
        // to it, and commandHook later compares incoming commands with it.
        ThrowIfErr(command->AEGP_GetUniqueCommand(&mCommandId));
        ThrowIfErr(
            command->AEGP_InsertMenuCommand(mCommandId, mApplicationName, AEGP_Menu_WINDOW, AEGP_MENU_INSERT_SORTED));
    }
    {
        SuiteScoper<AEGP_RegisterSuite6> registry(mPica, kAEGPRegisterSuite, 6);
        // Although this is passed as the command's refcon, CommandHook does not read it; it works
        // from the global refcon that EntryPointFunc fills in. The other two hooks are registered
        // with a null refcon of their own.
        ThrowIfErr(registry->AEGP_RegisterCommandHook(mPluginId, AEGP_HP_BeforeAE, mCommandId, &Fennick::CommandHook,
            reinterpret_cast<AEGP_CommandRefcon>(this)));
        ThrowIfErr(registry->AEGP_RegisterUpdateMenuHook(mPluginId, &Fennick::UpdateMenuHook, nullptr));
        ThrowIfErr(registry->AEGP_RegisterIdleHook(mPluginId, &Fennick::IdleHook, nullptr));
    }
    idleQueue.release();
}

// The order matters: attributes, the default surface format and the plug-in search path have to be
// in place before the QApplication is constructed, because its constructor reads them.
// Translators, fonts and the style sheet follow it.
void Fennick::prepareQtResources()
{
    // Qt allows one application object per process. Setting the style again hands the new one to
    // Qt, which disposes of the style it owned from the earlier attempt.
    if (sApplication) {
        // A retried start: the application exists; only the new style is installed.
        QApplication::setStyle(mStyle);
        mStyle->updateStyleSheet();
        return;
    }

    QString hostPath;
    {
        SuiteScoper<AEGP_UtilitySuite13> utility(mPica, kAEGPUtilitySuite, 13);
        SuiteScoper<AEGP_MemorySuite1> memory(mPica, kAEGPMemorySuite, 1);
        // The host allocates the path and leaves the handle to the caller, so it is unlocked and
        // then freed here. The text is copied into hostPath before that.
        AEGP_MemHandle pathH = nullptr;
        utility->AEGP_GetPluginPaths(mPluginId, AEGP_GetPathTypes_APP, &pathH);
        if (pathH) {
            void* text = nullptr;
            AEGP_MemSize size = 0;
            memory->AEGP_LockMemHandle(pathH, &text);
            memory->AEGP_GetMemHandleSize(pathH, &size);
            if (text && size >= sizeof(A_UTF16Char)) {
                const auto* utf16 = static_cast<const A_UTF16Char*>(text);
                const size_t maxChars = size / sizeof(A_UTF16Char);
                size_t length = 0;
                // The handle's size is in bytes and may exceed the text. The scan stops at the
                // terminator or at the end of the block, whichever comes first: 10 bytes allow at
                // most 5 UTF-16 units.
                while (length < maxChars && utf16[length] != 0) {
                    ++length;
                }
                hostPath = QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16), static_cast<int>(length));
            }
            memory->AEGP_UnlockMemHandle(pathH);
            memory->AEGP_FreeMemHandle(pathH);
        }
    }

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    format.setVersion(3, 2);
    format.setProfile(QSurfaceFormat::CoreProfile);
    QSurfaceFormat::setDefaultFormat(format);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setStyle(mStyle);
    QCoreApplication::setOrganizationName(kOrganizationName);
    QCoreApplication::setOrganizationDomain(kOrganizationDomain);
    QCoreApplication::setApplicationName(kApplicationName);
    // Qt looks for its platform plug-in while the application is being constructed, so the folder
    // has to be known by now.
    QCoreApplication::addLibraryPath(hostPath + "/Plug-ins/JX_Zudezoda.plugin/Contents/PlugIns");
    QCoreApplication::setAttribute(Qt::AA_PluginApplication);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);

    // The application keeps a reference to the count, which therefore lives as long as it does.
    static int argumentCount = 0;
    // Assigned only after the constructor returns. A throw before this point leaves sApplication
    // null, and the next start goes through the whole setup again.
    sApplication = new QApplication(argumentCount, nullptr);

    mStyle->updateStyleSheet();
    QCoreApplication::setApplicationName(kApplicationName);
    // The designer's access token is kept in the system keyring between sessions.
    static SystemTokenKeyring keyring;
    DesignerModel::SetKeyring(&keyring);
    QGuiApplication::setApplicationDisplayName(kApplicationName);

    InstallTranslators();
    InstallWidgetTextReport();

    const QStringList fontFolders = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
    // Every font folder is loaded before a default is chosen. The second loop stops at the first
    // folder that holds the file, so the order of the standard locations decides between
    // duplicates; with no match, no default is set here.
    for (const QString& folder : fontFolders) {
        Core::RenderSettings::LoadFontFromFolder(folder.toUtf8().toStdString());
    }
    for (const QString& folder : fontFolders) {
        const QString file = folder + "/PingFang.ttc";
        if (QFileInfo::exists(file)) {
            Core::RenderSettings::SetDefaultFont(file.toUtf8().toStdString());
            break;
        }
    }
}

SPBasicSuite* Fennick::Pica()
{
    Fennick* fennick = shared(nullptr, 0);
    return fennick ? fennick->mPica : nullptr;
}

int Fennick::PluginId()
{
    Fennick* fennick = shared(nullptr, 0);
    return fennick ? fennick->mPluginId : 0;
}

class IdleQueue* Fennick::IdleQueue()
{
    Fennick* fennick = shared(nullptr, 0);
    return fennick ? fennick->mIdleQueue : nullptr;
}

class StyleSheet* Fennick::StyleSheet()
{
    Fennick* fennick = shared(nullptr, 0);
    return fennick ? fennick->mStyle : nullptr;
}

class MainDialog* Fennick::MainDialog()
{
    Fennick* fennick = shared(nullptr, 0);
    return fennick ? fennick->mMainWindow : nullptr;
}

// Asks the host to run its idle routines, which brings control to IdleHook and from there to the
// queue. A host error is only logged, so the caller is not told that the request failed.
void Fennick::ExecuteIdleQueue()
{
    try {
        SuiteScoper<AEGP_UtilitySuite11> utility(Pica(), kAEGPUtilitySuite, 11);
        utility->AEGP_CauseIdleRoutinesToBeCalled();
    } catch (int err) {
        JXLogWarn("idle routines not requested: host error %d", err);
    }
}

void Fennick::InstallTranslators()
{
    std::vector<std::unique_ptr<QTranslator>>& installed = InstalledTranslators();
    // Translators are taken out of Qt before clear() destroys them, so Qt is not left holding
    // pointers to deleted objects.
    for (const auto& translator : installed) {
        QCoreApplication::removeTranslator(translator.get());
    }
    installed.clear();
    const QStringList files = IsChinese()
        ? QStringList{":/language/qt_zh_CN.qm", ":/language/widgets.qm", ":/language/tr_zh.qm"}
        : QStringList{":/language/tr_en.qm"};
    // Qt searches the most recently installed translator first, so the last file in the list wins
    // where several translate the same text. For Chinese that is tr_zh.qm.
    for (const QString& file : files) {
        installed.push_back(std::make_unique<QTranslator>());
        LoadTranslation(installed.back().get(), file);
        QCoreApplication::installTranslator(installed.back().get());
    }
}

bool Fennick::IsChinese()
{
    // 0, also the default when nothing is stored, follows the system language; 1 forces Chinese,
    // and any other value means not Chinese, even on a Chinese system.
    const int language = GlobalSettingModel::IntValue("user/UILanguage", 0);
    if (language != 0) {
        return language == 1;
    }
    return QLocale::system().language() == QLocale::Chinese;
}

A_Err Fennick::CommandHook(AEGP_GlobalRefcon plugin_refconP, AEGP_CommandRefcon refconP, AEGP_Command command,
    AEGP_HookPriority hook_priority, A_Boolean already_handledB, A_Boolean* handledPB)
{
    return HostBoundary([&] {
        auto* fennick = reinterpret_cast<Fennick*>(plugin_refconP);
        if (fennick) {
            fennick->commandHook(command, static_cast<unsigned int>(hook_priority), already_handledB, handledPB);
        }
    });
}

A_Err Fennick::UpdateMenuHook(AEGP_GlobalRefcon plugin_refconP, AEGP_UpdateMenuRefcon, AEGP_WindowType active_window)
{
    return HostBoundary([&] {
        auto* fennick = reinterpret_cast<Fennick*>(plugin_refconP);
        if (fennick) {
            fennick->updateMenuHook(static_cast<char>(active_window));
        }
    });
}

A_Err Fennick::IdleHook(AEGP_GlobalRefcon, AEGP_IdleRefcon, A_long* max_sleepPL)
{
    return HostBoundary([&] {
        if (max_sleepPL) {
            *max_sleepPL = 10;
        }
        // The queue is null until the singleton has been stored, so an idle call that arrives
        // earlier, or after a failed start, does nothing more than set the sleep time.
        if (class IdleQueue* queue = IdleQueue()) {
            queue->updateQueue();
        }
    });
}

void Fennick::commandHook(int command, unsigned int, unsigned char alreadyHandled, unsigned char* handled)
{
    // Leaves the handled flag untouched for commands that are not ours, so the host can go on
    // offering them to others.
    if (alreadyHandled || command != mCommandId) {
        return;
    }
    // The dialog is created on the first use of the command and kept in mMainWindow, so later
    // commands show the same window with its state.
    if (!mMainWindow) {
        mMainWindow = new class MainDialog(nullptr);
    }
    // Clearing just the minimized bit keeps others, such as maximized, and the window returns
    // where it was. In the other branch it is centred each time: a 1200 by 800 dialog in a 1920 by
    // 1055 area is offset by 360 and 127.
    if (mMainWindow->windowState() & Qt::WindowMinimized) {
        mMainWindow->setWindowState((mMainWindow->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    } else {
        mMainWindow->show();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            const QSize size = mMainWindow->size();
            mMainWindow->move(available.topLeft()
                + QPoint((available.width() - size.width()) / 2, (available.height() - size.height()) / 2));
        }
    }
    mMainWindow->raise();
    mMainWindow->activateWindow();
    if (handled) {
        *handled = true;
    }
}

// Enables the command on each menu update and ticks it only when the host reports the panel of
// that name as both shown and frontmost. A failing host call throws to the wrapper in
// UpdateMenuHook.
void Fennick::updateMenuHook(char)
{
    {
        SuiteScoper<AEGP_CommandSuite1> command(mPica, kAEGPCommandSuite, 1);
        ThrowIfErr(command->AEGP_EnableCommand(mCommandId));
    }
    A_Boolean shown = false;
    A_Boolean frontmost = false;
    {
        SuiteScoper<AEGP_WorkspacePanelSuite1> panels(mPica, kAEGPWorkspacePanelSuite, 1);
        ThrowIfErr(panels->AEGP_IsShown(reinterpret_cast<const A_u_char*>(mApplicationName), &shown, &frontmost));
    }
    SuiteScoper<AEGP_CommandSuite1> command(mPica, kAEGPCommandSuite, 1);
    ThrowIfErr(command->AEGP_CheckMarkMenuCommand(mCommandId, shown && frontmost));
}

} // namespace Fennick
} // namespace NQVideoEngine

A_Err EntryPointFunc(
    SPBasicSuite* pica, A_long, A_long, AEGP_PluginID aegp_plugin_id, AEGP_GlobalRefcon* global_refconP)
{
    using NQVideoEngine::Fennick::Fennick;
    return NQVideoEngine::Fennick::HostBoundary([&] {
        // Checked here because shared() answers a null suite with a null instance, which would
        // otherwise look like a successful start to the host.
        if (!pica) {
            throw static_cast<int>(A_Err_PARAMETER);
        }
        // The refcon is written only after this returns, so a constructor that throws leaves the
        // host's value as it was.
        Fennick* fennick = Fennick::shared(pica, aegp_plugin_id);
        if (global_refconP) {
            *global_refconP = reinterpret_cast<AEGP_GlobalRefcon>(fennick);
        }
    });
}
