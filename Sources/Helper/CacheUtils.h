// Folder and file names of downloaded images.
#pragma once

#include <QString>

namespace NQVideoEngine {
namespace Fennick {

class CacheUtils {
public:
    static QString cacheFolder();
    // cacheFolder() + "/" + the MD5 of the URL's UTF-8 bytes in 32 lower-case hex digits.
    static QString cacheImagePath(const QString& url);
};

} // namespace Fennick
} // namespace NQVideoEngine
