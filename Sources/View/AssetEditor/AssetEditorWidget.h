// The asset editor page: the thumbnail of a non-editable asset, or, for an editable one, its editor group's
// table, tool bar, canvas and settings row, with the selected asset's parameter column on the right.
#pragma once

#include <functional>
#include <memory>

#include <QSize>

#include "View/AssetEditor/AssetCanvasWidget.h"
#include "View/AssetEditor/AssetEditData.h"
#include "View/AssetEditor/AssetLayerEditData.h"
#include "View/GeneralSettingPanel.h"
#include "View/History/AssetHistory.h"

class QHBoxLayout;
class QStackedLayout;
class QTableWidgetItem;

namespace NQVideoEngine {
namespace Fennick {

class AssetGroupTable;
class AssetParamPanel;
class AssetModel;
class AssetThumbnailWidget;
class AssetsBin;

// Builds the parameter column of an asset (null: none), refreshes a column from its edit data and finds a
// column's panel of a given type. A column that is (or holds) a scroll area keeps the scroll position of the
// column it replaces.
struct AssetParamColumnFactory {
    std::function<QWidget*(AssetModel* asset, QWidget* parent)> create;
    std::function<void(QWidget* column)> refresh;
    std::function<AssetParamPanel*(QWidget* column, int panelType)> panel;
};

class AssetEditorWidget : public GeneralSettingPanel {
    Q_OBJECT
public:
    explicit AssetEditorWidget(QWidget* parent = nullptr);

    // Where the groups and the edit data are found; by default the document model's bin and the assets' own
    // edit data.
    void setAssetsBin(AssetsBin* bin);
    AssetsBin* assetsBin() const;
    void setEditDataSource(const AssetLayerEditDataSource& source);
    void setParamColumnFactory(const AssetParamColumnFactory& factory) { mParamFactory = factory; }
    // The asset's own parameter column (image or text), wired to the page; the page's default.
    static AssetParamColumnFactory DefaultParamColumnFactory(AssetEditorWidget* page);
    // Reloads one editable asset's transform or text style from its host layer at the host's current time; by
    // default the asset's own edit data reads it through the bin's host.
    void setGroupStylesLoader(const std::function<void(AssetModel*)>& loader) { mStylesLoader = loader; }

    void reloadForAsset(AssetModel* asset, bool selected);
    void reloadForGroup(int group, bool selected);
    // Replaces the parameter column by one for the asset; null removes it.
    void setupParamForAsset(AssetModel* asset);
    QWidget* paramWidget() const;
    // The panel of the given type; null while the page shows no canvas or has no such panel.
    AssetParamPanel* paramPanel(int panelType) const;
    void updateGroupSize(const QSize& size);
    int currentZoom() const;
    void setCurrentZoom(int step);

    AssetThumbnailWidget* thumbnailPage() const { return mThumbnail; }
    QWidget* canvasPage() const { return mCanvasPage; }
    AssetCanvasToolBar* toolBar() const { return mToolBar; }
    AssetGroupTable* groupTable() const { return mTable; }
    AssetCanvasWidget* canvas() const { return mCanvas; }
    AssetCanvasSettingWidget* settingsRow() const { return mSettings; }

signals:
    void assetModelGroupIndexChanged();
    // The column's UI-key panel changed the shown asset's key.
    void notifyEditorWidgetChangeUIKey();
    void loadGroupStylesFinished();
    void notifyCurrentLayerChanged(int assetLayerType);

public slots:
    // The explorer changed a UI key: the column's UI-key panel shows it again.
    void handleExplorerChangeUIKey();
    void updateCurrentCanvasLayer();
    void reloadCanvas();
    void groupTableAssetIndexChanged();
    void groupTableSelectionChanged(QTableWidgetItem* current, QTableWidgetItem* previous);
    void canvasLayerSelectionChanged();
    void bgTransparentChanged(bool transparent);
    void groupHidenChanged(bool hide);
    void zoomTypeChanged(int type);
    void canvasToolChanged(int toolIndex);
    void canvasSnappingChanged(bool enable);
    void setGroup2CompSize();
    void editGroupSize();
    void editGroupExtraData();
    void layerBeginEdit(BaseAssetLayer* layer, CanvasEditor::CanvasBaseEditor* editor);
    void layerEndEdit(BaseAssetLayer* layer, CanvasEditor::CanvasBaseEditor* editor);
    void canvasLayerLoaded();
    void backgroundFilterChanged(bool show);
    void foregroundFilterChanged(bool show);
    void handleSelectAssetLayer();
    // Posts the reload of every editable asset of the shown group to the idle queue.
    void loadAssetsStylesFromCurrentTime();

private:
    void showGroup(int group);
    void clearShownGroup();
    // Whether the thumbnail, the group table, a canvas layer or the parameter column shows the asset.
    bool showsAsset(AssetModel* asset) const;
    // The asset's edit data or the asset is about to go: everything that holds it is dropped at once, and
    // what the page showed is shown again later (nothing when the shown asset itself is destroyed).
    void releaseAsset(AssetModel* asset, bool destroyed);

    QStackedLayout* mStack = nullptr;
    AssetThumbnailWidget* mThumbnail = nullptr;
    QWidget* mCanvasPage = nullptr;
    AssetCanvasToolBar* mToolBar = nullptr;
    AssetGroupTable* mTable = nullptr;
    AssetCanvasWidget* mCanvas = nullptr;
    AssetCanvasSettingWidget* mSettings = nullptr;
    QHBoxLayout* mPageLayout = nullptr;
    AssetParamColumnFactory mParamFactory;
    AssetLayerEditDataSource mEditData;
    std::function<void(AssetModel*)> mStylesLoader;
    // The asset of the last reloadForAsset; the asset of the parameter column.
    AssetHandle mShownAsset;
    AssetHandle mColumnAsset;
    // Counts the reloads, so that a pending reshow yields to a later reload.
    unsigned mReloads = 0;
    // The undo command of the canvas edit under way.
    std::unique_ptr<AssetHistory> mCanvasEdit;
};

} // namespace Fennick
} // namespace NQVideoEngine
