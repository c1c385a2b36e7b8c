// render_edit <edit.json> <out.mp4>: loads an editing document and exports it into an H.264 MP4 file (with AAC
// sound when the edit has audio tracks) at the document's size and frame rate. Relative and absolute media
// paths of the document must lie inside the document's folder. A progress line is kept up to date on standard
// error, where engine messages go as well. Exit status 0 when the file was written, 1 when the document is not a
// regular file or does not load whole (a track left out, a member of another kind than it is read as), when a
// track lost a picture it was to show (each named on standard error; the file is removed) or the output cannot
// be written, 2 for wrong arguments.

#include <rapidjson/document.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "ToolDisplay.h"
#include "TemplateRender.h"
#include "core/JsonParse.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQUtilTools.h"
#include "edit/include/NQJXEditManager.h"

namespace {

const char* const kName = "render_edit";

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    char line[4096];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(line, sizeof(line), pattern, args);
    va_end(args);
    return line;
}

void usage(const char* program)
{
    std::fprintf(stderr, "usage: %s <edit.json> <out.mp4>\n", program);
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

// The folder of a file path, made absolute.
std::string folderOf(const std::string& path)
{
    char* resolved = realpath(path.c_str(), nullptr);
    std::string full = resolved != nullptr ? resolved : path;
    std::free(resolved);
    const size_t slash = full.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : full.substr(0, slash));
}

// The text of a regular file. A pipe, a device or a folder is refused before anything is read from it: a pipe
// would block the read until a writer comes.
bool readFile(const std::string& path, std::string& text, std::string& error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st { };
    if (fd < 0 || fstat(fd, &st) != 0) {
        error = "cannot read " + path;
    } else if (!S_ISREG(st.st_mode)) {
        error = "cannot read " + path + ": not a regular file";
    } else {
        char buffer[65536];
        ssize_t n = 0;
        while ((n = read(fd, buffer, sizeof(buffer))) > 0 || (n < 0 && errno == EINTR)) {
            text.append(buffer, n > 0 ? static_cast<size_t>(n) : 0);
        }
        if (n < 0) {
            error = "cannot read " + path;
        }
    }
    if (fd >= 0) {
        close(fd);
    }
    return error.empty();
}

size_t trackCount(const rapidjson::Value& composite)
{
    if (!composite.IsObject()) {
        return 0;
    }
    const auto tracks = composite.FindMember("tracks");
    return tracks != composite.MemberEnd() && tracks->value.IsArray() ? tracks->value.Size() : 0;
}

// What the loaded edit holds of the document's tracks.
struct LoadedTracks {
    size_t total = 0; // tracks the document holds
    size_t missing = 0; // of those, tracks the edit lacks (a refused file, a composite that could not be made)
};

LoadedTracks loadedTracks(const rapidjson::Document& document, NQEdit::NQJXEditManager& edit)
{
    LoadedTracks loaded;
    const auto take = [&](const rapidjson::Value& composite, const std::map<std::string, NQEdit::NQJXTrack*>* tracks) {
        const size_t wanted = trackCount(composite);
        const size_t have = tracks != nullptr ? tracks->size() : 0;
        loaded.total += wanted;
        loaded.missing += wanted > have ? wanted - have : 0;
    };
    const auto base = document.FindMember("base");
    if (base != document.MemberEnd()) {
        take(base->value, &edit.tracks());
    }
    const auto composites = document.FindMember("composite");
    if (composites == document.MemberEnd() || !composites->value.IsArray()) {
        return loaded;
    }
    for (const rapidjson::Value& composite : composites->value.GetArray()) {
        const auto name = composite.IsObject() ? composite.FindMember("name") : composite.MemberEnd();
        NQEdit::NQJXComposite* made = nullptr;
        if (composite.IsObject() && name != composite.MemberEnd() && name->value.IsString()) {
            made = edit.composite(name->value.GetString());
        }
        take(composite, made != nullptr ? &made->tracks() : nullptr);
    }
    return loaded;
}

// A whole number of the document's "options" (an integer or a double without fraction) within low .. high; 0 when
// it is absent or another value.
int documentOption(const rapidjson::Document& document, const char* key, int low, int high)
{
    const auto options = document.FindMember("options");
    if (options == document.MemberEnd() || !options->value.IsObject()) {
        return 0;
    }
    const auto value = options->value.FindMember(key);
    if (value == options->value.MemberEnd() || !value->value.IsNumber()) {
        return 0;
    }
    const double number = value->value.GetDouble();
    return number == std::floor(number) && number >= low && number <= high ? static_cast<int>(number) : 0;
}

