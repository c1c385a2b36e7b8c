#include "effects/EffectFileAccess.h"

#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sys/stat.h>

#include "core/corelog.h"

namespace NQVideoEngine {
namespace Core {

namespace {

std::mutex& accessMutex()
{
    static std::mutex mutex;
    return mutex;
}

EffectFileHooks& hooks()
{
    static EffectFileHooks installed;
    return installed;
}

std::set<std::string>& allowedFolders()
{
    static std::set<std::string> folders;
    return folders;
}

// The canonical folder with a trailing "/", or empty when it does not resolve.
std::string canonicalFolder(const std::string& folder)
{
    if (folder.empty()) {
        return std::string();
    }
    char resolved[PATH_MAX];
    if (realpath(folder.c_str(), resolved) == nullptr) {
        return std::string();
    }
    std::string out(resolved);
    if (out.empty() || out.back() != '/') {
        out += '/';
    }
    return out;
}

bool inside(const std::string& path, const std::string& folder)
{
    return !folder.empty() && path.compare(0, folder.size(), folder) == 0;
}

} // namespace

void installEffectFileHooks(const EffectFileHooks& installed)
{
    std::lock_guard<std::mutex> lock(accessMutex());
    hooks() = installed;
}

void EffectFileAccess::allowFolder(const std::string& folder)
{
    const std::string canonical = canonicalFolder(folder);
    if (canonical.empty()) {
        JXLogError("effect file folder does not exist: %s", folder.c_str());
        return;
    }
    std::lock_guard<std::mutex> lock(accessMutex());
    allowedFolders().insert(canonical);
}

void EffectFileAccess::disallowFolder(const std::string& folder)
{
    const std::string canonical = canonicalFolder(folder);
    std::lock_guard<std::mutex> lock(accessMutex());
    allowedFolders().erase(canonical);
}

std::string EffectFileAccess::checkedFile(const RenderLayer* layer, const std::string& path, long long maxBytes)
{
    std::string templateFolder;
    std::set<std::string> folders;
    {
        std::lock_guard<std::mutex> lock(accessMutex());
        if (hooks().templateFolder) {
            templateFolder = canonicalFolder(hooks().templateFolder(layer));
        }
        folders = allowedFolders();
    }
    if (path.empty() || path.find('\0') != std::string::npos) {
        JXLogError("effect file path is empty");
        return std::string();
    }
    std::string joined = path;
    if (path[0] != '/') {
        if (templateFolder.empty()) {
            JXLogError("relative effect file without a template folder: %s", path.c_str());
            return std::string();
        }
        joined = templateFolder + path;
    }
    char resolved[PATH_MAX];
    if (realpath(joined.c_str(), resolved) == nullptr) {
        JXLogError("effect file does not exist: %s", path.c_str());
        return std::string();
    }
    const std::string canonical(resolved);
    bool allowed = inside(canonical, templateFolder);
    for (const std::string& folder : folders) {
        allowed = allowed || inside(canonical, folder);
    }
    if (!allowed) {
        JXLogError("effect file outside the template and package folders: %s", path.c_str());
        return std::string();
    }
    struct stat info { };
    if (stat(canonical.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        JXLogError("effect file is not a regular file: %s", path.c_str());
        return std::string();
    }
    if (static_cast<long long>(info.st_size) > maxBytes) {
        JXLogError("effect file larger than %lld bytes: %s", maxBytes, path.c_str());
        return std::string();
    }
    return canonical;
}

} // namespace Core
} // namespace NQVideoEngine
