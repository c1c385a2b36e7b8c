// The current document's side folders, as the owner of the export folders installs them; empty (and so
// unusable) until one is installed.
#pragma once

#include <functional>

#include <QString>

namespace NQVideoEngine {
namespace Fennick {

class DocumentFolders {
public:
    using Lookup = std::function<QString()>;
    // Replaces the lookups; an empty lookup gives an empty folder.
    static void install(Lookup cacheFolder, Lookup decorationFolder, Lookup projectFolder = nullptr);
    // Where rendered and painted asset images go.
    static QString cacheFolder();
    // Where the document's decoration images are kept.
    static QString decorationFolder();
    // The folder of the host project's file: the installed lookup's, else the plug-in's host project's.
    static QString projectFolder();
};

} // namespace Fennick
} // namespace NQVideoEngine
