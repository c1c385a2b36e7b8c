/*
 * Lets one process run many fuzz inputs: logging is silenced, one GL context is kept current, and
 * an input's files go into a numbered folder that the next request for a folder removes. A target
 * sets up logging and GL first, then takes a folder, writes its files there and may have the
 * folder rendered as a template. The scratch state and the GL objects are function-local statics,
 * made on first use. Folder errors land in error codes that are not examined, so a folder that
 * could not be made shows up as a write returning false.
 */
#include "support/FuzzSupport.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

extern "C" {
#include <libavutil/log.h>
}

#include "core/TimeUnit.h"
#include "core/corelog.h"
#include "runtime/RenderContext.h"
#include "runtime/RenderSettings.h"
#include "template/Config.h"

namespace nqfuzz {

namespace {

void dropQtMessage(QtMsgType, const QMessageLogContext&, const QString&) { }

// QGuiApplication takes argc by reference and keeps using argc and argv, so they must live as long
// as the application and cannot be locals of ensureGL.
int gArgc = 1;
char gArgv0[] = "nq-fuzz";
char* gArgv[] = {gArgv0, nullptr};

struct Scratch {
    std::string root;
    std::string previous;
    unsigned long long counter = 0;
    Scratch()
    {
        const char* tmp = std::getenv("TMPDIR");
        // With TMPDIR unset or empty and process id 4242 the root is "/tmp/nq-fuzz-4242"; the id
        // keeps parallel processes out of each other's folders.
        root = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/nq-fuzz-" + std::to_string(getpid());
        std::error_code error;
        // Process ids are reused, so a folder left by an earlier process with this id is cleared
        // first.
        std::filesystem::remove_all(root, error);
        std::filesystem::create_directories(root, error);
    }
    // Runs at normal exit, as the object is a static; abort() skips it and leaves the folder
    // behind.
    ~Scratch()
    {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
};

Scratch& scratch()
{
    static Scratch s;
    return s;
}

} // namespace

void quietLogs()
{
    initLogger();
    setLoggerLevel(JX_LOG_LEVEL_OFF);
    qInstallMessageHandler(dropQtMessage);
    av_log_set_level(AV_LOG_QUIET);
}

void ensureGL()
{
    static QOpenGLContext* context = nullptr;
    static QOffscreenSurface* surface = nullptr;
    if (context == nullptr) {
        // Qt allows one application object per process, so an existing one is used as it is.
        if (QCoreApplication::instance() == nullptr) {
            // Never destroyed: tearing Qt's platform objects down at exit is not safe.
            new QGuiApplication(gArgc, gArgv);
        }
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setVersion(3, 2);
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setStencilBufferSize(8);
        format.setDepthBufferSize(24);
        format.setAlphaBufferSize(8);
        context = new QOpenGLContext;
        context->setFormat(format);
        surface = new QOffscreenSurface;
        if (!context->create()) {
            std::fprintf(stderr, "nq-fuzz: no OpenGL context (run under Xvfb)\n");
            std::abort();
        }
        // The surface takes the format the context really got, which can differ from the one
        // requested, so that the two fit together in makeCurrent.
        surface->setFormat(context->format());
        surface->create();
    }
    // Tested on every call, not just the first, because code run since then may have made another
    // context current, or none.
    if (QOpenGLContext::currentContext() != context && !context->makeCurrent(surface)) {
        std::fprintf(stderr, "nq-fuzz: cannot make the OpenGL context current\n");
        std::abort();
    }
}

std::string freshFolder()
{
    Scratch& s = scratch();
    std::error_code error;
    if (!s.previous.empty()) {
        std::filesystem::remove_all(s.previous, error);
    }
    // Kept without the trailing slash that the caller gets; the counter only grows, so the paths
    // run root/1, root/2 and so on.
    s.previous = s.root + "/" + std::to_string(++s.counter);
    std::filesystem::create_directories(s.previous, error);
    return s.previous + "/";
}

bool writeFile(const std::string& path, const void* data, size_t size)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    // With size 0 nothing is written and data may be null, yet fopen has already created the empty
    // file.
    const bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    // fclose stands first so that the file is closed even after a short write; it also flushes, so
    // a full disk may only show here.
    return std::fclose(file) == 0 && ok;
}

bool writeFile(const std::string& path, const std::string& text)
{
    return writeFile(path, text.data(), text.size());
}

std::string mediaFolder()
{
    const char* folder = std::getenv("NQ_FUZZ_MEDIA");
    return folder != nullptr ? std::string(folder) : std::string();
}

void addMedia(const std::string& folder, const std::string& sub)
{
    const std::string media = mediaFolder();
    if (media.empty()) {
        return;
    }
    // Copies, not links: the readers confine paths to their folder after resolving links.
    std::error_code error;
    // An empty sub leaves the target as the folder itself.
    const std::filesystem::path target = std::filesystem::path(folder) / sub;
    std::filesystem::create_directories(target, error);
    std::filesystem::copy(media, target,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, error);
}

std::vector<std::string> splitParts(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string separator(kPartSeparator);
    std::vector<std::string> parts;
    size_t start = 0;
    // "a\n#--\nb" is found at 1, gives "a", and the search resumes at 6 for "b". Input without a
    // separator, even empty input, gives one part, so part 0 exists for callers; a separator at
    // the very end adds an empty last part.
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

void loadTemplate(const std::string& folder, const std::string* replaceJson)
{
    using namespace NQVideoEngine::Core;
    ensureGL();
    Config config(folder, false);
    if (!config.isValid()) {
        return;
    }
    config.getSettings()->setResolutionRatio(RenderSettings::ResolutionRatio25);
    config.getSettings()->setAudioManagerEnabled(false);
    // The document goes into the config before the context is built from it; the context is told
    // to apply it further down, once it proved valid.
    if (replaceJson != nullptr) {
        config.setReplaceableConfig(*replaceJson, false);
    }
    RenderContext context(&config, nullptr, false, 0, -1);
    if (!context.isValid()) {
        return;
    }
    if (replaceJson != nullptr) {
        context.handleConfigReplaceJson(nullptr);
    }
    context.draw();
    const double fps = config.frameRate();
    if (fps > 0 && config.duration() > 1) {
        // The cast drops any fraction: a duration of 5 gives 2. Durations up to 1 are left out, as
        // the first draw already covers them.
        context.setCurrentCompTime(TimeUnit(static_cast<long long>(config.duration() / 2), fps));
        context.draw();
    }
}

} // namespace nqfuzz
