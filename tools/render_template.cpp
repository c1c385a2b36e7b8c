// render_template <template folder> <out.mp4 | out folder/> [--size WxH] [--fps N] [--file <path>]...: renders
// every frame of a template into an H.264/AAC MP4 file, or into PNG images (frame_00000.png, ...) when the output
// ends in "/" or is an existing folder. --size sets the output size (sides 2 to 8192; an MP4 rounds them down to
// even), --fps the frame rate (up to 240); both default to the template's. --file gives a user file, in order, for
// the template's replaceable assets (a dynamic template's sources). A progress line is kept up to date on standard
// error, where engine messages go as well. Exit status 0 when every frame was written, 1 when the template does
// not load, a user file is missing, a picture the template shows is lost (each named; an MP4 is then removed) or
// the output cannot be written, 2 for wrong arguments.

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "ToolDisplay.h"
#include "TemplateRender.h"

namespace {

const char* const kName = "render_template";

void usage(const char* program)
{
    std::fprintf(
        stderr, "usage: %s <template folder> <out.mp4|out-dir/> [--size WxH] [--fps N] [--file <path>]...\n", program);
}

bool endsWithMp4(const std::string& path)
{
    if (path.size() < 5) {
        return false;
    }
    std::string suffix = path.substr(path.size() - 4);
    for (char& c : suffix) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return suffix == ".mp4";
}

struct Arguments {
    std::string folder;
    std::string out;
    bool frames = false;
    int width = 0;
    int height = 0;
    double fps = 0;
    std::vector<std::string> files;
};

// Fills args; false with the reason in error.
bool parse(int argc, char** argv, Arguments& args, std::string& error)
{
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--file") {
            if (i + 1 >= argc) {
                error = "--file needs a path";
                return false;
            }
            args.files.push_back(argv[++i]);
        } else if (a == "--size" || a == "--fps") {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            const std::string value = argv[++i];
            if (a == "--size" && !nqtool::parseSize(value, args.width, args.height)) {
                error = "bad size '" + value + "': WxH with sides from " + std::to_string(nqtool::kMinSide) + " to "
                    + std::to_string(nqtool::kMaxSide) + " expected";
                return false;
            }
            if (a == "--fps" && !nqtool::parseFps(value, args.fps)) {
                error = "bad frame rate '" + value + "': a number above 0 and up to 240 expected";
                return false;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) {
        error = "a template folder and an output are needed";
        return false;
    }
    args.folder = positional[0];
    args.out = positional[1];
    args.frames = args.out.back() == '/' || nqtool::isDirectory(args.out);
    if (!args.frames && !endsWithMp4(args.out)) {
        error = "the output must be a .mp4 file or a folder (ending in /): " + args.out;
        return false;
    }
    return true;
}

// Renders as the arguments say; the status, with the last line to print (once the template is gone, after the
// engine's last lines) in last.
int run(const Arguments& args, QOpenGLContext* gl, std::string& last)
{
    std::string error;
    nqtool::TemplateRenderer renderer;
    if (!renderer.open(gl, args.folder, args.width, args.height, args.fps, error, args.files)) {
        last = std::string(kName) + ": " + error;
        return 1;
    }
    const bool terminal = isatty(STDERR_FILENO) != 0;
    int shown = -1;
    auto progress = [&](int done, int total) {
        const int percent = total > 0 ? done * 100 / total : 100;
        // Off a terminal only every tenth of the way, so that logs stay short.
        if (!terminal && done != total && percent / 10 == shown / 10) {
            return;
        }
        shown = percent;
        std::fflush(stdout);
        std::fprintf(
            stderr, terminal ? "\r%s: frame %d/%d (%d%%)" : "%s: frame %d/%d (%d%%)\n", kName, done, total, percent);
        if (terminal && done == total) {
            std::fprintf(stderr, "\n");
        }
        std::fflush(stderr);
    };
    const bool ok = args.frames ? nqtool::exportFrames(renderer, args.out, progress, error)
                                : nqtool::exportVideo(renderer, args.out, progress, error);
    if (!ok) {
        last = std::string(shown >= 0 ? "\n" : "") + kName + ": " + error;
        return 1;
    }
    // Every picture the template was to show was made.
    const auto lost = renderer.lostPictures();
    if (!nqtool::reportLostPictures(kName, lost)) {
        if (!args.frames) {
            unlink(args.out.c_str());
        }
        last = std::string(kName) + ": " + std::to_string(lost.size())
            + (lost.size() == 1 ? " picture was" : " pictures were") + " not drawn"
            + (args.frames ? std::string() : ": not written: " + args.out);
        return 1;
    }
    char line[512];
    std::snprintf(line, sizeof(line), "%s: wrote %d frames of %dx%d at %g fps to ", kName, renderer.frameCount(),
        args.frames ? renderer.width() : renderer.width() & ~1,
        args.frames ? renderer.height() : renderer.height() & ~1, renderer.fps());
    last = line + args.out;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        usage(argc > 0 ? argv[0] : kName);
        return 2;
    }
    Arguments args;
    std::string error;
    if (!parse(argc, argv, args, error)) {
        std::fprintf(stderr, "%s: %s\n", kName, error.c_str());
        return 2;
    }
    if (!nqtool::isDirectory(args.folder)) {
        std::fprintf(stderr, "%s: no such template folder: %s\n", kName, args.folder.c_str());
        return 1;
    }
    av_log_set_level(AV_LOG_ERROR);
    nqtool::ToolGL gl;
    if (!gl.start(argc, argv, kName)) {
        return 1;
    }
    // The engine logs to standard output; keep it for messages only.
    const int savedOut = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    std::string last;
    const int status = run(args, gl.context(), last);
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", last.c_str());
    std::fflush(stdout);
    dup2(savedOut, STDOUT_FILENO);
    close(savedOut);
    return status;
}
