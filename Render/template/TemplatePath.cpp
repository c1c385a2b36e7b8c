#include "template/TemplatePath.h"

#include "core/corelog.h"

#include <filesystem>
#include <system_error>

namespace NQVideoEngine {
namespace Core {

namespace fs = std::filesystem;

bool TemplatePath::isSafeName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos
        || name.find('\\') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string TemplatePath::join(const std::string& base, const std::string& name)
{
    if (!isSafeName(name)) {
        JXLogError("Template file name refused: %s", name.c_str());
        return "";
    }
    const std::string joined = base + name;
    std::error_code error;
    const fs::path root = fs::weakly_canonical(fs::path(base), error);
    if (error) {
        JXLogError("Template folder unusable: %s", base.c_str());
        return "";
    }
    const fs::path target = fs::weakly_canonical(fs::path(joined), error);
    if (error) {
        JXLogError("Template file name refused: %s", name.c_str());
        return "";
    }
    // Inside means root is a proper prefix of target, component by component.
    auto r = root.begin();
    auto t = target.begin();
    for (; r != root.end() && !r->empty(); ++r, ++t) {
        if (t == target.end() || *r != *t) {
            JXLogError("Template file outside its folder: %s", name.c_str());
            return "";
        }
    }
    if (t == target.end()) {
        JXLogError("Template file outside its folder: %s", name.c_str());
        return "";
    }
    return joined;
}

} // namespace Core
} // namespace NQVideoEngine
