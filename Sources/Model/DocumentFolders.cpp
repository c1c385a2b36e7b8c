#include "Model/DocumentFolders.h"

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
    return Installed().project ? Installed().project() : QString();
}

} // namespace Fennick
} // namespace NQVideoEngine
