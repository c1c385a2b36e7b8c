// render_frame <template folder> <time in seconds> <out.png> [--file <path>]... [user file...]: loads a template
// (a dynamic one with the user's files laid out), draws the frame at that time on an offscreen GL context and
// writes it as a PNG (RGBA, not premultiplied). Exit status 0 when the frame was written, 1 when the template
// does not load, a user file is missing or the frame cannot be drawn or written, 2 for wrong arguments. Engine
// messages go to standard error.

#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ToolDisplay.h"
#include "core/TimeUnit.h"
#include "runtime/RenderContext.h"
#include "template/Config.h"
#include "TemplateRender.h"

using namespace NQVideoEngine::Core;

namespace {

bool parseTime(const char* text, double& seconds)
{
    char* end = nullptr;
    errno = 0;
    seconds = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0' && std::isfinite(seconds) && seconds >= 0;
}

int render(const std::string& folder, double seconds, const std::string& out, const std::vector<std::string>& files)
{
    nqtool::OffscreenGL gl;
    std::string error;
    if (!gl.create(error)) {
        std::fprintf(stderr, "render_frame: %s\n", error.c_str());
        return 1;
    }
    QOpenGLContext& context = *gl.context();

    int status = 1;
    {
        nqtool::TemplateRenderer opened;
        if (!opened.applyUserFiles(folder, files, error)) {
            std::fprintf(stderr, "render_frame: %s\n", error.c_str());
            return 1;
        }
        Config& config = *opened.config();
        RenderContext player(&config, &context, false, 0, -1);
        if (!player.isValid()) {
            std::fprintf(stderr, "render_frame: the template does not load: %s%s\n", folder.c_str(),
                nqtool::TemplateRenderer::DynamicHint(config, files).c_str());
            return 1;
        }
        player.setCurrentCompTime(TimeUnit(seconds, config.frameRate()));
        int width = 0;
        int height = 0;
        unsigned char* pixels = player.drawToMemory(width, height, true);
        if (pixels == nullptr) {
            std::fprintf(stderr, "render_frame: the frame cannot be drawn\n");
        } else {
            const QImage frame(pixels, width, height, width * 4, QImage::Format_RGBA8888_Premultiplied);
            if (frame.convertToFormat(QImage::Format_RGBA8888).save(QString::fromStdString(out), "PNG")) {
                status = 0;
            } else {
                std::fprintf(stderr, "render_frame: cannot write %s\n", out.c_str());
            }
            free(pixels);
        }
        player.unprepare();
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 0;
    std::vector<std::string> positional;
    std::vector<std::string> files;
    bool usable = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--file" && i + 1 < argc) {
            files.push_back(argv[++i]);
        } else if (a.size() > 1 && a[0] == '-' && positional.size() != 1) {
            usable = false; // an unknown option (a negative time is refused below)
        } else {
            positional.push_back(a);
        }
    }
    if (!usable || positional.size() < 3 || !parseTime(positional[1].c_str(), seconds)) {
        std::fprintf(stderr, "usage: %s <template folder> <time in seconds> <out.png> [--file <path>]... [user file...]\n",
            argc > 0 ? argv[0] : "");
        return 2;
    }
    files.insert(files.end(), positional.begin() + 3, positional.end());
    if (!nqtool::ensureDisplay(argc, argv, "render_frame")) {
        return 1;
    }
    QGuiApplication app(argc, argv);
    // The engine logs to standard output; keep it for messages only.
    const int savedOut = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    const int status = render(positional[0], seconds, positional[2], files);
    std::fflush(stdout);
    dup2(savedOut, STDOUT_FILENO);
    close(savedOut);
    return status;
}
