// lottie_report [corpus folder] [max side] [seconds per file] [frames folder]: for every Lottie JSON file of the folder
// (default: NQ_LOTTIE_CORPUS, else the shared data beside the source folder), prints whether this engine and rlottie
// load it, the layer, shape and layer style kinds in it that the loader does not build (its own table of kinds) and the
// features it does not read (expressions, auto-orient, stroke dashes, glyph outline fonts, text on a path), and the
// PSNR at 0 %, 50 % and 100 % of its frames against the web player (the reference) and against rlottie (for a file a
// reference does not draw, whether this engine draws those frames). Frames are drawn with the longest side scaled to at most max side
// (default 256) pixels. The web player's frames of every file are drawn first, several files at once (each within
// seconds per file, but never less than two minutes), and kept in the build's cache. Each file is then reported by a
// child process given seconds per file (default 60): one that takes longer is stopped and, when it had compared
// nothing, tried once more without rlottie (which hangs on some files; "rlottie timed out"); one that still takes
// longer is reported as timed out, one that crashes as crashed, and the report goes on. A table of every file's
// lowest PSNR against each reference and a summary (median, files at 30 dB or more) close the report. Exit status 0
// when the folder held files, 1 otherwise or when no OpenGL context can be made, 2 for wrong arguments. Engine and
// player messages go to stderr. Given a frames folder, each compared frame is also written there as one PNG of this
// engine's frame, the web player's and rlottie's side by side over grey (<file>-<frame>.png).

#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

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
#include <memory>
#include <string>

#include "LottieReference.h"
#include "LottieWebPlayer.h"
#include "TemplateRender.h"
#include "template/bodymovin/BMKinds.h"

namespace {

// Where in the animation the compared frames lie.
const double kPositions[] = {0.0, 0.5, 1.0};

std::string layerKindName(int type)
{
    const NQVideoEngine::Core::BMLayerKind* kind = NQVideoEngine::Core::BMFindLayerKind(type);
    return kind != nullptr ? kind->name : "unknown";
}

std::string shapeKindName(const QString& type)
{
    const NQVideoEngine::Core::BMShapeKind* kind = NQVideoEngine::Core::BMFindShapeKind(type.toStdString().c_str());
    return kind != nullptr ? kind->name : "unknown";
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
        } else if (!type.isEmpty() && !NQVideoEngine::Core::BMBuildsShapeKind(type.toStdString().c_str())) {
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
        // Anywhere in the layer: transform, shapes, masks, effects, text documents and animators, time remapping.
        scanValues(layer, skipped);
        for (const QJsonValue& style : layer.value("sy").toArray()) {
            const int type = style.toObject().value("ty").toInt(-1);
            const NQVideoEngine::Core::BMLayerStyleKind* kind = NQVideoEngine::Core::BMFindLayerStyleKind(type);
            if (kind == nullptr || !kind->built) {
                skipped.add(std::string("layer style ") + (kind != nullptr ? kind->name : "unknown"));
            }
        }
        if (layer.value("ao").toInt() == 1) {
            skipped.add("auto-orient");
        }
        const int type = layer.value("ty").toInt(-1);
        if (!NQVideoEngine::Core::BMBuildsLayerKind(type)) {
            skipped.add("layer " + std::to_string(type) + " (" + layerKindName(type) + ")");
        }
        if (type == 4) {
            scanShapes(layer.value("shapes").toArray(), skipped);
        }
        // Text on a mask path ("p" naming a mask) is laid out as if it had no path.
        if (type == 5 && layer.value("t").toObject().value("p").toObject().contains("m")) {
            skipped.add("text on a path");
        }
    }
}

Skipped scan(const std::string& json)
{
    Skipped skipped;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    // Glyph outlines embedded for the fonts are not read: text is drawn with a face of the system.
    if (!root.value("chars").toArray().isEmpty()) {
        skipped.add("glyph outline fonts (chars)");
    }
    scanLayers(root.value("layers").toArray(), skipped);
    for (const QJsonValue& asset : root.value("assets").toArray()) {
        scanLayers(asset.toObject().value("layers").toArray(), skipped);
    }
    return skipped;
}

// The size and frames a file is drawn at: the longest side scaled to at most maxSide, the frames at 0 %, 50 % and
// 100 %.
struct Plan {
    nqlottie::Summary info;
    float ratio = 1.0f;
    std::vector<long long> frames;
};

