// The asset panel of a workspace page: the asset table beside the editor-group tree, and the UI-key table,
// in two tabs; it reports the selected asset and keeps the UI-key buttons in step with the asset editor.
#pragma once

#include <QWidget>

class QLabel;
class QTabWidget;
class QVBoxLayout;

namespace NQVideoEngine {
namespace Fennick {

class AssetBinAccess;
class AssetGroupHolderWidget;
class AssetModel;
class AssetTableWidget;
class AssetUIKeyTableWidget;

class AssetExplorer : public QWidget {
    Q_OBJECT
public:
    AssetExplorer(QWidget* parent, AssetBinAccess* access);

    void reload();
    // Lists nothing (before the listed assets are freed).
    void clear();
    void selectAsset(AssetModel* asset);
    void currentSelectedAssetChangedClick(AssetModel* asset);
    void updateAssetTableSelection();

    QTabWidget* tabs() const { return mTabs; }
    AssetTableWidget* assetTable() const { return mAssetTable; }
    AssetUIKeyTableWidget* uiKeyTable() const { return mUIKeyTable; }
    AssetGroupHolderWidget* groupHolder() const { return mGroupHolder; }

signals:
    void currentSelectedAssetChanged(AssetModel* asset);
    void notifyExplorerChangeUIKey();

public slots:
    void assetTableSelectionChanged();
    void assetGroupSelectionChanged(int group);
    void updateAssetGroupAndIndices();
    void updateAllEditorGroupSelectors();
    void handleUIKeyPanelChangeUIKey();

private:
    QTabWidget* mTabs = nullptr;
    AssetTableWidget* mAssetTable = nullptr;
    AssetUIKeyTableWidget* mUIKeyTable = nullptr;
    AssetGroupHolderWidget* mGroupHolder = nullptr;
    AssetBinAccess* mAccess;
};

} // namespace Fennick
} // namespace NQVideoEngine
