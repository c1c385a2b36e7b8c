#include "SmallDisk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace PluginTest {

namespace {

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

bool PrivateMounts(QString* why)
{
    if (::unshare(CLONE_NEWNS) != 0) {
        *why = "no mount namespace of its own: " + SystemError();
        return false;
    }
    // Mounts made from here on stay in this namespace. Inside a chroot the root may be no mount point of its
    // own; the mounts a test makes are then removed by it.
    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    return true;
}

SmallDisk::SmallDisk(const QString& folder, long long bytes)
    : mPath(QDir(folder).absolutePath())
{
    QDir().mkpath(mPath);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(mPath).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
        != 0) {
        mError = QString("a tmpfs cannot be mounted on %1: %2").arg(mPath, SystemError());
        return;
    }
    mMounted = true;
}

SmallDisk::~SmallDisk()
{
    if (mMounted) {
        ::umount2(QFile::encodeName(mPath).constData(), MNT_DETACH);
    }
}

long long SmallDisk::freeBytes() const
{
    struct statvfs info;
    if (::statvfs(QFile::encodeName(mPath).constData(), &info) != 0) {
        return -1;
    }
    return static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize);
}

bool SmallDisk::leaveFree(const QString& path, long long bytes)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        mError = QString("%1 cannot be opened: %2").arg(path, SystemError());
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    const long long size = std::max(0ll, static_cast<long long>(info.st_size) + freeBytes() - bytes);
    int failed = 0;
    if (size > info.st_size) {
        failed = ::posix_fallocate(fd, 0, size);
    } else if (::ftruncate(fd, size) != 0) {
        failed = errno;
    }
    ::close(fd);
    if (failed != 0) {
        mError = QString("%1 cannot be sized to %2 bytes: %3")
                     .arg(path)
                     .arg(size)
                     .arg(QString::fromLocal8Bit(std::strerror(failed)));
        return false;
    }
    return true;
}

} // namespace PluginTest
