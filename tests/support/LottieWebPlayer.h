// Reference frames of Lottie files drawn by the web player (lottie-web, SVG renderer) in headless Chromium through
// tools/lottie-web/frames.js, kept in a cache folder of the build. Header-only; the engine never links it. The
// build installs the player (the lottie_web target); the browser is found on PATH when the build is configured
// (NQ_CHROMIUM). Decoding the PNG files needs QtGui.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "LottieReference.h"
#include "ProgramRun.h"

namespace nqlottie {

// Frames of one file drawn at width x height; its external images are looked up in folder.
struct WebRequest {
    std::string file;
    std::string folder;
    int width = 0;
    int height = 0;
    std::vector<long long> frames;
};

// Where the tools and the player lie; the defaults are what the build configured.
struct WebPlayerSetup {
#ifdef NQ_LOTTIE_WEB_SCRIPT
    std::string node = NQ_NODE;
    std::string chromium = NQ_CHROMIUM;
    std::string script = NQ_LOTTIE_WEB_SCRIPT;
    std::string player = NQ_LOTTIE_WEB_PLAYER;
    std::string cache = NQ_LOTTIE_WEB_CACHE;
#else
    std::string node, chromium, script, player, cache;
#endif
    // Files drawn at once (each in its own page of one browser).
    int jobs = 4;
    double secondsPerFile = 120;
};

// The text of a JSON string holding value.
inline std::string jsonString(const std::string& value)
{
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

class WebPlayer {
public:
    explicit WebPlayer(WebPlayerSetup setup = {})
        : mSetup(std::move(setup))
    {
        std::error_code error;
        std::filesystem::create_directories(mSetup.cache, error);
        // A change of the drawing script or of the player makes new frames.
        mVersion = readText(mSetup.script) + "\n" + readText(mSetup.player).substr(0, 4096);
    }

    // Empty when the script, the player and the browser are there; otherwise what is missing.
    std::string missing() const
    {
        if (mSetup.script.empty()) {
            return "the build was configured without node or chromium (install the packages nodejs, npm and "
                   "chromium and configure again)";
        }
        for (const auto& [what, path] : {std::pair<const char*, const std::string&>{"node", mSetup.node},
                 {"chromium", mSetup.chromium}, {"the drawing script", mSetup.script},
                 {"the web player (the lottie_web target installs it)", mSetup.player}}) {
            if (path.empty() || !std::filesystem::exists(path)) {
                return std::string(what) + " is missing" + (path.empty() ? "" : " at " + path);
            }
        }
        return {};
    }

    // The animation text stored in the cache folder, for a file drawn from text; its path.
    std::string store(const std::string& json) const
    {
        const std::string path = mSetup.cache + "/" + hash(json) + ".json";
        if (!std::filesystem::exists(path)) {
            const std::string part = path + "." + std::to_string(getpid()) + ".part";
            std::ofstream(part, std::ios::binary) << json;
            std::filesystem::rename(part, path);
        }
        return path;
    }

    // The cache file of one frame of a request.
    std::string framePath(const WebRequest& request, long long frame) const
    {
        auto known = mFileHashes.find(request.file);
        if (known == mFileHashes.end()) {
            known = mFileHashes.emplace(request.file, hash(readText(request.file))).first;
        }
        const std::string key = known->second + request.folder + "|" + std::to_string(request.width) + "x"
            + std::to_string(request.height) + "|" + std::to_string(frame) + "|" + mVersion;
        return mSetup.cache + "/" + hash(key) + ".png";
    }

    // Draws the frames of the requests that are not in the cache yet, several files at once; false, with the
    // player's messages in error, when some could not be drawn.
    bool prepare(const std::vector<WebRequest>& requests, std::string& error) const
    {
        error = missing();
        if (!error.empty()) {
            return false;
        }
        std::string jobs;
        size_t count = 0;
        for (const WebRequest& request : requests) {
            std::string frames;
            for (const long long frame : request.frames) {
                const std::string out = framePath(request, frame);
                if (!std::filesystem::exists(out)) {
                    frames += std::string(frames.empty() ? "" : ",") + "{\"frame\":" + std::to_string(frame)
                        + ",\"out\":" + jsonString(out) + "}";
                }
            }
            if (!frames.empty()) {
                jobs += std::string(jobs.empty() ? "" : ",\n") + "{\"file\":" + jsonString(request.file)
                    + ",\"folder\":" + jsonString(request.folder) + ",\"width\":" + std::to_string(request.width)
                    + ",\"height\":" + std::to_string(request.height) + ",\"frames\":[" + frames + "]}";
                ++count;
            }
        }
        if (count == 0) {
            return true;
        }
        const std::string list = mSetup.cache + "/jobs-" + std::to_string(getpid()) + ".json";
        std::ofstream(list, std::ios::binary) << "[" << jobs << "]\n";
        const nqtest::ProgramRun run = nqtest::runProgram(mSetup.node,
            {mSetup.script, "--chromium", mSetup.chromium, "--player", mSetup.player, "--jobs",
                std::to_string(std::max(1, std::min<int>(mSetup.jobs, static_cast<int>(count)))), "--timeout",
                std::to_string(mSetup.secondsPerFile), list},
            true);
        std::error_code ignored;
        std::filesystem::remove(list, ignored);
        if (run.status != 0) {
            error = run.out.empty() ? "the web player did not run (" + mSetup.node + ")" : run.out;
            return false;
        }
        return true;
    }

    // One frame as premultiplied RGBA, drawn when it is not in the cache; empty, with the reason in error, when it
    // cannot be drawn.
    Image draw(const WebRequest& request, long long frame, std::string& error) const
    {
        Image image;
        WebRequest one = request;
        one.frames = {frame};
        if (!prepare({one}, error)) {
            return image;
        }
        const std::string path = framePath(request, frame);
        QImage png;
        if (!png.load(QString::fromStdString(path), "PNG")) {
            error = "cannot read " + path;
            return image;
        }
        if (png.width() != request.width || png.height() != request.height) {
            error = "the web player drew " + std::to_string(png.width()) + " x " + std::to_string(png.height())
                + " instead of " + std::to_string(request.width) + " x " + std::to_string(request.height);
            return image;
        }
        const QImage rgba = png.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        image.width = rgba.width();
        image.height = rgba.height();
        image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
        for (int y = 0; y < image.height; ++y) {
            const uchar* row = rgba.constScanLine(y);
            std::copy(row, row + image.width * 4, image.pixels.begin() + static_cast<ptrdiff_t>(y) * image.width * 4);
        }
        return image;
    }

private:
    static std::string hash(const std::string& text)
    {
        return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256)
            .toHex()
            .left(32)
            .toStdString();
    }

    WebPlayerSetup mSetup;
    std::string mVersion;
    mutable std::map<std::string, std::string> mFileHashes;
};

} // namespace nqlottie
