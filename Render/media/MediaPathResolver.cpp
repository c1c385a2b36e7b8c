#include "media/MediaPathResolver.h"

#include "core/FileManager.h"

namespace NQVideoEngine {
namespace Core {

namespace {

struct Variant {
    const char* suffix;
    float ratio;
    double above; // the variant serves scales above this
};

const Variant kVariants[] = {{"_jx75", 0.75f, 0.67}, {"_jx50", 0.5f, 0.34}, {"_jx25", 0.25f, -1.0}};

} // namespace

std::string MediaPathResolver::AddResolutionSuffix(const std::string& path, const std::string& suffix)
{
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // A leading dot (a hidden file's name) is no extension.
    if (dot == std::string::npos || dot <= nameStart) {
        return path + suffix;
    }
    return path.substr(0, dot) + suffix + path.substr(dot);
}

bool MediaPathResolver::FileExist(float& ratio, std::string& path)
{
    if (FileManager::exist(path)) {
        ratio = 1.0f;
        return true;
    }
    for (const Variant& variant : kVariants) {
        const std::string candidate = AddResolutionSuffix(path, variant.suffix);
        if (FileManager::exist(candidate)) {
            path = candidate;
            ratio = variant.ratio;
            return true;
        }
    }
    return false;
}

std::string MediaPathResolver::GetPathWithResolutionScale(const std::string& path, double scale)
{
    std::string result = FileManager::exist(path) ? path : std::string();
    if (scale >= 0.87 && !result.empty()) {
        return result;
    }
    for (const Variant& variant : kVariants) {
        const std::string candidate = AddResolutionSuffix(path, variant.suffix);
        if (FileManager::exist(candidate)) {
            result = candidate;
        }
        if (scale > variant.above && !result.empty()) {
            return result;
        }
    }
    return result.empty() ? path : result;
}

std::string MediaPathResolver::FullResolutionPath(const std::string& path)
{
    return GetPathWithResolutionScale(path, 1.0);
}

} // namespace Core
} // namespace NQVideoEngine
