/*
 * Writes a saved project's file into the caller's folder under the file name of its old path, and
 * counts an unsaved project as success.
 */
#include "HostProjectFile.h"

#include <QDir>
#include <QFileInfo>

#include "FakeHost.h"

namespace PluginTest {

bool GiveSavedProjectItsFile(HostStandIn::FakeHost& host, const QString& folder, QString* error)
{
    QString& path = host.project().path;
    if (path.isEmpty()) {
        return true;
    }
    const QString file = QDir(folder).absoluteFilePath(QFileInfo(path).fileName());
    if (!QDir().mkpath(folder) || !host.writeProjectFile(file)) {
        if (error) {
            *error = QStringLiteral("the project file %1 could not be written").arg(file);
        }
        return false;
    }
    // Changed only once the file is written, through the reference into the host's project.
    path = file;
    return true;
}

} // namespace PluginTest
