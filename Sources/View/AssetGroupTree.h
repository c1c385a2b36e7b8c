// The editor-group panel: a tree with one row per group and one per asset of the group, and the hot spots
// below it that take drops while something is dragged.
#pragma once

#include <functional>

#include <QPoint>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QWidget>

class QCheckBox;
class QLabel;
class QDropEvent;
class QMimeData;
class QPushButton;

namespace NQVideoEngine {
namespace Fennick {

class AssetBinAccess;
class AssetGroupHolderWidget;
class AssetModel;

class AssetGroupTreeWidgetItem : public QTreeWidgetItem {
public:
    // A group row refers to its group through the group's first asset.
    AssetGroupTreeWidgetItem(AssetModel* model, bool isGroup, AssetBinAccess* access);
    ~AssetGroupTreeWidgetItem() override;

    int group() const;
    // -1 for a group row.
    int groupInnerIndex() const;
    bool isGroupRow() const { return mIsGroup; }
    AssetModel* asset() const { return mAsset; }
    QCheckBox* audioCheckBox() const { return mAudio; }
    QLabel* textLabel() const { return mText; }
    void setContentIcon(QIcon icon);
    void setContentText(QString text);
    // Puts the row widget into column 0 once the item is in a tree.
    void applyContent();
    void updateText();

private:
    bool mIsGroup;
    QWidget* mRowWidget = nullptr;
    QCheckBox* mAudio = nullptr;
    QLabel* mIcon = nullptr;
    QLabel* mText = nullptr;
    AssetModel* mAsset;
    AssetBinAccess* mAccess;
};

class AssetGroupTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    AssetGroupTreeWidget(AssetGroupHolderWidget* holder, AssetBinAccess* access);

    void reloadList();
    int visibleItemsHeight() const;
    static QModelIndex LastVisibleItem(QTreeView* view, const QModelIndex& parent);
    // pos in viewport coordinates; indicator in the tree's coordinates.
    bool getGroupAndIndexAtPosition(const QPoint& pos, int& group, int& index, QRect& indicator);
    QLabel* dropIndicator() const { return mIndicator; }

signals:
    void groupContentChanged();

protected:
    // The one column spans the view also while the header is hidden (nothing listed), which does not stretch it.
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QLabel* mIndicator = nullptr;
    QPoint mPressPos;
    AssetGroupHolderWidget* mHolder;
    AssetBinAccess* mAccess;
};

class AssetGroupHolderWidget : public QWidget {
    Q_OBJECT
public:
    AssetGroupHolderWidget(QWidget* parent, AssetBinAccess* access);

    void reloadList(bool notify);
    void showHotSpot(bool show);
    void uncheckHotSpots();
    void adjustHotSpots();
    bool isInHotSpot(QPushButton* button, const QPoint& pos) const;

    AssetGroupTreeWidget* tree() const { return mTree; }
    QPushButton* newGroupButton() const { return mNewGroup; }
    QPushButton* nonEditableButton() const { return mNonEditable; }
    QPushButton* cancelButton() const { return mCancel; }

signals:
    void assetGroupSelectionChanged(int group);
    void assetGroupChanged();
    void groupContentChanged();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPushButton* mNewGroup = nullptr;
    QPushButton* mNonEditable = nullptr;
    QPushButton* mCancel = nullptr;
    AssetGroupTreeWidget* mTree = nullptr;
    AssetBinAccess* mAccess;
};

// Whether the data carries one of the asset payloads the group panel takes.
bool CarriesAssetPayload(const QMimeData* data);
// True for a drop of asset payload whose drag began in the plug-in's own widgets (the filter decides; by default
// any source object in this process, none for another application's drag).
bool AcceptsAssetDrop(const QDropEvent* event);
// Replaces the source filter; an empty one restores the default.
void SetAssetDropSourceFilter(std::function<bool(const QObject* source)> filter);

} // namespace Fennick
} // namespace NQVideoEngine
