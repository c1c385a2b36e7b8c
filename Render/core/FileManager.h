#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// True when stat succeeds; info is filled.
bool GetFileStat(const char* path, struct stat& info);

// File-system queries and whole-file reading. Paths use "/" as the only separator.
class FileManager {
public:
    static char getOsSeparator();
    static bool exist(const std::string& path);
    // A regular file, links followed.
    static bool isFile(const std::string& path);
    // Something that exists and is neither a regular file nor a folder (a named pipe, a socket, a device), links
    // followed: opening or reading one may wait for a writer or never end.
    static bool isSpecial(const std::string& path);
    static bool isDirectory(const std::string& path);
    // Last path component, cut at its last "." unless withSuffix.
    static std::string getFileName(const std::string& path, bool withSuffix);
    // The text after the last "."; the path itself when it has none.
    static std::string suffix(const std::string& path);
    // Largest file read whole, by readFile and the readers of template main files and packed files.
    static constexpr uint64_t kMaxReadBytes = 256ull << 20;

    // Whole file into a calloc'd, NUL-terminated buffer the caller frees; false (logged when larger than
    // kMaxReadBytes) when it is no regular file, cannot be read or is too large.
    static bool readFile(const std::string& path, char** data, unsigned long* size);
    static std::string getDirectory(const std::string& path);
    static bool listDir(const std::string& path, unsigned depth, std::vector<std::string>& out);
};

} // namespace Core
} // namespace NQVideoEngine
