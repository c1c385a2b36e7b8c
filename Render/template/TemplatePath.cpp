#include "template/TemplatePath.h"

#include "core/FileManager.h"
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

// p with every symbolic link followed, those whose targets do not exist too (they would be followed when the
// file is made or opened); empty with error set when a link cannot be read or links lead on too long.
fs::path resolve(const fs::path& p, std::error_code& error)
{
    constexpr int kMaxLinks = 40;
    fs::path current = fs::weakly_canonical(p, error);
    for (int links = 0; !error && links <= kMaxLinks; ++links) {
        // What weakly_canonical leaves unresolved starts at a dangling link, if any.
        fs::path prefix;
        fs::path rest;
        bool found = false;
        for (const fs::path& part : current) {
            if (found) {
                rest /= part;
                continue;
            }
            prefix /= part;
            std::error_code ignored;
            found = fs::is_symlink(fs::symlink_status(prefix, ignored));
        }
        if (!found) {
            return current;
        }
        const fs::path target = fs::read_symlink(prefix, error);
        if (error) {
            return fs::path();
        }
        fs::path next = target.is_absolute() ? target : prefix.parent_path() / target;
        if (!rest.empty()) {
            next /= rest;
        }
        current = fs::weakly_canonical(next, error);
    }
    if (!error) {
        error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    }
    return fs::path();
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
    // names out of the template. The file, resolved, must then lie in the template folder too, in its named
    // folder or elsewhere.
    const fs::path inner = folder.empty() ? root : resolve(fs::path(base + folder), error);
    if (error || !within(root, inner, false)) {
        JXLogError("Template folder outside the template: %s", (base + folder).c_str());
        return "";
    }
    const fs::path target = resolve(fs::path(joined), error);
    if (error) {
        JXLogError("Template file name refused: %s", name.c_str());
        return "";
    }
    if (!within(root, target, true)) {
        JXLogError("Template file outside the template: %s", name.c_str());
        return "";
    }
    // A pipe, a socket or a device would be opened as a file: a pipe blocks the load. A folder fails to open at
    // once, and may become the file later.
    if (FileManager::isSpecial(target.string())) {
        JXLogError("Template file is not a regular file: %s", name.c_str());
        return "";
    }
    // The path checked, with no link left to follow again when the file is opened.
    return target.string();
}

} // namespace Core
} // namespace NQVideoEngine
