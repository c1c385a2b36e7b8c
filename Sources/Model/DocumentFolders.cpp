/*
 * Asks functions installed from outside, anew at each request, for the cache, decoration and
 * project folders, and falls back to the host itself for the project folder alone.
 */
#include "Model/DocumentFolders.h"

#include "Fennick.h"
#include "Model/DOM.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

struct Lookups {
    DocumentFolders::Lookup cache;
    DocumentFolders::Lookup decoration;
    DocumentFolders::Lookup project;
};

Lookups& Installed()
{
    static Lookups lookups;
    return lookups;
}

} // namespace

void DocumentFolders::install(Lookup cacheFolder, Lookup decorationFolder, Lookup projectFolder)
{
    Installed() = {std::move(cacheFolder), std::move(decorationFolder), std::move(projectFolder)};
}

QString DocumentFolders::cacheFolder()
{
    return Installed().cache ? Installed().cache() : QString();
}

QString DocumentFolders::decorationFolder()
{
    return Installed().decoration ? Installed().decoration() : QString();
}

QString DocumentFolders::projectFolder()
{
    // An installed lookup has the last word: the host is not asked even when it returns an empty
    // path.
    if (Installed().project) {
        return Installed().project();
    }
    SPBasicSuite* pica = Fennick::Pica();
    if (!pica) {
        return QString();
    }
    // A host error becomes an empty folder, so callers need to handle only that.
    try {
        return DOM::ProjectRootFolder(pica);
    } catch (int err) {
        JXLogError("the project folder could not be read (host error %d)", err);
        return QString();
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
