#pragma once

#include <string>

namespace NQVideoEngine {
namespace Core {

// Joins file names taken from a template (asset, image-sequence and data-file names) to a folder of the
// template without letting them leave it.
class TemplatePath {
public:
    // True for a non-empty relative name without NUL, backslash or a ".." component.
    static bool isSafeName(const std::string& name);
    // base + name when name is safe and the joined path, with every symbolic link resolved, stays inside
    // base; otherwise an empty text and an error is logged. base ends in "/". Files need not exist yet.
    static std::string join(const std::string& base, const std::string& name);
};

} // namespace Core
} // namespace NQVideoEngine