Plan plan(const std::string& json, int maxSide)
{
    Plan p;
    p.info = nqlottie::summary(json);
    const double longer = std::max(p.info.width, p.info.height);
    p.ratio = static_cast<float>(p.info.width > 0 && p.info.height > 0 ? std::min(1.0, maxSide / longer) : 1.0);
    for (const double position : kPositions) {
        p.frames.push_back(nqlottie::frameAt(position, p.info.inPoint, p.info.outPoint));
    }
    return p;
}

// The web player's request for a file whose frames this engine draws at width x height.
nqlottie::WebRequest webRequest(const std::filesystem::path& file, int width, int height, const Plan& p)
{
    return {file.string(), file.parent_path().string() + "/", width, height, p.frames};
}

// Draws the web player's frames of every file at the size this engine's frames are expected to have, several
// files at once, so that each child finds them in the cache. Returns the files the player did not draw, each with
// the player's reason.
std::map<std::string, std::string> prepareWebFrames(
    const std::vector<std::filesystem::path>& files, int maxSide, double seconds)
{
    nqlottie::WebPlayerSetup setup;
    // The reference's own limit only guards against a hang: a loaded machine must not cost a file its reference.
    setup.secondsPerFile = std::max(seconds, setup.secondsPerFile);
    const nqlottie::WebPlayer web(setup);
    std::vector<nqlottie::WebRequest> requests;
    for (const auto& file : files) {
        const Plan p = plan(nqlottie::readText(file), maxSide);
        const int width = static_cast<int>(static_cast<float>(p.info.width) * p.ratio);
        const int height = static_cast<int>(static_cast<float>(p.info.height) * p.ratio);
        if (width > 0 && height > 0) {
            requests.push_back(webRequest(file, width, height, p));
        }
    }
    std::map<std::string, std::string> failures;
    std::string error;
    if (web.prepare(requests, error)) {
        return failures;
    }
    for (const nqlottie::WebRequest& request : requests) {
        const bool drawn = std::all_of(request.frames.begin(), request.frames.end(),
            [&](long long frame) { return std::filesystem::exists(web.framePath(request, frame)); });
        if (drawn) {
            continue;
        }
        // The player names the file at the start of its line about it.
        const std::string mark = request.file + ": ";
        const size_t at = error.find(mark);
        failures[request.file] = at == std::string::npos
            ? error.substr(0, error.find('\n'))
            : error.substr(at + mark.size(), error.find('\n', at) - at - mark.size());
    }
    return failures;
}

// One comparison of a frame: its PSNR against a reference, or why there is none.
std::string against(const char* name, const nqlottie::Image& ours, const nqlottie::Image& theirs)
{
    char cell[64];
    if (theirs.empty()) {
        std::snprintf(cell, sizeof cell, "%s none", name);
    } else {
        std::snprintf(cell, sizeof cell, "%s %.1f dB", name, nqlottie::psnr(ours, theirs));
    }
    return cell;
}

struct Options {
    int maxSide = 256;
    std::string framesFolder; // empty: no frames are written
    std::map<std::string, std::string> webFailures; // files the web player did not draw, with its reason
    bool withRlottie = true; // false: rlottie is left out (it timed out on the file)
};

// This engine's frame, the web player's and rlottie's side by side over grey, each 4 pixels apart; an empty image
// leaves its place grey.
void writeSideBySide(
    const std::string& path, const nqlottie::Image& ours, const nqlottie::Image& web, const nqlottie::Image& rlottie)
{
    constexpr int kGap = 4;
    QImage sheet(ours.width * 3 + kGap * 2, ours.height, QImage::Format_RGBA8888_Premultiplied);
    sheet.fill(QColor(128, 128, 128));
    QPainter painter(&sheet);
    int x = 0;
    for (const nqlottie::Image* image : {&ours, &web, &rlottie}) {
        if (!image->empty()) {
            const QImage frame(image->pixels.data(), image->width, image->height, image->width * 4,
                QImage::Format_RGBA8888_Premultiplied);
            painter.drawImage(x, 0, frame);
        }
        x += ours.width + kGap;
    }
    painter.end();
    if (!sheet.save(QString::fromStdString(path), "PNG")) {
        std::fprintf(stderr, "lottie_report: cannot write %s\n", path.c_str());
    }
}