// Exports the document; the status, with the last line to print (once the edit is gone, after the engine's last
// lines) in last.
int run(const std::string& documentPath, const std::string& text, const rapidjson::Document& document,
    const std::string& out, std::string& last)
{
    const int maxFps = static_cast<int>(NQEdit::NQUtilTools::kMaxEditFps);
    // No size or rate of its own: the edit is made at the document's, which its load takes again.
    NQEdit::NQJXOptions options(documentOption(document, "width", nqtool::kMinSide, nqtool::kMaxSide),
        documentOption(document, "height", nqtool::kMinSide, nqtool::kMaxSide),
        documentOption(document, "fps", 1, maxFps));
    options.setEnableAudio(true);
    NQEdit::NQJXEditManager edit(options, false, 0, -1);
    edit.setDocumentFolder(folderOf(documentPath));
    // The text is a JSON object (checked by the caller): a failed load dropped tracks, which are counted below,
    // or refused members of another kind than they are read as, which the engine's lines name.
    const bool whole = edit.loadFromJson(text);
    const LoadedTracks loaded = loadedTracks(document, edit);
    const int width = edit.width();
    const int height = edit.height();
    const int fps = edit.fps();
    const double seconds = edit.duration();
    std::fflush(stdout);
    if (!nqtool::sideInRange(width) || !nqtool::sideInRange(height)) {
        last = format("%s: the edit's size %dx%d is out of range in %s", kName, width, height, documentPath.c_str());
        return 1;
    }
    if (fps < 1 || fps > maxFps || !(seconds > 0) || edit.frames() < 1 || edit.internal()->isEmptyEdit()) {
        last = format("%s: the edit has no frames in %s", kName, documentPath.c_str());
        return 1;
    }
    if (edit.frames() > 86400LL * fps) {
        last = format("%s: the edit lasts longer than a day (%lld frames at %d fps) in %s", kName, edit.frames(), fps,
            documentPath.c_str());
        return 1;
    }
    if (loaded.missing > 0) {
        last = format("%s: %zu of %zu tracks could not be loaded from %s", kName, loaded.missing, loaded.total,
            documentPath.c_str());
        return 1;
    }
    if (!whole) {
        last
            = format("%s: %s did not load whole (the lines above name what was left out)", kName, documentPath.c_str());
        return 1;
    }
    const bool terminal = isatty(STDERR_FILENO) != 0;
    int shown = -1;
    edit.setExportVideoCallback([&](float percent, NQEdit::NQJXExportVideoState state) {
        const int p = state == NQEdit::NQJXExportVideoStateFinished ? 100 : static_cast<int>(percent);
        // Off a terminal only every tenth of the way, so that logs stay short.
        if (p == shown || (!terminal && p != 100 && p / 10 == shown / 10)) {
            return false;
        }
        shown = p;
        std::fflush(stdout);
        std::fprintf(stderr, terminal ? "\r%s: exporting (%d%%)" : "%s: exporting (%d%%)\n", kName, p);
        if (terminal && p == 100) {
            std::fprintf(stderr, "\n");
        }
        std::fflush(stderr);
        return false;
    });
    const bool ok = edit.exportVideo(out, "", 0.25f);
    std::fflush(stdout);
    if (!ok) {
        last = format("%s%s: cannot write %s", terminal && shown >= 0 && shown < 100 ? "\n" : "", kName, out.c_str());
        return 1;
    }
    // The verdict is the engine's: every picture each track was to show was made.
    const std::vector<NQEdit::NQEditManagerInternal::LostTrackPicture> lost = edit.internal()->lostPictures();
    std::fflush(stdout);
    if (!lost.empty()) {
        for (const auto& picture : lost) {
            std::fprintf(stderr, "%s: the track %s lost a picture of %s: %s\n", kName, picture.trackId.c_str(),
                picture.what.c_str(), picture.reason.c_str());
        }
        unlink(out.c_str());
        last = format("%s: %zu picture%s not drawn: %s is not written", kName, lost.size(),
            lost.size() == 1 ? " was" : "s were", out.c_str());
        return 1;
    }
    last = format("%s: wrote %lld frames of %dx%d at %d fps to %s", kName, edit.frames(), width & ~1, height & ~1, fps,
        out.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        usage(argc > 0 ? argv[0] : kName);
        return 2;
    }
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "%s: unknown option %s\n", kName, a.c_str());
            return 2;
        }
        positional.push_back(a);
    }
    if (positional.size() != 2) {
        std::fprintf(stderr, "%s: an editing document and an output are needed\n", kName);
        return 2;
    }
    if (!endsWithMp4(positional[1])) {
        std::fprintf(stderr, "%s: the output must be a .mp4 file: %s\n", kName, positional[1].c_str());
        return 2;
    }
    const std::string& documentPath = positional[0];
    std::string text;
    std::string error;
    if (!readFile(documentPath, text, error)) {
        std::fprintf(stderr, "%s: %s\n", kName, error.c_str());
        return 1;
    }
    rapidjson::Document document;
    if (!NQVideoEngine::Core::JsonParse::parse(document, text, "editing document") || !document.IsObject()) {
        std::fprintf(stderr, "%s: not an editing document (a JSON object): %s\n", kName, documentPath.c_str());
        return 1;
    }
    const auto base = document.FindMember("base");
    if (base == document.MemberEnd() || !base->value.IsObject()) {
        std::fprintf(stderr, "%s: the document has no \"base\" composite: %s\n", kName, documentPath.c_str());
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
    const int status = run(documentPath, text, document, positional[1], last);
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", last.c_str());
    std::fflush(stdout);
    dup2(savedOut, STDOUT_FILENO);
    close(savedOut);
    return status;
}
