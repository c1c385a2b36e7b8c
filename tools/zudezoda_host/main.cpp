// A stand-alone host for the plug-in: loads libJX_Zudezoda.so with dlopen, starts it over the in-memory host
// with a project fixture, and runs a host loop that delivers Qt events and calls the idle hook from a timer. A
// fixture's saved project has its project file, and the plug-in its cache, in a scratch folder of the run.
//
//   zudezoda_host [--plugin FILE] [--no-command] [--idle-calls N] [--refuse-suite NAME] [--list-calls]
//                 [--demo-service] [FIXTURE]
//   zudezoda_host FIXTURE --export normal|dynamic|filter|sticker|camera OUT
//   zudezoda_host FIXTURE --export module OUT --module TYPE

#include <dlfcn.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QSslConfiguration>
#include <QTimer>

#include "DemoService.h"
#include "FakeHost.h"
#include "Helper/TreeRemoval.h"
#include "HostProjectFile.h"
#include "ProcessExit.h"

namespace {

void Usage()
{
    std::fprintf(stderr,
        "usage: zudezoda_host [--plugin FILE] [--no-command] [--idle-calls N] [--refuse-suite NAME]\n"
        "                     [--list-calls] [--demo-service] [FIXTURE]\n"
        "       zudezoda_host FIXTURE --export normal|dynamic|filter|sticker|camera OUT\n"
        "       zudezoda_host FIXTURE --export module OUT --module TYPE\n"
        "  --plugin FILE        the plug-in library (default: the one built beside this tool)\n"
        "  --command            choose the plug-in's menu command once it is loaded (the default)\n"
        "  --no-command         do not choose it: no main window\n"
        "  --idle-calls N       stop after N idle calls (default: run until the main window closes)\n"
        "  --refuse-suite NAME  the host does not supply the named suite\n"
        "  --list-calls         print the host call log on exit\n"
        "  --demo-service       run a demo web service on 127.0.0.1 with a test authority of its own, and\n"
        "                       point the plug-in at it with settings kept apart from the user's, so that\n"
        "                       the demo designer can sign in and every page can be reached\n"
        "  --export KIND OUT    export the fixture's active composition as a template of KIND into the\n"
        "                       folder OUT (created when missing) and exit\n"
        "  --module TYPE        the editing-API module of --export module: transition, filter, video-effect,\n"
        "                       video-animation, track-animation, text-bubble, text-style, text-animation,\n"
        "                       sticker, or its number (1 to 8, 66)\n");
}

// The module type of a name or a number; 0 for neither.
int ModuleType(const std::string& text)
{
    const char* const names[] = {"transition", "filter", "video-effect", "video-animation", "track-animation",
        "text-bubble", "text-style", "text-animation"};
    for (int i = 0; i < 8; ++i) {
        if (text == names[i]) {
            return i + 1;
        }
    }
    if (text == "sticker") {
        return 66;
    }
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && end && !*end && number > 0 && number < 1000 ? static_cast<int>(number) : 0;
}

// Set by SIGINT or SIGTERM while the host loop runs: the loop then ends as when the window closes.
volatile sig_atomic_t gStopRequested = 0;

void RequestStop(int)
{
    gStopRequested = 1;
}

// The demo web service of --demo-service: its folder holds the test authority, the plug-in's settings and cache
// of this run, and is removed with it.
struct DemoService {
    QTemporaryDir folder;
    std::unique_ptr<PluginTest::WebServiceStandIn> service;
};

// Keeps the plug-in's settings and cache of this run in the demo folder (before the plug-in reads any).
bool PrepareDemoSettings(DemoService& demo)
{
    if (!demo.folder.isValid()) {
        std::fprintf(stderr, "zudezoda_host: no folder for the demo service\n");
        return false;
    }
    QDir(demo.folder.path()).mkpath("settings");
    const QString settings = demo.folder.filePath("settings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
    // The demo's pictures and logs stay in its folder too.
    QDir(demo.folder.path()).mkpath("cache");
    ::setenv("XDG_CACHE_HOME", QFile::encodeName(demo.folder.filePath("cache")).constData(), 1);
    return true;
}

// Starts the service, trusts its authority in this process and points the plug-in's settings at it.
bool StartDemoService(DemoService& demo)
{
    QDir(demo.folder.path()).mkpath("authority");
    demo.service = std::make_unique<PluginTest::WebServiceStandIn>(demo.folder.filePath("authority"));
    if (!demo.service->listening()) {
        std::fprintf(stderr, "zudezoda_host: the demo service did not start: %s\n",
            demo.service->error().toUtf8().constData());
        return false;
    }
    PluginTest::ServeDemoAccount(*demo.service);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(tls.caCertificates() + demo.service->authority());
    QSslConfiguration::setDefaultConfiguration(tls);
    const QString base = demo.service->baseUrl();
    QSettings settings;
    settings.setValue("web/serviceAddress", base);
    settings.setValue("web/uploadAddress", base + "upload");
    settings.setValue("web/avatarBaseAddress", base + "uploads/");
    settings.sync();
    std::printf("zudezoda_host: demo web service at %s; sign in as %s with the password \"%s\"\n",
        base.toUtf8().constData(), PluginTest::kDemoAccount, PluginTest::kDemoPassword);
    std::fflush(stdout);
    return true;
}

// The folders an export writes that must not outlive the process: the tool's own scratch folder (the project
// file and its cache) and the one the plug-in's export is writing, which the plug-in's function removes. Both are
// removed without allocating, from names made when the folder is named, as a run that ran out of memory removes
// them too.
struct ScratchFolders {
    // Held while the tool's folder is named or removed; recursive, so that a process ended while the lock is held
    // removes them from the same thread.
    std::recursive_mutex lock;
    // The tool's folder in the file system's encoding (empty for none), and the name it is moved to before it goes.
    char tool[PATH_MAX] = {};
    char away[PATH_MAX + 16] = {};
    std::atomic<int (*)()> plugin{nullptr};
    // The thread (its id) that ends the process, removing the folders and saying so: the first to come of the normal
    // end, a stop signal, std::terminate, an exception or a fatal signal. 0 until one comes.
    std::atomic<long> ender{0};

    enum class Claim { Taken, Held, Elsewhere };
    // Taken: this thread now ends the process. Held: it already does (something went wrong as it ended).
    // Elsewhere: another thread ends it.
    Claim claimEnd() noexcept
    {
        const long self = ::syscall(SYS_gettid);
        long expected = 0;
        if (ender.compare_exchange_strong(expected, self)) {
            return Claim::Taken;
        }
        return expected == self ? Claim::Held : Claim::Elsewhere;
    }
    bool endedElsewhere() const noexcept
    {
        const long by = ender.load();
        return by != 0 && by != ::syscall(SYS_gettid);
    }

    // False when the name does not fit.
    bool name(const QString& folder)
    {
        std::lock_guard<std::recursive_mutex> hold(lock);
        const QByteArray native = QFile::encodeName(folder);
        if (native.size() + 16 >= PATH_MAX) {
            return false;
        }
        std::snprintf(tool, sizeof(tool), "%s", native.constData());
        std::snprintf(away, sizeof(away), "%s.stopped", native.constData());
        return true;
    }

    // The tool's folder alone; true when it is gone. Renamed first, so that the plug-in still writing its cache
    // by its path makes nothing in it again.
    bool removeTool() noexcept
    {
        std::lock_guard<std::recursive_mutex> hold(lock);
        if (tool[0] == '\0') {
            return true;
        }
        ::rename(tool, away);
        // Either name may be left by an earlier try.
        const bool moved = NQVideoEngine::Fennick::RemoveTree(away);
        const bool removed = NQVideoEngine::Fennick::RemoveTree(tool) && moved;
        if (removed) {
            tool[0] = '\0';
        }
        return removed;
    }

    // Both; true when neither is left.
    bool remove() noexcept
    {
        const auto stop = plugin.load();
        const bool plugins = !stop || stop() == 0;
        return removeTool() && plugins;
    }

    // What is left for a line on standard error: the tool's folder when it stayed, else null.
    const char* left() const noexcept
    {
        struct stat info;
        if (tool[0] == '\0') {
            return nullptr;
        }
        return ::lstat(tool, &info) == 0 ? tool : away;
    }
};

// A line put together in a fixed buffer (cut at its end), for standard error with one write(2): usable where nothing
// may allocate, in a signal handler too.
class Line {
public:
    Line& operator<<(const char* text) noexcept
    {
        for (; text && *text && mLength + 1 < sizeof(mText); ++text) {
            mText[mLength++] = *text;
        }
        return *this;
    }
    Line& operator<<(int number) noexcept
    {
        char digits[16];
        int count = 0;
        unsigned value = number < 0 ? 0u - static_cast<unsigned>(number) : static_cast<unsigned>(number);
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        if (number < 0) {
            digits[count++] = '-';
        }
        while (count > 0 && mLength + 1 < sizeof(mText)) {
            mText[mLength++] = digits[--count];
        }
        return *this;
    }
    const char* text() noexcept
    {
        mText[mLength] = '\0';
        return mText;
    }
    void write() noexcept
    {
        mText[mLength++] = '\n';
        const ssize_t written = ::write(STDERR_FILENO, mText, mLength);
        (void)written;
    }

private:
    char mText[PATH_MAX + 512];
    size_t mLength = 0;
};

// Writes "zudezoda_host: <what>; " and what became of the scratch folders, as one line on standard error, without
// allocating.
void SayEnded(const char* what, const ScratchFolders& folders, bool removed) noexcept
{
    Line line;
    line << "zudezoda_host: " << what << "; ";
    if (removed) {
        line << "the scratch folders are removed";
    } else if (const char* left = folders.left()) {
        line << "the scratch folder " << left << " could not be removed";
    } else {
        line << "the export's scratch folder could not be removed";
    }
    line.write();
}

// A new folder of this user only in the temporary folder, for the run's project file and the plug-in's cache; empty
// when none can be made.
QString MakeScratchFolder()
{
    QByteArray name = QFile::encodeName(QDir::tempPath() + "/zudezoda_host-XXXXXX");
    return ::mkdtemp(name.data()) ? QFile::decodeName(name) : QString();
}

// The main thread once a stop signal came: it waits for the thread that took it to end the process.
[[noreturn]] void AwaitStop()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
}

// The signals that end the tool: blocked in every thread from here on, and taken by one thread that removes
// the scratch folders and then ends the process with the shell's status for the signal.
sigset_t StopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaddset(&set, signal);
    }
    return set;
}