// Everything of one file's report after its name line.
void report(FILE* out, const std::filesystem::path& file, const Options& options)
{
    const int maxSide = options.maxSide;
    const std::string json = nqlottie::readText(file);
    const std::string folder = file.parent_path().string() + "/";
    const Skipped skipped = scan(json);
    const Plan p = plan(json, maxSide);

    // rlottie hangs on some files; the file is then reported again without it.
    const std::unique_ptr<nqlottie::Reference> rlottie
        = options.withRlottie ? std::make_unique<nqlottie::Reference>(json, folder, file.string()) : nullptr;
    const bool rlottieLoads = rlottie != nullptr && rlottie->isValid();
    nqlottie::Engine engine(json, folder, p.ratio);
    std::fprintf(out, "  loads: engine %s, rlottie %s\n  skipped: %s\n", engine.isValid() ? "yes" : "no",
        rlottie == nullptr ? "timed out"
            : rlottieLoads ? "yes"
                           : "no",
        skipped.text().c_str());
    if (!engine.isValid()) {
        std::fflush(out);
        return;
    }
    const nqlottie::WebPlayer web;
    // A file the web player did not draw before is not given to it again.
    const auto failed = options.webFailures.find(file.string());
    std::string webError = failed != options.webFailures.end() ? failed->second : std::string();
    std::string line = "  psnr:";
    for (size_t i = 0; i < p.frames.size(); ++i) {
        const long long frame = p.frames[i];
        const nqlottie::Image ours = engine.draw(frame);
        char cell[64];
        std::snprintf(cell, sizeof cell, " %3.0f%% (frame %lld) ", kPositions[i] * 100, frame);
        line += cell;
        if (ours.empty()) {
            line += "not drawn;";
            continue;
        }
        std::string error;
        const nqlottie::Image theirs = webError.empty()
            ? web.draw(webRequest(file, ours.width, ours.height, p), frame, error)
            : nqlottie::Image{};
        if (webError.empty() && !error.empty()) {
            webError = error;
        }
        const nqlottie::Image second = rlottieLoads ? rlottie->draw(frame, ours.width, ours.height) : nqlottie::Image{};
        line += against("web", ours, theirs) + ", " + against("rlottie", ours, second);
        if (!options.framesFolder.empty()) {
            writeSideBySide(options.framesFolder + "/" + file.stem().string() + "-" + std::to_string(frame) + ".png",
                ours, theirs, second);
        }
        // Where no reference drew the frame, whether this engine did.
        const bool blank = std::none_of(ours.pixels.begin(), ours.pixels.end(), [](unsigned char v) { return v; });
        line += blank ? " [blank];" : theirs.empty() && second.empty() ? " [drawn];" : ";";
    }
    line.pop_back();
    std::fprintf(out, "%s\n", line.c_str());
    if (!webError.empty()) {
        std::fprintf(out, "  web player: %s\n", webError.substr(0, webError.find('\n')).c_str());
    }
    std::fflush(out);
}

// Exit status of a child that could not make its OpenGL context.
constexpr int kNoGL = 3;

// Reports one file in a child process, writing to fd; engine messages go to stderr.
[[noreturn]] void reportInChild(
    int fd, const std::filesystem::path& file, const Options& options, int argc, char** argv)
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
    report(out, file, options);
    std::fflush(out);
    std::fflush(stdout);
    // Skips the teardown of the GL driver and of the engine's globals: the parent only needs the text.
    exitAtOnce(0);
}

enum class Outcome { kDone, kTimedOut, kCrashed, kNoGL };

