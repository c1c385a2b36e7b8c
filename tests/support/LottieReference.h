// Lottie animations drawn by this engine and by the rlottie reference renderer at the same frame and size, and
// the PSNR between the two. Header-only; whoever includes it links rlottie (pkg-config "rlottie"). The engine
// side needs a current GL context.
#pragma once

#include <rapidjson/document.h>
#include <rlottie.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/TimeUnit.h"
#include "runtime/RenderContext.h"
#include "runtime/RenderSettings.h"
#include "template/Config.h"
#include "template/ConfigType.h"
#include "template/TemplateJson.h"

namespace nqlottie {

using namespace NQVideoEngine::Core;

// PSNR given to two identical frames.
constexpr double kIdenticalPsnr = 99.0;

// Premultiplied RGBA bytes, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    bool empty() const { return pixels.empty(); }
};

inline std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The corpus folder: NQ_LOTTIE_CORPUS when set, else the shared data beside the source folder.
inline std::string corpusFolder(const std::string& sourceDir)
{
    const char* env = std::getenv("NQ_LOTTIE_CORPUS");
    return env != nullptr ? env : sourceDir + "/../shared/data/lottie";
}

// The corpus' JSON files, sorted.
inline std::vector<std::filesystem::path> corpusFiles(const std::string& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The root's "ip" and "op" (0 when absent), and its "w" and "h"; all 0 for text that is not a JSON object. Read
// with the engine's parser: Qt's JSON parser leaks the earlier value of a key an object holds twice.
struct Summary {
    double inPoint = 0;
    double outPoint = 0;
    double width = 0;
    double height = 0;
};
inline Summary summary(const std::string& json)
{
    rapidjson::Document root;
    if (!TemplateJson::parse(root, json, true) || !root.IsObject()) {
        return {};
    }
    const auto number = [&root](const char* key) {
        const auto member = root.FindMember(key);
        return member != root.MemberEnd() && member->value.IsNumber() ? member->value.GetDouble() : 0.0;
    };
    return {number("ip"), number("op"), number("w"), number("h")};
}

// The frame at position 0..1 of [ip, op - 1].
inline long long frameAt(double position, double inPoint, double outPoint)
{
    const double first = std::max(0.0, std::ceil(inPoint));
    const double last = std::max(first, std::floor(outPoint) - 1.0);
    return static_cast<long long>(std::lround(first + position * (last - first)));
}

// rlottie's ARGB32 premultiplied words to premultiplied RGBA bytes.
inline void argbToRgba(const std::vector<uint32_t>& argb, Image& image)
{
    image.pixels.resize(argb.size() * 4);
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint32_t p = argb[i];
        image.pixels[i * 4 + 0] = static_cast<unsigned char>((p >> 16) & 0xff);
        image.pixels[i * 4 + 1] = static_cast<unsigned char>((p >> 8) & 0xff);
        image.pixels[i * 4 + 2] = static_cast<unsigned char>(p & 0xff);
        image.pixels[i * 4 + 3] = static_cast<unsigned char>(p >> 24);
    }
}

// The whole part of a frame number; 0 for one beyond any animation's length.
inline long long wholePart(double frame)
{
    return std::fabs(frame) < 1e15 ? static_cast<long long>(frame) : 0;
}

// One animation loaded by rlottie; resources are looked up in folder (ending with a slash).
class Reference {
public:
    Reference(const std::string& json, const std::string& folder, const std::string& key)
        : mAnimation(rlottie::Animation::loadFromData(json, key, folder, false))
        , mInPoint(wholePart(summary(json).inPoint))
    {
    }
    bool isValid() const { return mAnimation != nullptr; }
    // The frame (numbered as in the file, as the engine counts) drawn at width x height (stretched to fill it);
    // empty when the animation did not load. rlottie counts its frames from the whole part of "ip".
    Image draw(long long frame, int width, int height) const
    {
        Image image;
        if (!mAnimation || width <= 0 || height <= 0) {
            return image;
        }
        std::vector<uint32_t> argb(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        rlottie::Surface surface(argb.data(), width, height, static_cast<size_t>(width) * 4);
        mAnimation->renderSync(static_cast<size_t>(std::max(0ll, frame - mInPoint)), surface, false);
        image.width = width;
        image.height = height;
        argbToRgba(argb, image);
        return image;
    }

private:
    std::unique_ptr<rlottie::Animation> mAnimation;
    long long mInPoint = 0;
};

// One animation loaded by this engine at a resolution ratio, transparent background.
class Engine {
public:
    Engine(const std::string& json, const std::string& folder, float ratio)
        : mConfig(std::make_unique<Config>(json, folder, ConfigTypeBodymovin))
    {
        if (!mConfig->isValid()) {
            return;
        }
        mConfig->setBackgroundColor(ColorT<float>(0, 0, 0, 0));
        mConfig->getSettings()->setResolutionRatio(ratio);
        mContext = std::make_unique<RenderContext>(mConfig.get(), false, 0, -1);
    }
    ~Engine()
    {
        if (mContext) {
            mContext->unprepare();
        }
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    bool isValid() const { return mContext && mContext->isValid(); }
    Config& config() { return *mConfig; }
    Image draw(long long frame)
    {
        Image image;
        if (!isValid()) {
            return image;
        }
        mContext->setCurrentCompTime(TimeUnit(frame, mConfig->frameRate()));
        unsigned char* pixels = mContext->drawToMemory(image.width, image.height, true);
        if (pixels != nullptr) {
            image.pixels.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
            free(pixels);
        }
        return image;
    }

private:
    std::unique_ptr<Config> mConfig;
    std::unique_ptr<RenderContext> mContext;
};

// PSNR (dB) of the RGB channels of a and b composited over black and over white (both premultiplied), so both
// colour and coverage count; kIdenticalPsnr when equal, 0 when the sizes differ.
inline double psnr(const Image& a, const Image& b)
{
    if (a.empty() || a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) {
        return 0.0;
    }
    double sum = 0.0;
    for (size_t i = 0; i < a.pixels.size(); i += 4) {
        const int alphaA = a.pixels[i + 3];
        const int alphaB = b.pixels[i + 3];
        for (int c = 0; c < 3; ++c) {
            const double overBlack = static_cast<double>(a.pixels[i + c]) - b.pixels[i + c];
            const double overWhite = overBlack + (alphaB - alphaA);
            sum += overBlack * overBlack + overWhite * overWhite;
        }
    }
    const double mse = sum / (static_cast<double>(a.pixels.size()) / 4.0 * 6.0);
    if (mse <= 0.0) {
        return kIdenticalPsnr;
    }
    return std::min(kIdenticalPsnr, 10.0 * std::log10(255.0 * 255.0 / mse));
}

} // namespace nqlottie
