// A fixture's project as a host has it: a saved project (one whose fixture names a project file) has that file
// on disk, written as the host writes it, in a folder of the caller's (the plug-in keeps its cache beside it, so
// never the fixture's own folder). Shared by the host tool and the tests.
#pragma once

#include <QString>

namespace HostStandIn {
class FakeHost;
}

namespace PluginTest {

// For a saved project, writes its file under the fixture's file name into folder and points the project at it;
// an unsaved project (no "path") is left without a file. False, with the reason, when the file is not written.
bool GiveSavedProjectItsFile(HostStandIn::FakeHost& host, const QString& folder, QString* error);

} // namespace PluginTest