// Runs reportInChild for one file under a time limit; its report goes to text.
Outcome reportWithLimit(std::string& text, const std::filesystem::path& file, const Options& options, double seconds,
    int argc, char** argv, std::string& detail)
{
    int fds[2];
    if (pipe(fds) != 0) {
        detail = "no pipe";
        return Outcome::kCrashed;
    }
    std::fflush(stdout);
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
        reportInChild(fds[1], file, options, argc, argv);
    }
    close(fds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool timedOut = false;
    char buffer[4096];
    while (true) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                  .count();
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
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (timedOut) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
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

// One file's line of the closing table: the lowest PSNR of its compared frames against each reference.
struct Row {
    std::string file;
    double web = -1; // -1: not compared
    double rlottie = -1;
    std::string skipped;
};

Row tableRow(const std::string& file, const std::string& text)
{
    Row row{file, -1, -1, "-"};
    const auto lowest = [&](const std::string& mark) {
        double low = -1;
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
            const char* start = text.c_str() + at + mark.size();
            char* end = nullptr;
            const double value = std::strtod(start, &end);
            if (end != start) {
                low = low < 0 ? value : std::min(low, value);
            }
        }
        return low;
    };
    row.web = lowest(" web ");
    row.rlottie = lowest(", rlottie ");
    const std::string mark = "  skipped: ";
    const size_t at = text.find(mark);
    if (at != std::string::npos) {
        row.skipped = text.substr(at + mark.size(), text.find('\n', at) - at - mark.size());
    }
    return row;
}

// The table of every file after the reports, and a summary line: how many files were compared with the web player,
// the median of their lowest PSNR and how many reach 30 dB.
void printTable(FILE* out, const std::vector<Row>& rows)
{
    std::fprintf(out, "\ntable: lowest PSNR of the compared frames (dB), web player | rlottie | skipped\n");
    std::vector<double> web;
    for (const Row& row : rows) {
        const auto cell = [](double value) {
            char text[16];
            std::snprintf(text, sizeof text, value < 0 ? "-" : "%.1f", value);
            return std::string(text);
        };
        std::fprintf(out, "  %-52s %6s | %6s | %s\n", row.file.c_str(), cell(row.web).c_str(),
            cell(row.rlottie).c_str(), row.skipped.c_str());
        if (row.web >= 0) {
            web.push_back(row.web);
        }
    }
    std::sort(web.begin(), web.end());
    const double median = web.empty() ? 0
        : web.size() % 2 == 1         ? web[web.size() / 2]
                                      : (web[web.size() / 2 - 1] + web[web.size() / 2]) / 2;
    const auto atLeast
        = [&](double floor) { return std::count_if(web.begin(), web.end(), [&](double v) { return v >= floor; }); };
    std::fprintf(out,
        "summary: %zu files, %zu compared with the web player, median %.1f dB, %ld at 30 dB or more, %ld at 25 dB or "
        "more\n",
        rows.size(), web.size(), median, static_cast<long>(atLeast(30)), static_cast<long>(atLeast(25)));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 5) {
        std::fprintf(stderr, "usage: %s [corpus folder] [max side] [seconds per file] [frames folder]\n",
            argc > 0 ? argv[0] : "");
        return 2;
    }
    const std::string folder = argc > 1 ? argv[1] : nqlottie::corpusFolder(NQ_SOURCE_DIR);
    Options options;
    options.maxSide = argc > 2 ? std::atoi(argv[2]) : 256;
    const int maxSide = options.maxSide;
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
    if (argc > 4) {
        options.framesFolder = argv[4];
        std::error_code error;
        std::filesystem::create_directories(options.framesFolder, error);
        if (!std::filesystem::is_directory(options.framesFolder)) {
            std::fprintf(stderr, "lottie_report: cannot make the frames folder %s\n", argv[4]);
            return 2;
        }
    }
    const auto files = nqlottie::corpusFiles(folder);
    if (files.empty()) {
        std::fprintf(stderr, "lottie_report: no Lottie files in %s\n", folder.c_str());
        return 1;
    }
    options.webFailures = prepareWebFrames(files, maxSide, seconds);
    std::vector<Row> rows;
    for (const auto& file : files) {
        std::fprintf(stdout, "%s\n", file.filename().string().c_str());
        std::string detail;
        std::string text;
        Outcome outcome = reportWithLimit(text, file, options, seconds, argc, argv, detail);
        if (outcome == Outcome::kTimedOut && text.find("  psnr:") == std::string::npos) {
            // Nothing was compared: the time may have gone to rlottie, which is left out of a second try.
            Options without = options;
            without.withRlottie = false;
            std::string again;
            const Outcome second = reportWithLimit(again, file, without, seconds, argc, argv, detail);
            if (second != Outcome::kTimedOut) {
                outcome = second;
                text = again;
            }
        }
        std::fputs(text.c_str(), stdout);
        rows.push_back(tableRow(file.filename().string(), text));
        switch (outcome) {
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
    printTable(stdout, rows);
    return 0;
}
