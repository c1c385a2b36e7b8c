// What the parameter column's tests share: assets with edit data in a bin, reached by the undo history, and a
// page that hands the history the panels it shows.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "View/AssetEditor/AssetEditData.h"
#include "View/AssetEditor/AssetParamPanel.h"
#include "View/History/AssetHistoryManager.h"

namespace PluginTest {

using NQVideoEngine::Fennick::AssetEditAccess;
using NQVideoEngine::Fennick::AssetEditValues;
using NQVideoEngine::Fennick::AssetModel;
using NQVideoEngine::Fennick::AssetPanelHost;
using NQVideoEngine::Fennick::AssetParamPanel;
using NQVideoEngine::Fennick::AssetsBin;

// Finds the edit data by the asset it names; group moves are done at once.
class ValuesAccess : public AssetEditAccess {
public:
    AssetEditValues* editData(AssetModel* asset) override
    {
        for (AssetEditValues* values : values_) {
            if (values->asset == asset) {
                return values;
            }
        }
        return nullptr;
    }
    int group(AssetModel* asset) const override { return static_cast<int>(asset->getGroup()); }
    int innerGroupIndex(AssetModel* asset) const override { return asset->getInnerGroupIndex(); }
    void setAssetToEditable(AssetModel* asset, bool editable) override { asset->setToEditable(editable, false); }
    void moveAssetsToGroup(const std::vector<AssetModel*>&, int, int, bool, const std::function<void()>& done) override
    {
        done();
    }
    void add(AssetEditValues* values) { values_.push_back(values); }

private:
    std::vector<AssetEditValues*> values_;
};

// The page's panels by type, for the history's handlers.
class PanelPage : public AssetPanelHost {
public:
    AssetParamPanel* paramPanel(int type) const override
    {
        auto it = panels.find(type);
        return it == panels.end() ? nullptr : it->second;
    }
    void show(AssetParamPanel* panel) { panels[panel->panelType()] = panel; }
    std::map<int, AssetParamPanel*> panels;
};

// Editable assets in one editor group of 720 x 1280, each with edit data that the history reaches; the page is
// installed in the history, whose stack starts empty.
struct EditableAssets {
    EditableAssets()
    {
        NQVideoEngine::Fennick::AssetHistoryManager::SetEditAccess(&access);
        NQVideoEngine::Fennick::AssetHistoryManager::Init(nullptr, &page);
    }
    ~EditableAssets()
    {
        NQVideoEngine::Fennick::AssetHistoryManager::Init(nullptr, nullptr);
        NQVideoEngine::Fennick::AssetHistoryManager::SetEditAccess(nullptr);
    }

    // A 100 x 100 asset at (50, 50) with anchor (0, 0); text assets carry text data.
    AssetEditValues* add(int type, const QString& uiKey = QString())
    {
        const int n = static_cast<int>(values.size()) + 1;
        auto* asset = bin.insertAsset(new AssetModel(&bin, type, n, QStringLiteral("ak%1").arg(n),
            QStringLiteral("a%1").arg(n), QStringLiteral("Asset %1").arg(n), QString()));
        asset->setSize(100, 100);
        asset->setUIKey(uiKey);
        bin.setAssetGroup(asset, 1);
        bin.setGroupSize(1, QSize(720, 1280));
        values.emplace_back(new AssetEditValues());
        AssetEditValues* data = values.back().get();
        data->asset = asset;
        data->transform.position = QPointF(50, 50);
        if (type == AssetModel::kTypeText) {
            data->editorType = 2;
            data->textData.reset(new NQVideoEngine::Fennick::TextLayerData(nullptr, true));
        }
        access.add(data);
        return data;
    }

    AssetsBin bin;
    ValuesAccess access;
    PanelPage page;
    std::vector<std::unique_ptr<AssetEditValues>> values;
};

} // namespace PluginTest
