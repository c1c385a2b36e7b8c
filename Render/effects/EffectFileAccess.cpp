/*
 * Decides whether a file named for an effect may be read and returns its canonical path, or an
 * empty string with the reason logged. One mutex guards two process-wide stores, the installed
 * hooks and the allowed folders. A check copies what it needs from both under the lock and then
 * touches the file system without it. The path is placed twice: first by its spelling alone, then
 * again after symbolic links are resolved.
 */
#include "effects/EffectFileAccess.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <vector>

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
    // Built on first use, so hooks can be installed even during static initialisation; callers
    // hold accessMutex.
    static EffectFileHooks installed;
    return installed;
}

// Allowed folders by their resolved form, each with the normalised form it was given in.
std::map<std::string, std::string>& allowedFolders()
{
    static std::map<std::string, std::string> folders;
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
    // The trailing slash on folder matters: "/a/b/" holds "/a/b/x" but not "/a/bc/x". An empty
    // folder holds nothing, although it is a prefix of every path.
    return !folder.empty() && path.compare(0, folder.size(), folder) == 0;
}

// The absolute path with "." and ".." parts and repeated slashes removed, without touching the file system;
// folders keep a trailing "/".
std::string lexicalPath(const std::string& path, bool folder)
{
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        const size_t slash = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, slash - at);
        // A ".." at the root is dropped, as nothing is left to pop: "/a//b/../c" becomes "/a/c",
        // and "/../x" becomes "/x".
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = slash + 1;
    }
    std::string out;
    for (const std::string& part : parts) {
        out += "/" + part;
    }
    if (folder || out.empty()) {
        out += "/";
    }
    return out;
}

// A folder both as written (normalised) and resolved, so that a path is placed before it is looked up.
struct Folder {
    std::string written;
    std::string resolved;
};

bool insideAny(const std::string& path, const std::vector<Folder>& folders, bool resolved)
{
    for (const Folder& f : folders) {
        if (inside(path, resolved ? f.resolved : f.written)) {
            return true;
        }
    }
    return false;
}

} // namespace

void installEffectFileHooks(const EffectFileHooks& installed)
{
    std::lock_guard<std::mutex> lock(accessMutex());
    hooks() = installed;
}

EffectFileHooks installedEffectFileHooks()
{
    std::lock_guard<std::mutex> lock(accessMutex());
    return hooks();
}

void EffectFileAccess::allowFolder(const std::string& folder)
{
    const std::string canonical = canonicalFolder(folder);
    if (canonical.empty()) {
        JXLogError("effect file folder does not exist: %s", folder.c_str());
        return;
    }
    // A relative folder has no absolute spelling of its own, so its canonical form serves for
    // both.
    const std::string written = folder[0] == '/' ? lexicalPath(folder, true) : canonical;
    std::lock_guard<std::mutex> lock(accessMutex());
    // Keyed by the canonical form: allowing the same folder through another spelling replaces the
    // written form, and one disallowFolder removes it.
    allowedFolders()[canonical] = written;
}

void EffectFileAccess::disallowFolder(const std::string& folder)
{
    const std::string canonical = canonicalFolder(folder);
    std::lock_guard<std::mutex> lock(accessMutex());
    allowedFolders().erase(canonical);
}

std::string EffectFileAccess::checkedFile(const RenderLayer* layer, const std::string& path, long long maxBytes,
    bool* missing, const std::vector<std::string>& extraFolders)
{
    if (missing) {
        *missing = false;
    }
    std::string templateFolder;
    std::vector<Folder> folders;
    {
        // The hook runs with the mutex held, so it must not call back into this file's functions
        // that take the lock.
        std::lock_guard<std::mutex> lock(accessMutex());
        if (hooks().templateFolder) {
            templateFolder = hooks().templateFolder(layer);
        }
        for (const auto& entry : allowedFolders()) {
            folders.push_back(Folder{entry.second, entry.first});
        }
    }
    for (const std::string& folder : extraFolders) {
        const std::string resolvedOwn = canonicalFolder(folder);
        // An extra folder that does not resolve is skipped without failing the call.
        if (!resolvedOwn.empty()) {
            folders.push_back(Folder{folder[0] == '/' ? lexicalPath(folder, true) : resolvedOwn, resolvedOwn});
        }
    }
    const std::string resolvedTemplate = canonicalFolder(templateFolder);
    if (!resolvedTemplate.empty()) {
        const std::string written = templateFolder[0] == '/' ? lexicalPath(templateFolder, true) : resolvedTemplate;
        folders.push_back(Folder{written, resolvedTemplate});
    }
    // With an embedded NUL, c_str() would end early and realpath would look up a different path
    // from the one placed below.
    if (path.empty() || path.find('\0') != std::string::npos) {
        JXLogError("effect file path is empty");
        return std::string();
    }
    std::string joined = path;
    if (path[0] != '/') {
        if (resolvedTemplate.empty()) {
            JXLogError("relative effect file without a template folder: %s", path.c_str());
            return std::string();
        }
        joined = resolvedTemplate + path;
    }
    // The place is checked before the file is looked up, so that a refusal says nothing about files elsewhere.
    const std::string lexical = lexicalPath(joined, false);
    // Either form will do here: a relative path was joined to the resolved template folder, while
    // an absolute one may be spelled through a link, as the folder was when it was given.
    if (!insideAny(lexical, folders, false) && !insideAny(lexical, folders, true)) {
        JXLogError("effect file outside the template and package folders: %s", path.c_str());
        return std::string();
    }
    char resolved[PATH_MAX];
    if (realpath(joined.c_str(), resolved) == nullptr) {
        JXLogError("effect file does not exist: %s", path.c_str());
        if (missing) {
            *missing = true;
        }
        return std::string();
    }
    const std::string canonical(resolved);
    // Only resolved folders count now, so a link inside an allowed folder that leads out of it is
    // refused.
    if (!insideAny(canonical, folders, true)) {
        JXLogError("effect file outside the template and package folders: %s", path.c_str());
        return std::string();
    }
    struct stat info { };
    if (stat(canonical.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        JXLogError("effect file is not a regular file: %s", path.c_str());
        return std::string();
    }
    // A file of exactly maxBytes is accepted.
    if (static_cast<long long>(info.st_size) > maxBytes) {
        JXLogError("effect file larger than %lld bytes: %s", maxBytes, path.c_str());
        return std::string();
    }
    return canonical;
}

} // namespace Core
} // namespace NQVideoEngine
