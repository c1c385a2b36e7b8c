#include "Helper/CacheUtils.h"

#include <QCryptographicHash>
#include <QStandardPaths>

namespace NQVideoEngine {
namespace Fennick {

QString CacheUtils::cacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

QString CacheUtils::cacheImagePath(const QString& url)
{
    const QByteArray digest = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex();
    return cacheFolder() + "/" + QString::fromLatin1(digest);
}

} // namespace Fennick
} // namespace NQVideoEngine