void CleanUpOnStopSignals(ScratchFolders& folders)
{
    const sigset_t set = StopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set, &folders] {
        int signal = 0;
        // The process is ended by the thread that came first; a stop signal after it is left to that one.
        if (sigwait(&set, &signal) != 0 || folders.claimEnd() != ScratchFolders::Claim::Taken) {
            return;
        }
        const bool removed = folders.remove();
        Line what;
        what << "stopped by signal " << signal;
        SayEnded(what.text(), folders, removed);
        std::_Exit(128 + signal);
    }).detach();
}

int Run(int argc, char** argv, ScratchFolders& folders);

// The folders of this run, for the handler of std::terminate.
ScratchFolders* gFolders = nullptr;

// A run that ends in std::terminate (an exception thrown where none may pass, often out of memory) still removes
// its scratch folders, says what became of them on its one line of standard error and aborts.
[[noreturn]] void Terminated()
{
    if (gFolders) {
        switch (gFolders->claimEnd()) {
        case ScratchFolders::Claim::Taken:
            SayEnded("stopped by std::terminate", *gFolders, gFolders->remove());
            break;
        case ScratchFolders::Claim::Held:
            break;
        case ScratchFolders::Claim::Elsewhere:
            AwaitStop();
        }
    }
    std::abort();
}

