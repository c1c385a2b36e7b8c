// Checks of file paths that outside input (a host project) names.
#pragma once

#include <QString>
#include <QStringList>

namespace NQVideoEngine {
namespace Fennick {

class PathGuard {
public:
    // The path is an existing regular file whose real location (links followed) lies inside one of the
    // folders (empty folders are ignored).
    static bool IsFileInsideFolders(const QString& path, const QStringList& folders);
    // As IsFileInsideFolders, and the file decodes as an image.
    static bool IsImageInsideFolders(const QString& path, const QStringList& folders);
};

} // namespace Fennick
} // namespace NQVideoEngine
