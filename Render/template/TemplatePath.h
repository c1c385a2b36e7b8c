#pragma once

#include <string>

namespace NQVideoEngine {
namespace Core {

// Joins file names taken from a template (asset, image-sequence and data-file names) to a folder of the
// template without letting them leave the template.
class TemplatePath {
public:
    // True for a non-empty relative name without NUL, backslash or a ".." component.
    static bool isSafeName(const std::string& name);
    // The resolved path of root + folder + name (every symbolic link followed, those of folder too) when name is
    // safe, folder resolved lies inside root's own resolved path and so does the file resolved; otherwise an
    // empty text and an error is logged. root is the template folder and ends in "/", folder is relative to it
    // ("assets/", or empty). Files need not exist yet; none may be a pipe, a socket or a device.
    static std::string join(const std::string& root, const std::string& folder, const std::string& name);
    // join(base, "", name).
    static std::string join(const std::string& base, const std::string& name) { return join(base, "", name); }
};

} // namespace Core
} // namespace NQVideoEngine
