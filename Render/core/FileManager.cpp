/*
 * Answers file-system questions through stat and reads whole files into memory. The type queries
 * go through GetFileStat, which follows links, so a dangling link counts as missing. Nothing is
 * kept between calls: each query asks the system anew, and its answer can be outdated by the time
 * it is used.
 */
#include "core/FileManager.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>

#include "core/corelog.h"

namespace NQVideoEngine {
namespace Core {

bool GetFileStat(const char* path, struct stat& info)
{
    return path != nullptr && stat(path, &info) == 0;
}

char FileManager::getOsSeparator()
{
    return '/';
}

bool FileManager::exist(const std::string& path)
{
    struct stat info;
    return GetFileStat(path.c_str(), info);
}

bool FileManager::isFile(const std::string& path)
{
    struct stat info;
    return GetFileStat(path.c_str(), info) && S_ISREG(info.st_mode);
}

bool FileManager::isSpecial(const std::string& path)
{
    struct stat info;
    return GetFileStat(path.c_str(), info) && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

bool FileManager::isDirectory(const std::string& path)
{
    struct stat info;
    return GetFileStat(path.c_str(), info) && S_ISDIR(info.st_mode);
}

std::string FileManager::getFileName(const std::string& path, bool withSuffix)
{
    if (path.size() < 2) {
        return "";
    }
    // Trailing slashes are dropped until a name is left: "/a/b.tar.gz/" gives "b.tar.gz", or
    // "b.tar" without the suffix.
    std::string rest = path;
    std::string name;
    while (true) {
        const size_t slash = rest.rfind('/');
        if (slash == std::string::npos) {
            name = rest;
            break;
        }
        if (slash == rest.size() - 1) {
            rest.erase(slash);
            continue;
        }
        name = rest.substr(slash + 1);
        break;
    }
    if (!withSuffix) {
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos) {
            name.erase(dot);
        }
    }
    return name;
}

std::string FileManager::suffix(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        return path;
    }
    return path.substr(dot + 1);
}

bool FileManager::readFile(const std::string& path, char** data, unsigned long* size)
{
    // The type is tested before fopen, since opening a named pipe could block. On every false
    // return, data and size stay as they were.
    if (data == nullptr || size == nullptr || !isFile(path)) {
        return false;
    }
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    if (fseek(file, 0, SEEK_END) != 0) {
        fclose(file);
        return false;
    }
    const long length = ftell(file);
    if (length < 0 || fseek(file, 0, SEEK_SET) != 0) {
        fclose(file);
        return false;
    }
    // The limit of 268435456 bytes is itself allowed, and is tested before memory is requested.
    if (static_cast<uint64_t>(length) > kMaxReadBytes) {
        JXLogError("file of %ld bytes is larger than %llu bytes; not read: %s", length,
            static_cast<unsigned long long>(kMaxReadBytes), path.c_str());
        fclose(file);
        return false;
    }
    // The extra zeroed byte terminates the text even for an empty file, which yields a one-byte
    // buffer and size 0.
    char* buffer = static_cast<char*>(calloc(static_cast<size_t>(length) + 1, 1));
    if (buffer == nullptr) {
        fclose(file);
        return false;
    }
    const size_t read = fread(buffer, 1, static_cast<size_t>(length), file);
    fclose(file);
    *data = buffer;
    *size = static_cast<unsigned long>(read);
    return true;
}

// Needs an existing path: a folder yields itself less one trailing slash ("/a/" gives "/a", "/"
// stays), and "/a/b.txt" gives "/a". A missing path or a special file gives an empty string.
std::string FileManager::getDirectory(const std::string& path)
{
    struct stat info;
    if (!GetFileStat(path.c_str(), info)) {
        return "";
    }
    if (S_ISDIR(info.st_mode)) {
        if (path.size() > 1 && path.back() == '/') {
            return path.substr(0, path.size() - 1);
        }
        return path;
    }
    if (S_ISREG(info.st_mode)) {
        const size_t slash = path.rfind('/');
        // A bare file name relative to the working directory has no directory part to give.
        if (slash == std::string::npos) {
            return "";
        }
        return path.substr(0, slash);
    }
    return "";
}

// Entries are appended to out, a folder ahead of its contents, and out is not cleared first. A
// depth of 0 or 1 lists one level; 2 adds the contents of its subfolders. Given a file, it lists
// the folder that holds it.
bool FileManager::listDir(const std::string& path, unsigned depth, std::vector<std::string>& out)
{
    const std::string dir = getDirectory(path);
    if (dir.empty()) {
        return false;
    }
    DIR* handle = opendir(dir.c_str());
    if (handle == nullptr) {
        return false;
    }
    bool result = true;
    while (struct dirent* entry = readdir(handle)) {
        const std::string name = entry->d_name;
        // Besides hidden names this drops "." and "..", which would send the recursion back into
        // the same folder or its parent.
        if (name.empty() || name[0] == '.') {
            continue;
        }
        const std::string full = dir + "/" + name;
        out.push_back(full);
        if (depth >= 2) {
            struct stat info;
            // lstat does not follow links, so a linked folder is listed but not entered and cannot
            // form a loop.
            if (lstat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
                result = listDir(full, depth - 1, out);
            }
        }
    }
    closedir(handle);
    return result;
}

} // namespace Core
} // namespace NQVideoEngine
