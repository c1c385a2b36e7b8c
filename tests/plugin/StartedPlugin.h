#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "Model/AssetsBin.h"
#include "Model/DocumentModel.h"

namespace PluginTest {

// Loads fixture into host as a project saved at projectPath (an empty file is written there), as host version
// 24.0, and starts the plug-in over it with the document's asset bin on that host.
inline void StartPluginOverFixture(HostStandIn::FakeHost& host, const QString& fixture, const QString& projectPath)
{
    QString error;
    EXPECT_TRUE(host.loadProject(fixture, &error)) << error.toStdString();
    host.project().path = projectPath;
    QFile project(projectPath);
    project.open(QIODevice::WriteOnly);
    project.close();
    host.setHostVersion("24.0");
    AEGP_GlobalRefcon refcon = nullptr;
    EXPECT_EQ(EntryPointFunc(host.pica(), 1, 0, 1, &refcon), A_Err_NONE);
    NQVideoEngine::Fennick::DocumentModel::AssetsBin()->setHost(host.pica(), 1);
}

} // namespace PluginTest