// The signals of a fault (an access to memory the process does not have, as the stand-in's script engine makes when
// memory runs out, a bus error, an abort), what the line says of each, and how each was handled before.
struct Fault {
    int signal;
    const char* what;
};
const Fault kFaults[] = {{SIGSEGV, "a segmentation fault"}, {SIGBUS, "a bus error"}, {SIGABRT, "an abort"},
    {SIGFPE, "an arithmetic fault"}, {SIGILL, "an illegal instruction"}};
constexpr size_t kFaultCount = sizeof(kFaults) / sizeof(kFaults[0]);
struct sigaction gBeforeFaults[kFaultCount];

// A fault, whatever its cause, still removes the scratch folders and says so on the line of standard error; then
// the signal ends the process. A fault the processor raised comes again as the handler returns, to the handler there
// was before (a sanitizer's, which reports it); a signal that was sent is sent again, to its default action. A fault
// while this thread or another ends the process ends it at once, saying nothing more.
void Faulted(int signal, siginfo_t* info, void*)
{
    const int error = errno;
    const bool sent = info == nullptr || info->si_code <= 0;
    for (size_t i = 0; i < kFaultCount; ++i) {
        if (kFaults[i].signal != signal) {
            continue;
        }
        if (gFolders && gFolders->claimEnd() == ScratchFolders::Claim::Taken) {
            const bool removed = gFolders->remove();
            Line what;
            what << "stopped by signal " << signal << " (" << kFaults[i].what << ")";
            SayEnded(what.text(), *gFolders, removed);
        }
        struct sigaction fallback { };
        fallback.sa_handler = SIG_DFL;
        sigaction(signal, sent ? &fallback : &gBeforeFaults[i], nullptr);
    }
    errno = error;
    if (sent) {
        ::raise(signal);
    }
}

