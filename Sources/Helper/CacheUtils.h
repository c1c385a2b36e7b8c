// Folder and file names of diagnostics and downloaded images.
#pragma once

#include <QString>

namespace NQVideoEngine {
namespace Fennick {

class CacheUtils {
public:
    // The plug-in's per-user folder below the user's cache location, created with mode 0700 and kept so;
    // empty (with a logged error) when it cannot be made private.
    static QString cacheFolder();
    // cacheFolder() + "/" + the MD5 of the URL's UTF-8 bytes in 32 lower-case hex digits.
    static QString cacheImagePath(const QString& url);
};

} // namespace Fennick
} // namespace NQVideoEngine
