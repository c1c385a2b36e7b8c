#include "Helper/PrivateLog.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace NQVideoEngine {
namespace Fennick {

namespace {

// An open descriptor of the regular file at path that this user owns, made private; -1 otherwise.
int OpenLog(const QByteArray& path, struct stat* info)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return -1;
    }
    if (::fstat(fd, info) != 0 || !S_ISREG(info->st_mode) || info->st_uid != ::getuid()
        || ((info->st_mode & 0777) != 0600 && ::fchmod(fd, 0600) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool AppendPrivateLog(const QString& path, const QByteArray& bytes, qint64 maxBytes)
{
    if (path.isEmpty()) {
        return false;
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat info;
    int fd = OpenLog(native, &info);
    if (fd < 0) {
        return false;
    }
    if (info.st_size > 0 && info.st_size + bytes.size() > maxBytes) {
        ::close(fd);
        const QByteArray older = native + ".1";
        if (std::rename(native.constData(), older.constData()) != 0) {
            return false;
        }
        fd = OpenLog(native, &info);
        if (fd < 0) {
            return false;
        }
    }
    const ssize_t written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    ::close(fd);
    return written == bytes.size();
}

} // namespace Fennick
} // namespace NQVideoEngine
