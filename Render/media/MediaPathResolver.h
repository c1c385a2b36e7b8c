#pragma once

#include <string>

namespace NQVideoEngine {
namespace Core {

// Reduced-resolution variants of media files: "_jx75", "_jx50" and "_jx25" (ratios 0.75, 0.5, 0.25) before
// the extension of the file name.
class MediaPathResolver {
public:
    // The suffix goes before the last "." of the last path component (appended when that has none); the
    // folders of the path are never changed.
    static std::string AddResolutionSuffix(const std::string& path, const std::string& suffix);
    // True when the path or one of its variants (largest first) exists; path and ratio then name what exists.
    // Both are left alone when nothing does.
    static bool FileExist(float& ratio, std::string& path);
    // The file to read at that scale: the full file at 0.87 and above when it exists, else the variant nearest
    // below the scale that exists (falling back to larger ones), else the path itself.
    static std::string GetPathWithResolutionScale(const std::string& path, double scale);
    // The path as read at full resolution.
    static std::string FullResolutionPath(const std::string& path);
};

} // namespace Core
} // namespace NQVideoEngine
