// For the tests of the asset parameter panels: an editable asset whose edit data the undo history reaches and a
// host project with a selected layer.
#pragma once

#include <map>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "View/AssetEditor/AssetParamPanel.h"
#include "View/AssetEditor/AssetsBinEditAccess.h"
#include "View/History/AssetHistoryManager.h"

namespace PluginTest {

inline void SelectLayer(HostStandIn::FakeHost& host, int layerId)
{
    for (auto& layer : host.project().items[0].comp.layers) {
        layer.selected = layer.id == layerId;
    }
}

// The decorations fixture project with the plug-in loaded and only the given layer of its composition selected
// (0: none); false with a test failure when it cannot be loaded.
inline bool LoadDecorationProject(HostStandIn::FakeHost& host, int selectedLayer)
{
    QString error;
    const bool loaded = host.loadProject(QString(NQ_TEST_DATA_DIR) + "/plugin/decorations.json", &error);
    EXPECT_TRUE(loaded) << error.toStdString();
    const bool plugged = loaded && host.loadPlugin(&EntryPointFunc) == A_Err_NONE;
    EXPECT_TRUE(plugged);
    if (plugged) {
        SelectLayer(host, selectedLayer);
    }
    return plugged;
}

// A 100 x 50 editable image asset "Clip" in a bin, its edit data reached by the history through the bin; the
// stack starts empty.
struct PanelAsset {
    PanelAsset()
        : asset(&bin, NQVideoEngine::Fennick::AssetModel::kTypeFile, 1, "ak1", "a1", "Clip", "clip.png")
        , access(&bin)
    {
        asset.setSize(100, 50);
        asset.setToEditable(true, false);
        NQVideoEngine::Fennick::AssetHistoryManager::SetEditAccess(&access);
        NQVideoEngine::Fennick::AssetHistoryManager::Init(nullptr, nullptr);
    }
    ~PanelAsset()
    {
        NQVideoEngine::Fennick::AssetHistoryManager::Init(nullptr, nullptr);
        NQVideoEngine::Fennick::AssetHistoryManager::SetEditAccess(nullptr);
    }
    int entries() const { return NQVideoEngine::Fennick::AssetHistoryManager::Manager()->count(); }
    NQVideoEngine::Fennick::AssetEditorDataModel& values() { return *asset.getEditorData(); }

    NQVideoEngine::Fennick::AssetsBin bin;
    NQVideoEngine::Fennick::AssetModel asset;
    NQVideoEngine::Fennick::AssetsBinEditAccess access;
};

} // namespace PluginTest
