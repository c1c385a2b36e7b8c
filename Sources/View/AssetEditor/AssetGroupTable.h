// The asset editor's table of one editor group: a cell per asset (preview, decoration badges, name), the
// top row being the asset with the highest inner index; dragging a row moves the asset inside the group.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QImage>
#include <QItemDelegate>
#include <QPoint>
#include <QRect>
#include <QTableWidget>
#include <QTableWidgetItem>

#include "View/AssetEditor/AssetLayerEditData.h"

class QLabel;
class QMimeData;

namespace NQVideoEngine {
namespace Fennick {

class AssetGroupTable;
class AssetModel;
class AssetsBin;

class AssetGroupTableItem : public QTableWidgetItem {
public:
    static constexpr int kItemWidth = 100;
    static constexpr int kItemHeight = 140;
    static constexpr int kItemImageHeight = 105;

    AssetGroupTableItem() = default;
    AssetModel* asset() const { return mAsset; }
    void setAsset(AssetModel* asset) { mAsset = asset; }

private:
    AssetModel* mAsset = nullptr;
};

class AssetGroupTableItemDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit AssetGroupTableItemDelegate(AssetGroupTable* table);
    ~AssetGroupTableItemDelegate() override;

    // Asks for a preview of every asset of the table's group; previews arrive at once or later.
    void cachePreview();
    void invalidatePreivews();
    // The cached preview of an asset, or null.
    const QImage* preview(AssetModel* asset) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void gotAssetPreview(AssetModel* asset, QImage* image);

private:
    void storePreview(AssetModel* asset, QImage* image);
    void paintBadge(QPainter* painter, const QRect& square, const QRect& lockSquare, bool present, bool locked,
        const QImage& without, const QImage& with) const;

    std::map<AssetModel*, QImage*> mPreviews;
    AssetGroupTable* mTable;
    QImage mBackgroundNormal;
    QImage mBackgroundSelected;
    QImage mForegroundNormal;
    QImage mForegroundSelected;
    QImage mLocked;
};

class AssetGroupTable : public QTableWidget {
    Q_OBJECT
public:
    explicit AssetGroupTable(QWidget* parent = nullptr);

    // The bin whose groups are shown; by default the document model's.
    void setAssetsBin(AssetsBin* bin) { mBin = bin; }
    AssetsBin* assetsBin() const;
    // Where the badges find an asset's decorations; by default the asset's own edit data.
    void setEditDataSource(const AssetLayerEditDataSource& source) { mEditData = source; }
    AssetLayerEditData* editData(AssetModel* asset) const { return EditDataOf(mEditData, asset); }

    int currentGroup() const { return mGroup; }
    // The current group's assets by inner index; empty without one.
    std::vector<AssetModel*> groupAssets() const;
    // The asset shown in a row, or null.
    AssetModel* assetForRow(int row) const;

    void updateTable(int group);
    void updateTable();
    void clearTable();
    void updatePreview();

    bool getDropIndexAtPosition(const QPoint& pos, int& index, QRect& indicator);
    QRect lastVisibleItemsRect();
    // A drop of the drag data at pos (viewport coordinates): posts the move and gives true when the data comes
    // from this table, is exactly the table's 8 bytes and names an asset of an existing group, and pos gives an
    // index.
    bool dropAssetData(const QMimeData* mime, const QPoint& pos, bool fromThisTable);
    QLabel* dropIndicator() const { return mIndicator; }
    AssetGroupTableItemDelegate* itemDelegateOfTable() const { return mDelegate; }

    static constexpr const char* kMimeType = "jx/editasset";

signals:
    void assetGroupIndexChanged();

public slots:
    void assetTableItemPreviewUpdated(AssetModel* asset, QImage* image);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool acceptsDrag(QDropEvent* event) const;

    int mGroup = 0;
    QPoint mPressPosition;
    QLabel* mIndicator = nullptr;
    AssetGroupTableItemDelegate* mDelegate = nullptr;
    AssetsBin* mBin = nullptr;
    AssetLayerEditDataSource mEditData;
};

} // namespace Fennick
} // namespace NQVideoEngine