// On a stack of its own, so that a fault of an exhausted stack is handled too.
void HandleFaults()
{
    static char stack[256 << 10];
    stack_t alternate{};
    alternate.ss_sp = stack;
    alternate.ss_size = sizeof(stack);
    sigaltstack(&alternate, nullptr);
    struct sigaction action { };
    action.sa_sigaction = Faulted;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kFaultCount; ++i) {
        sigaction(kFaults[i].signal, &action, &gBeforeFaults[i]);
    }
}

// The name in the file system's encoding; false when the encoding cannot hold it (Qt reaches files only
// through names it holds, so no file of that name can be reached).
bool FileName(const char* given, QString* name)
{
    const QByteArray bytes(given);
    *name = QFile::decodeName(bytes);
    return QFile::encodeName(*name) == bytes;
}

// After an exception: the scratch folders go (unless another thread is ending the process) and the reason is the
// one line on standard error.
void Ended(ScratchFolders& folders, const std::string& reason)
{
    if (folders.claimEnd() == ScratchFolders::Claim::Elsewhere) {
        AwaitStop();
    }
    const bool removed = folders.remove();
    if (removed) {
        std::fprintf(stderr, "zudezoda_host: %s\n", reason.c_str());
    } else {
        SayEnded(reason.c_str(), folders, false);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Whatever ends the run (an exception anywhere, std::terminate, a fault, or a stop signal during an export), no
    // scratch folder stays.
    static ScratchFolders folders;
    gFolders = &folders;
    std::set_terminate(Terminated);
    HandleFaults();
    try {
        const int status = Run(argc, argv, folders);
        if (folders.claimEnd() == ScratchFolders::Claim::Elsewhere) {
            AwaitStop();
        }
        if (!folders.removeTool()) {
            std::fprintf(stderr, "zudezoda_host: the scratch folder %s could not be removed\n", folders.left());
        }
        return status;
    } catch (const std::bad_alloc&) {
        Ended(folders, "out of memory");
    } catch (const std::exception& error) {
        Ended(folders, std::string("stopped: ") + error.what());
    } catch (...) {
        Ended(folders, "stopped on an unknown exception");
    }
    std::fflush(stderr);
    exitAtOnce(6);
}

namespace {

int Run(int argc, char** argv, ScratchFolders& folders)
{
    std::string pluginFile = ZUDEZODA_PLUGIN_FILE;
    std::string fixture;
    bool command = true;
    bool listCalls = false;
    long idleCalls = -1;
    const char* exportKind = nullptr;
    const char* exportFolder = nullptr;
    const char* moduleName = nullptr;
    bool demoService = false;
    HostStandIn::FakeHost host;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zudezoda_host: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--plugin") {
            pluginFile = next();
        } else if (arg == "--command") {
            command = true;
        } else if (arg == "--no-command") {
            command = false;
        } else if (arg == "--list-calls") {
            listCalls = true;
        } else if (arg == "--demo-service") {
            demoService = true;
        } else if (arg == "--idle-calls") {
            char* end = nullptr;
            const char* value = next();
            idleCalls = std::strtol(value, &end, 10);
            if (!end || *end || idleCalls < 0) {
                std::fprintf(stderr, "zudezoda_host: --idle-calls takes a count, not \"%s\"\n", value);
                return 2;
            }
        } else if (arg == "--export") {
            exportKind = next();
            exportFolder = next();
            command = false;
        } else if (arg == "--module") {
            moduleName = next();
        } else if (arg == "--refuse-suite") {
            host.refuseSuite(next());
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "zudezoda_host: unknown option %s\n", arg.c_str());
            Usage();
            return 2;
        } else {
            fixture = arg;
        }
    }

    // A headless export shows nothing: it needs no display, whatever platform the environment would choose.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (exportKind && (!platform || !*platform)) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Names are read in the file system's encoding, as the plug-in's application reads them.
    std::setlocale(LC_ALL, "");
    QString fixturePath;
    QString exportPath;
    for (const auto& name :
        {std::make_pair(fixture.c_str(), &fixturePath), std::make_pair(exportFolder, &exportPath)}) {
        if (name.first && !FileName(name.first, name.second)) {
            std::fprintf(stderr, "zudezoda_host: the name %s is not valid in the file system's encoding\n", name.first);
            return 2;
        }
    }

    auto printCalls = [&] {
        if (listCalls) {
            for (const std::string& call : host.calls()) {
                std::printf("%s\n", call.c_str());
            }
            std::fflush(stdout);
        }
    };

    if (!fixture.empty()) {
        QString error;
        if (!host.loadProject(fixturePath, &error)) {
            std::fprintf(stderr, "zudezoda_host: fixture not loaded: %s\n", error.toUtf8().constData());
            return 1;
        }
    }

    const bool moduleExport = exportKind && std::string(exportKind) == "module";
    if (moduleExport != (moduleName != nullptr)) {
        std::fprintf(stderr, "zudezoda_host: --module goes with --export module, and --export module needs it\n");
        return 2;
    }

    // A saved project has its file on disk, and the plug-in keeps its cache beside it: the file goes into a
    // scratch folder of this run, out of the fixture's folder. A headless export needs a saved project.
    if (exportKind) {
        if (fixture.empty()) {
            std::fprintf(stderr, "zudezoda_host: --export needs a fixture\n");
            return 2;
        }
        if (host.project().path.isEmpty()) {
            host.project().path = "project.aep";
        }
        // Before any thread starts, so that every thread leaves the stop signals to the cleaning one.
        CleanUpOnStopSignals(folders);
    }
    // Made and named at once, so that whatever ends the run removes it.
    std::unique_lock<std::recursive_mutex> naming(folders.lock);
    const QString scratch = MakeScratchFolder();
    if (!scratch.isEmpty() && !folders.name(scratch)) {
        ::rmdir(QFile::encodeName(scratch).constData());
        std::fprintf(stderr, "zudezoda_host: the scratch folder's name %s is too long\n", scratch.toUtf8().constData());
        return 1;
    }
    naming.unlock();
    if (!fixture.empty()) {
        QString error;
        if (scratch.isEmpty() || !PluginTest::GiveSavedProjectItsFile(host, QDir(scratch).filePath("project"), &error)) {
            std::fprintf(stderr, "zudezoda_host: no scratch folder for the project file%s%s\n",
                error.isEmpty() ? "" : ": ", error.toUtf8().constData());
            return 1;
        }
    }

    if (!exportKind) {
        // Interrupting the host loop still removes the scratch and demo folders.
        ::signal(SIGINT, RequestStop);
        ::signal(SIGTERM, RequestStop);
    }
    std::unique_ptr<DemoService> demo;
    if (demoService) {
        if (exportKind) {
            std::fprintf(stderr, "zudezoda_host: --demo-service does not go with --export\n");
            return 2;
        }
        demo = std::make_unique<DemoService>();
        if (!PrepareDemoSettings(*demo)) {
            return 1;
        }
    }

    void* library = dlopen(pluginFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "zudezoda_host: %s\n", dlerror());
        return 1;
    }
    auto entry = reinterpret_cast<AEGP_PluginInitFuncPrototype>(dlsym(library, "EntryPointFunc"));
    if (!entry) {
        std::fprintf(stderr, "zudezoda_host: no EntryPointFunc in %s\n", pluginFile.c_str());
        return 1;
    }

    const A_Err err = host.loadPlugin(entry);
    if (err != A_Err_NONE) {
        std::fprintf(stderr, "zudezoda_host: EntryPointFunc returned %d\n", err);
        printCalls();
        return 3;
    }
    // The plug-in created the process's application; this loop stands for the host's run loop.
    if (!QCoreApplication::instance()) {
        std::fprintf(stderr, "zudezoda_host: the plug-in started no application\n");
        return 1;
    }
    if (demo && !StartDemoService(*demo)) {
        return 1;
    }
    if (exportKind) {
        using ExportFunc = int (*)(const char*, const char*);
        using ModuleExportFunc = int (*)(int, const char*);
        folders.plugin = reinterpret_cast<int (*)()>(dlsym(library, "ZudezodaStopExport"));
        const char* symbol = moduleExport ? "ZudezodaExportModule" : "ZudezodaExportTemplate";
        void* function = dlsym(library, symbol);
        if (!function) {
            std::fprintf(stderr, "zudezoda_host: no %s in %s\n", symbol, pluginFile.c_str());
            return 1;
        }
        if (!QDir().mkpath(exportPath)) {
            std::fprintf(stderr, "zudezoda_host: folder %s could not be made\n", exportFolder);
            return 1;
        }
        const QByteArray folder = QFile::encodeName(QDir(exportPath).absolutePath());
        const int exported = moduleExport
            ? reinterpret_cast<ModuleExportFunc>(function)(ModuleType(moduleName), folder.constData())
            : reinterpret_cast<ExportFunc>(function)(exportKind, folder.constData());
        if (folders.endedElsewhere()) {
            AwaitStop();
        }
        if (exported != 0) {
            using ErrorFunc = const char* (*)();
            auto reason = reinterpret_cast<ErrorFunc>(dlsym(library, "ZudezodaExportError"));
            const char* text = reason ? reason() : nullptr;
            if (text && *text) {
                std::fprintf(stderr, "zudezoda_host: the export failed (%d): %s\n", exported, text);
            } else {
                std::fprintf(stderr, "zudezoda_host: the export failed (%d)\n", exported);
            }
        }
        printCalls();
        std::fflush(stdout);
        // The process ends without destructors: the scratch folder goes first.
        if (folders.claimEnd() == ScratchFolders::Claim::Elsewhere) {
            AwaitStop();
        }
        if (!folders.removeTool()) {
            std::fprintf(stderr, "zudezoda_host: the scratch folder %s could not be removed\n", folders.left());
        }
        exitAtOnce(exported == 0 ? 0 : 5);
    }
    host.updateMenus();
    if (command && !host.menuCommands().empty()) {
        A_Boolean handled = false;
        const A_Err commandErr = host.runCommand(host.menuCommands().front().id, false, &handled);
        if (commandErr != A_Err_NONE) {
            std::fprintf(stderr, "zudezoda_host: the menu command returned %d\n", commandErr);
        }
    }

    int result = 0;
    long idleDone = 0;
    QEventLoop loop;
    QTimer idleTimer;
    idleTimer.setInterval(10);
    QObject::connect(&idleTimer, &QTimer::timeout, [&] {
        if (gStopRequested || (idleCalls >= 0 && idleDone >= idleCalls)) {
            loop.quit();
            return;
        }
        for (A_Err idleErr : host.pumpIdle(1)) {
            if (idleErr != A_Err_NONE) {
                std::fprintf(stderr, "zudezoda_host: the idle hook returned %d\n", idleErr);
                result = 4;
            }
        }
        ++idleDone;
        idleTimer.setInterval(host.lastMaxSleep() > 0 ? host.lastMaxSleep() : 10);
    });
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(gui, &QGuiApplication::lastWindowClosed, &loop, &QEventLoop::quit);
    }
    idleTimer.start();
    if (idleCalls != 0) {
        loop.exec();
    }
    printCalls();
    // The demo's authority and settings go with it.
    demo.reset();
    // The plug-in is never unloaded while the host runs; the process ends here, without destructors.
    std::fflush(stdout);
    folders.claimEnd();
    if (!folders.removeTool()) {
        std::fprintf(stderr, "zudezoda_host: the scratch folder %s could not be removed\n", folders.left());
    }
    exitAtOnce(result);
}

} // namespace
