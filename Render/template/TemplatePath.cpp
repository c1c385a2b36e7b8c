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

namespace {

// True when inner lies inside outer, component by component; with proper, not outer itself.
bool within(const fs::path& outer, const fs::path& inner, bool proper)
{
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end() && !o->empty(); ++o, ++i) {
        if (i == inner.end() || *o != *i) {
            return false;
        }
    }
    return !proper || (i != inner.end() && !i->empty());
}

} // namespace

std::string TemplatePath::join(const std::string& base, const std::string& folder, const std::string& name)
{
    if (!isSafeName(name) || (!folder.empty() && !isSafeName(folder))) {
        JXLogError("Template file name refused: %s", (folder + name).c_str());
        return "";
    }
    const std::string joined = base + folder + name;
    std::error_code error;
    const fs::path root = fs::weakly_canonical(fs::path(base), error);
    if (error) {
        JXLogError("Template folder unusable: %s", base.c_str());
        return "";
    }
    // The folder, resolved, must lie in the template's own resolved folder: a linked subfolder carries no
    // names out of the template. The file, resolved, must then lie in the resolved folder.
    const fs::path inner = folder.empty() ? root : fs::weakly_canonical(fs::path(base + folder), error);
    if (error || !within(root, inner, false)) {
        JXLogError("Template folder outside the template: %s", (base + folder).c_str());
        return "";
    }
    const fs::path target = fs::weakly_canonical(fs::path(joined), error);
    if (error) {
        JXLogError("Template file name refused: %s", name.c_str());
        return "";
    }
    if (!within(inner, target, true)) {
        JXLogError("Template file outside its folder: %s", name.c_str());
        return "";
    }
    return joined;
}

} // namespace Core
} // namespace NQVideoEngine
