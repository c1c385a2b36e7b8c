// The two asset tables of the asset explorer: assets with their editor group (the drag source into the
// editor groups) and assets with their UI-key and extra-data buttons.
#pragma once

#include <functional>

#include <QPoint>
#include <QTableWidget>
#include <QTableWidgetItem>

class QMimeData;
class QPushButton;

namespace NQVideoEngine {
namespace Fennick {

class AssetBinAccess;
class AssetModel;
class BaseModel;

// The drag payloads of assets: "jx/asset" one key, "jx/assets" keys each followed by "$$", "jx/editasset"
// a group number and an inner index as two 32-bit little-endian integers.
extern const char* const kAssetMime;
extern const char* const kAssetsMime;
extern const char* const kEditAssetMime;
QByteArray EditAssetPayload(int group, int innerIndex);
// False for a payload that is not exactly 8 bytes.
bool ReadEditAssetPayload(const QByteArray& data, int& group, int& innerIndex);

// The non-editable "Editor group" cell: the group number, or "None" for group 0.
QTableWidgetItem* EditorGroupItem(int group);

class AssetExplorerItem : public QTableWidgetItem {
public:
    AssetExplorerItem(const QString& text, int type);
    AssetModel* asset = nullptr;
};

class AssetTableWidget : public QTableWidget {
    Q_OBJECT
public:
    explicit AssetTableWidget(QWidget* parent);
    void setAssetAccess(AssetBinAccess* access) { mAccess = access; }

    void reloadList(const std::function<void(float)>& progress);
    // The payload of a drag started on row: the selected editable assets, or the row's own asset; null when
    // nothing can be dragged. count receives the number of assets carried.
    QMimeData* createDragData(int row, int* count = nullptr) const;

public slots:
    void handleHeaderClicked(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint mPressPos;
    AssetBinAccess* mAccess = nullptr;
};

class AssetUIKeyTableWidget : public QTableWidget {
    Q_OBJECT
public:
    explicit AssetUIKeyTableWidget(QWidget* parent);
    void setAssetAccess(AssetBinAccess* access) { mAccess = access; }

    void reloadList(const std::function<void(float)>& progress);
    void reloadUIKeyBtnColumn();
    void editUIKeyForBaseModel(BaseModel* model, QPushButton* button);
    void editExtraDataForBaseModel(BaseModel* model, QPushButton* button);
    void editUIKeyForBaseModel(BaseModel* model, int row);
    void editExtraDataForBaseModel(BaseModel* model, int row);

signals:
    void editUIKeyForModel(const QString& asset, int i);
    void notifyInputDialogChangeUIKey();

public slots:
    void handleHeaderClicked(int index);

private:
    AssetModel* assetOfRow(int row) const;
    int rowOf(const AssetModel* asset) const;

    AssetBinAccess* mAccess = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
