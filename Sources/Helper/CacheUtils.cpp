#include "Helper/CacheUtils.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace NQVideoEngine {
namespace Fennick {

QString CacheUtils::cacheFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty()) {
        qWarning() << "No per-user cache location; diagnostics and image cache are off.";
        return QString();
    }
    const QString folder = base + "/JX_Zudezoda";
    const QByteArray native = QFile::encodeName(folder);
    QDir().mkpath(base);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        qWarning() << "Cannot create the folder" << folder;
        return QString();
    }
    struct stat info;
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        qWarning() << "The folder" << folder << "is not a folder of this user; diagnostics and image cache are off.";
        return QString();
    }
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        qWarning() << "Cannot make the folder" << folder << "private.";
        return QString();
    }
    return folder;
}

QString CacheUtils::cacheImagePath(const QString& url)
{
    const QString folder = cacheFolder();
    if (folder.isEmpty()) {
        return QString();
    }
    const QByteArray digest = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex();
    return folder + "/" + QString::fromLatin1(digest);
}

} // namespace Fennick
} // namespace NQVideoEngine
