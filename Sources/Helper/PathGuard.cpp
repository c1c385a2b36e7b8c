#include "Helper/PathGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace NQVideoEngine {
namespace Fennick {

bool PathGuard::IsFileInsideFolders(const QString& path, const QStringList& folders)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile()) {
        return false;
    }
    const QString real = file.canonicalFilePath();
    for (const QString& folder : folders) {
        const QString root = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
        if (!root.isEmpty() && real.startsWith(QDir(root).absolutePath() + "/")) {
            return true;
        }
    }
    return false;
}

bool PathGuard::IsImageInsideFolders(const QString& path, const QStringList& folders)
{
    return IsFileInsideFolders(path, folders) && QImageReader(path).canRead();
}

} // namespace Fennick
} // namespace NQVideoEngine
