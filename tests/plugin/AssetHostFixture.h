// Asset tests over a fixture project of the in-memory host, with a temporary cache folder installed and an
// asset bin reading that host.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Model/AssetsBin.h"
#include "Model/DocumentFolders.h"

namespace PluginTest {

class AssetHostFixture : public ::testing::Test {
protected:
    // project: a file of the plug-in tests' data folder.
    explicit AssetHostFixture(const char* project)
        : mProject(project)
    {
    }
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(host.loadProject(QString(NQ_TEST_DATA_DIR) + "/plugin/" + mProject, &error)) << error.toStdString();
        ASSERT_TRUE(cache.isValid());
        const QString folder = cache.path();
        NQVideoEngine::Fennick::DocumentFolders::install([folder] { return folder; }, nullptr);
        bin.setHost(host.pica(), 1);
        bin.clear();
    }
    void TearDown() override { NQVideoEngine::Fennick::DocumentFolders::install(nullptr, nullptr); }

    HostStandIn::FakeHost host;
    QTemporaryDir cache;
    NQVideoEngine::Fennick::AssetsBin bin;

private:
    const char* mProject;
};

} // namespace PluginTest
