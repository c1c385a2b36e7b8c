#include "Helper/TreeRemoval.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace NQVideoEngine {
namespace Fennick {

namespace {

constexpr int kMaxDepth = 48;

// An entry as getdents64 gives it.
struct DirectoryEntry {
    uint64_t inode;
    int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

bool RemoveAt(int folder, const char* name, int depth) noexcept;

// Removes every entry of the open folder (reading it again from its start while entries go, as a folder read while
// it changes may skip some), then closes it; true when it was emptied.
bool EmptyFolder(int folder, int depth) noexcept
{
    bool emptied = false;
    for (bool again = true; again;) {
        again = false;
        bool failed = false;
        alignas(8) char buffer[1024];
        for (;;) {
            const long got = ::syscall(SYS_getdents64, folder, buffer, sizeof(buffer));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                failed = failed || got < 0;
                break;
            }
            for (long at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const DirectoryEntry*>(buffer + at);
                at += entry->length;
                if (std::strcmp(entry->name, ".") == 0 || std::strcmp(entry->name, "..") == 0) {
                    continue;
                }
                if (RemoveAt(folder, entry->name, depth)) {
                    again = true;
                } else {
                    failed = true;
                }
            }
        }
        emptied = !failed;
        if (again && (failed || ::lseek(folder, 0, SEEK_SET) != 0)) {
            // Something is left that cannot go, or the folder cannot be read again.
            again = false;
        }
    }
    ::close(folder);
    return emptied;
}

bool RemoveAt(int folder, const char* name, int depth) noexcept
{
    if (::unlinkat(folder, name, 0) == 0 || errno == ENOENT) {
        return true;
    }
    if ((errno != EISDIR && errno != EPERM) || depth >= kMaxDepth) {
        return false;
    }
    const int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0) {
        return errno == ENOENT;
    }
    EmptyFolder(inner, depth + 1);
    return ::unlinkat(folder, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

} // namespace

bool RemoveTree(const char* path) noexcept
{
    if (path == nullptr || *path == '\0') {
        return false;
    }
    return RemoveAt(AT_FDCWD, path, 0);
}

} // namespace Fennick
} // namespace NQVideoEngine
