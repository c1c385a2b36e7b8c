// lottie_report [corpus folder] [max side] [seconds per file]: for every Lottie JSON file of the folder (default:
// NQ_LOTTIE_CORPUS, else the shared data beside the source folder), prints whether this engine loads it, the layer
// and shape kinds in it that the loader does not build and the features it does not read (expressions,
// auto-orient, stroke dashes), and the PSNR against the rlottie reference at 0 %, 50 % and 100 % of its frames (for a
// file the reference does not load, whether this engine draws those frames).
// Frames are drawn with the longest side scaled to at most max side (default 256) pixels. Each file is reported by
// a child process given seconds per file (default 60): one that takes longer is stopped and reported as timed
// out, one that crashes as crashed, and the report goes on. Exit status 0 when the folder held files, 1 otherwise
// or when no OpenGL context can be made, 2 for wrong arguments. Engine messages go to stderr.

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "LottieReference.h"
#include "TemplateRender.h"

namespace {

const std::set<int> kBuiltLayers = {0, 1, 2, 3, 4, 5, 9, 13};
const std::set<QString> kBuiltShapes = {"gr", "sh", "rc", "el", "sr", "fl", "gf", "st", "gs", "tr"};

std::string layerKindName(int type)
{
    static const std::map<int, std::string> names = {{6, "audio"}, {7, "video placeholder"}, {8, "image sequence"},
        {10, "guide"}, {11, "adjustment"}, {12, "3d light"}};
    const auto found = names.find(type);
    return found != names.end() ? found->second : "unknown";
}

std::string shapeKindName(const QString& type)
{
    static const std::map<QString, std::string> names
        = {{"tm", "trim paths"}, {"mm", "merge paths"}, {"rp", "repeater"}, {"rd", "rounded corners"},
            {"op", "offset path"}, {"pb", "pucker/bloat"}, {"tw", "twist"}, {"zz", "zig zag"}};
    const auto found = names.find(type);
    return found != names.end() ? found->second : "unknown";
}

// Kinds met anywhere in the animation (layers of the root and of every asset) that the loader skips, with the
// number of times each was met.
struct Skipped {
    std::map<std::string, int> kinds;
    void add(const std::string& kind) { ++kinds[kind]; }
    std::string text() const
    {
        std::string out;
        for (const auto& [kind, count] : kinds) {
            out += (out.empty() ? "" : ", ") + kind + " x" + std::to_string(count);
        }
        return out.empty() ? "-" : out;
    }
};

void scanShapes(const QJsonArray& items, Skipped& skipped)
{
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        const QString type = item.value("ty").toString();
        if (type == "gr") {
            scanShapes(item.value("it").toArray(), skipped);
        } else if (!type.isEmpty() && kBuiltShapes.count(type) == 0) {
            skipped.add("shape " + type.toStdString() + " (" + shapeKindName(type) + ")");
        }
        if (type == "st" && item.contains("d")) {
            skipped.add("stroke dashes");
        }
    }
}

// Expressions (not evaluated) anywhere below value.
void scanValues(const QJsonValue& value, Skipped& skipped)
{
    if (value.isArray()) {
        for (const QJsonValue& element : value.toArray()) {
            scanValues(element, skipped);
        }
        return;
    }
    if (!value.isObject()) {
        return;
    }
    const QJsonObject object = value.toObject();
    if (object.value("x").isString() && object.contains("k")) {
        skipped.add("expression");
    }
    for (auto member = object.begin(); member != object.end(); ++member) {
        scanValues(member.value(), skipped);
    }
}

void scanLayers(const QJsonArray& layers, Skipped& skipped)
{
    for (const QJsonValue& value : layers) {
        const QJsonObject layer = value.toObject();
        scanValues(layer.value("ks"), skipped);
        scanValues(layer.value("shapes"), skipped);
        scanValues(layer.value("masksProperties"), skipped);
        if (layer.value("ao").toInt() == 1) {
            skipped.add("auto-orient");
        }
        const int type = layer.value("ty").toInt(-1);
        if (kBuiltLayers.count(type) == 0) {
            skipped.add("layer " + std::to_string(type) + " (" + layerKindName(type) + ")");
        }
        if (type == 4) {
            scanShapes(layer.value("shapes").toArray(), skipped);
        }
    }
}

Skipped scan(const std::string& json)
{
    Skipped skipped;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    scanLayers(root.value("layers").toArray(), skipped);
    for (const QJsonValue& asset : root.value("assets").toArray()) {
        scanLayers(asset.toObject().value("layers").toArray(), skipped);
    }
    return skipped;
}

