// What the parameter column's tests share: assets with edit data in a bin, reached by the undo history.
#pragma once

#include <memory>
#include <vector>

#include "AssetPanelTestSupport.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "View/AssetEditor/AssetEditData.h"
#include "View/History/AssetHistoryManager.h"

namespace PluginTest {

using NQVideoEngine::Fennick::AssetEditAccess;
using NQVideoEngine::Fennick::AssetEditorDataModel;
using NQVideoEngine::Fennick::AssetEditorImageDataModel;
using NQVideoEngine::Fennick::AssetEditorTextDataModel;
using NQVideoEngine::Fennick::AssetEditValues;
using NQVideoEngine::Fennick::AssetModel;
using NQVideoEngine::Fennick::AssetsBin;

// Finds the edit data by the asset it belongs to; group moves are done at once.
class ModelsAccess : public AssetEditAccess {
public:
    // Searches by asset identity, and the first match wins. The result is nullptr for an asset
    // whose data was not added to models.
    AssetEditValues* editData(AssetModel* asset) override
    {
        for (AssetEditorDataModel* model : models) {
            if (model->getAssetModel() == asset) {
                return model;
            }
        }
        return nullptr;
    }
    // Asks the asset each time and keeps no copy, so a change of group shows at the next call.
    int group(AssetModel* asset) const override { return static_cast<int>(asset->getGroup()); }
    int innerGroupIndex(AssetModel* asset) const override { return asset->getInnerGroupIndex(); }
    void setAssetToEditable(AssetModel* asset, bool editable) override { asset->setToEditable(editable, false); }
    // Moves nothing and calls done before returning, so whatever the caller continues with runs
    // inside this call. An empty done would throw std::bad_function_call.
    void moveAssetsToGroup(const std::vector<AssetModel*>&, int, int, bool, const std::function<void()>& done) override
    {
        done();
    }

    // Borrowed pointers: whoever fills the list keeps the data alive for as long as editData() may
    // be called.
    std::vector<AssetEditorDataModel*> models;
};

// 100 x 100 assets at (50, 50) with anchor (0, 0) in one editor group of 720 x 1280, with edit data that the
// history reaches; the history's stack starts empty.
struct EditableAssets {
    // The access is registered through a static call, so use one EditableAssets at a time: a
    // second would replace the first one's access.
    EditableAssets()
    {
        NQVideoEngine::Fennick::AssetHistoryManager::SetEditAccess(&access);
        NQVideoEngine::Fennick::AssetHistoryManager::Init(nullptr, nullptr);
    }
    // Runs before the members are destroyed, so the history lets go of access while the edit data
    // and the assets still exist.
    ~EditableAssets()
    {
        NQVideoEngine::Fennick::AssetHistoryManager::Init(nullptr, nullptr);
        NQVideoEngine::Fennick::AssetHistoryManager::SetEditAccess(nullptr);
    }

    // The result stays owned by models; callers must not delete it.
    AssetEditorImageDataModel* addImage(const QString& uiKey = QString())
    {
        auto* data = new AssetEditorImageDataModel(
            asset(AssetModel::kTypeFile, uiKey), AssetEditorImageDataModel::kImageAndVideo);
        keep(data);
        return data;
    }
    // With an empty text.
    AssetEditorTextDataModel* addText(const QString& uiKey = QString())
    {
        NQVideoEngine::Fennick::TextLayerData text(nullptr, true);
        auto* data = new AssetEditorTextDataModel(asset(AssetModel::kTypeText, uiKey), &text);
        keep(data);
        return data;
    }

    // Members are destroyed in reverse order: the edit data in models goes first, the bin with its
    // assets last.
    AssetsBin bin;
    ModelsAccess access;
    std::vector<std::unique_ptr<AssetEditorDataModel>> models;

private:
    AssetModel* asset(int type, const QString& uiKey)
    {
        // Counts from the models kept so far: the first asset gets 1 and so "ak1", "a1" and "Asset
        // 1". The numbers stay distinct because both callers pass the new data on to keep().
        const int n = static_cast<int>(models.size()) + 1;
        auto* asset = bin.insertAsset(new AssetModel(&bin, type, n, QStringLiteral("ak%1").arg(n),
            QStringLiteral("a%1").arg(n), QStringLiteral("Asset %1").arg(n), QString()));
        asset->setSize(100, 100);
        asset->setUIKey(uiKey);
        bin.setAssetGroup(asset, 1);
        bin.setGroupSize(1, QSize(720, 1280));
        return asset;
    }
    void keep(AssetEditorDataModel* data)
    {
        // Replaces whatever the constructor left, so that each asset starts from the same
        // transform.
        data->transform = NQVideoEngine::Fennick::AssetEditorTransform();
        data->transform.position = QPointF(50, 50);
        // models takes ownership here and access only borrows the pointer; without the second step
        // the history would find no edit data for the asset.
        models.emplace_back(data);
        access.models.push_back(data);
    }
};

} // namespace PluginTest
