// render_frame <template folder> <time in seconds> <out.png> [--file <path>]... [user file...]: loads a template
// (a dynamic one with the user's files laid out), draws the frame at that time on an offscreen GL context and
// writes it as a PNG (RGBA, not premultiplied). Exit status 0 when the frame was written, 1 when the template
// does not load, a user file is missing, a picture the template shows is lost (each named) or the frame cannot be
// drawn or written, 2 for wrong arguments. Engine messages go to standard error.

#include <QOpenGLContext>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ToolDisplay.h"
#include "core/TimeUnit.h"
#include "runtime/RenderContext.h"
#include "template/Config.h"
#include "FramePng.h"
#include "TemplateRender.h"

using namespace NQVideoEngine::Core;

namespace {

// Prints the reason as the last line; status 1.
int fail(const std::string& reason)
{
    std::fflush(stdout);
    std::fprintf(stderr, "render_frame: %s\n", reason.c_str());
    return 1;
}

bool parseTime(const char* text, double& seconds)
{
    char* end = nullptr;
    errno = 0;
    seconds = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0' && std::isfinite(seconds) && seconds >= 0;
}

int render(const std::string& folder, double seconds, const std::string& out, const std::vector<std::string>& files,
    QOpenGLContext& context)
{
    // The reason is printed once the template is gone, after the engine's last lines.
    const std::string reason = [&]() -> std::string {
        std::string error;
        nqtool::TemplateRenderer opened;
        if (!opened.applyUserFiles(folder, files, error)) {
            return error;
        }
        Config& config = *opened.config();
        RenderContext player(&config, &context, false, 0, -1);
        if (!player.isValid()) {
            return "the template does not load: " + folder + nqtool::TemplateRenderer::DynamicHint(config, files);
        }
        player.setCurrentCompTime(TimeUnit(seconds, config.frameRate()));
        int width = 0;
        int height = 0;
        unsigned char* pixels = player.drawToMemory(width, height, true);
        const auto lost = player.lostPictures();
        if (pixels == nullptr) {
            error = "the frame cannot be drawn";
        } else if (!nqtool::reportLostPictures("render_frame", lost)) {
            error = std::to_string(lost.size()) + (lost.size() == 1 ? " picture was" : " pictures were")
                + " not drawn: not written: " + out;
        } else if (!nqtool::SaveFramePng(pixels, width, height, out)) {
            error = "cannot write " + out;
        }
        free(pixels);
        player.unprepare();
        return error;
    }();
    return reason.empty() ? 0 : fail(reason);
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
    nqtool::ToolGL gl;
    if (!gl.start(argc, argv, "render_frame")) {
        return 1;
    }
    // The engine logs to standard output; keep it for messages only.
    const int savedOut = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    int status = 1;
    try {
        status = render(positional[0], seconds, positional[2], files, *gl.context());
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fprintf(stderr, "render_frame: out of memory\n");
    }
    std::fflush(stdout);
    dup2(savedOut, STDOUT_FILENO);
    close(savedOut);
    return status;
}