// Everything of one file's report after its name line.
void report(FILE* out, const std::filesystem::path& file, int maxSide)
{
    const std::string json = nqlottie::readText(file);
    const std::string folder = file.parent_path().string() + "/";
    const Skipped skipped = scan(json);

    nqlottie::Reference reference(json, folder, file.string());
    const nqlottie::Summary info = nqlottie::summary(json);
    const double width = info.width;
    const double height = info.height;
    const float ratio
        = static_cast<float>(width > 0 && height > 0 ? std::min(1.0, maxSide / std::max(width, height)) : 1.0);
    nqlottie::Engine engine(json, folder, ratio);
    std::fprintf(out, "  loads: engine %s, reference %s\n  skipped: %s\n", engine.isValid() ? "yes" : "no", reference.isValid() ? "yes" : "no", skipped.text().c_str());
    if (!engine.isValid()) {
        std::fflush(out);
        return;
    }
    const double ip = info.inPoint;
    const double op = info.outPoint;
    // Without the reference there is nothing to compare with: the line says whether this engine draws.
    std::string line = reference.isValid() ? "  psnr:" : "  psnr: none, the reference does not load it;";
    for (double position : {0.0, 0.5, 1.0}) {
        const long long frame = nqlottie::frameAt(position, ip, op);
        const nqlottie::Image ours = engine.draw(frame);
        char cell[96];
        if (ours.empty()) {
            std::snprintf(cell, sizeof cell, " %3.0f%% (frame %lld) not drawn;", position * 100, frame);
        } else {
            const bool blank = std::none_of(ours.pixels.begin(), ours.pixels.end(), [](unsigned char v) { return v; });
            if (reference.isValid()) {
                const nqlottie::Image theirs = reference.draw(frame, ours.width, ours.height);
                std::snprintf(cell, sizeof cell, " %3.0f%% (frame %lld) %.1f dB%s;", position * 100, frame,
                    nqlottie::psnr(ours, theirs), blank ? " [blank]" : "");
            } else {
                std::snprintf(cell, sizeof cell, " %3.0f%% (frame %lld) %s;", position * 100, frame,
                    blank ? "[blank]" : "drawn");
            }
        }
        line += cell;
    }
    line.pop_back();
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

// Exit status of a child that could not make its OpenGL context.
constexpr int kNoGL = 3;

// Reports one file in a child process, writing to fd; engine messages go to stderr.
[[noreturn]] void reportInChild(int fd, const std::filesystem::path& file, int maxSide, int argc, char** argv)
{
    dup2(STDERR_FILENO, STDOUT_FILENO);
    FILE* out = fdopen(fd, "w");
    if (out == nullptr) {
        _exit(1);
    }
    QGuiApplication app(argc, argv);
    nqtool::OffscreenGL gl;
    std::string error;
    if (!gl.create(error)) {
        std::fprintf(stderr, "lottie_report: %s\n", error.c_str());
        _exit(kNoGL);
    }
    report(out, file, maxSide);
    std::fflush(out);
    std::fflush(stdout);
    // Skips the teardown of the GL driver and of the engine's globals: the parent only needs the text.
    exitAtOnce(0);
}

enum class Outcome { kDone, kTimedOut, kCrashed, kNoGL };

// Runs reportInChild for one file under a time limit, copying its report to out as it comes.
Outcome reportWithLimit(FILE* out, const std::filesystem::path& file, int maxSide, double seconds, int argc,
    char** argv, std::string& detail)
{
    int fds[2];
    if (pipe(fds) != 0) {
        detail = "no pipe";
        return Outcome::kCrashed;
    }
    std::fflush(out);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        detail = "no child process";
        return Outcome::kCrashed;
    }
    if (pid == 0) {
        close(fds[0]);
        reportInChild(fds[1], file, maxSide, argc, argv);
    }
    close(fds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool timedOut = false;
    char buffer[4096];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd watched{fds[0], POLLIN, 0};
        const int ready = poll(&watched, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready <= 0) {
            continue;
        }
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        std::fwrite(buffer, 1, static_cast<size_t>(n), out);
    }
    close(fds[0]);
    if (timedOut) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        return Outcome::kTimedOut;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return Outcome::kDone;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoGL) {
        return Outcome::kNoGL;
    }
    detail = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                 : "exit status " + std::to_string(WEXITSTATUS(status));
    return Outcome::kCrashed;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 4) {
        std::fprintf(stderr, "usage: %s [corpus folder] [max side] [seconds per file]\n", argc > 0 ? argv[0] : "");
        return 2;
    }
    const std::string folder = argc > 1 ? argv[1] : nqlottie::corpusFolder(NQ_SOURCE_DIR);
    const int maxSide = argc > 2 ? std::atoi(argv[2]) : 256;
    if (maxSide < nqtool::kMinSide || maxSide > nqtool::kMaxSide) {
        std::fprintf(stderr, "lottie_report: max side out of range: %s\n", argv[2]);
        return 2;
    }
    char* end = nullptr;
    const double seconds = argc > 3 ? std::strtod(argv[3], &end) : 60.0;
    if (argc > 3 && (end == argv[3] || *end != '\0' || !(seconds > 0 && seconds <= 86400))) {
        std::fprintf(stderr, "lottie_report: seconds per file out of range: %s\n", argv[3]);
        return 2;
    }
    const auto files = nqlottie::corpusFiles(folder);
    if (files.empty()) {
        std::fprintf(stderr, "lottie_report: no Lottie files in %s\n", folder.c_str());
        return 1;
    }
    for (const auto& file : files) {
        std::fprintf(stdout, "%s\n", file.filename().string().c_str());
        std::string detail;
        switch (reportWithLimit(stdout, file, maxSide, seconds, argc, argv, detail)) {
        case Outcome::kDone:
            break;
        case Outcome::kTimedOut:
            std::fprintf(stdout, "  timed out after %g s\n", seconds);
            break;
        case Outcome::kCrashed:
            std::fprintf(stdout, "  crashed (%s)\n", detail.c_str());
            break;
        case Outcome::kNoGL:
            return 1;
        }
        std::fflush(stdout);
    }
    return 0;
}
