// The asset editor's parameter column: the panels of the selected editable asset, one per row of a one-column
// table, in an order the designer changes by dragging a panel's header; the order is kept in the settings
// store and shared by image and text assets. Reordering moves the existing panels, so connections made to
// them stay.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include <QStringList>

#include "View/AssetEditor/AssetParamPanel.h"

class QLabel;
class QMimeData;

namespace NQVideoEngine {
namespace Fennick {

class AlignmentPanel;
class AssetBackgroundPanel;
class AssetEditBoxPanel;
class AssetForegroundPanel;
class AssetTransformPanel;
class AssetEditorDataModel;
class AssetEditorImageDataModel;
class AssetEditorTextDataModel;
class AssetImageStylePanel;
class AssetTextStylePanel;
class AssetUIKeyPanel;
class HistoryPanel;

enum AssetParamWidgetType { kAssetImageParamWidget = 0, kAssetTextParamWidget = 1 };

class AssetParamWidget : public HidableScrollBarTableWidget {
    Q_OBJECT
public:
    // Type to the panel and its row (-1: no row).
    using PanelMap = std::map<AssetParamPanelType, std::pair<AssetParamPanel*, int>>;

    static constexpr int kPanelCount = 8;
    static const char* const kDragMime;

    static QString panelTypeToString(AssetParamPanelType type);
    // The stored order, or the default one when it does not hold exactly eight names.
    static QStringList PanelSequence();
    static void setPanelSequenceToGlobalSetting(int columnType, const PanelMap& map);
    // The drag data of a panel header: the row as a native-endian 32-bit integer.
    static QMimeData* PanelDragData(int index);
    static QPixmap PanelDragImage(const QString& title);

    AssetEditorDataModel* editModel() const { return mModel; }
    // Forgets the edit data, which is about to be freed (the panels forget it on their own).
    void releaseModel() { mModel = nullptr; }
    AssetParamWidgetType columnType() const { return mColumnType; }
    // The panel of that type, or null.
    AssetParamPanel* paramPanel(int type) const;
    AssetParamPanel* panelAtRow(int row) const;
    QLabel* dropIndicator() const { return mDropIndicator; }

    // Background, foreground, transform, clickable area, UI key, alignment, history, style.
    std::vector<AssetParamPanel*> getPanelsVector() const;
    PanelMap initPanelSequenceMap() const;
    void allPanelsSetIndex(const PanelMap& map);
    void updateFromModel();

    // Success, the row gap before which a dropped panel goes and the indicator's rectangle; viewport coordinates.
    bool getDropIndexAtPosition(const QPoint& point, int* index, QRect* indicator) const;
    // Moves the dragged panel to the target gap of a drop at point; false when nothing moves.
    bool dropPanel(const QPoint& point, const QMimeData* data);

    AssetTransformPanel* transformPanel = nullptr;
    AssetEditBoxPanel* editBoxPanel = nullptr;
    AssetForegroundPanel* foregroundPanel = nullptr;
    AssetBackgroundPanel* backgroundPanel = nullptr;
    AssetUIKeyPanel* uiKeyPanel = nullptr;
    AlignmentPanel* alignmentPanel = nullptr;
    HistoryPanel* historyPanel = nullptr;

signals:
    void paramRequreUpdateCanvas();
    void paramRequreUpdateLayer();
    void notifyParamWidgetChangeUIKey();

public slots:
    void handleUpdateUIKeyPanel();
    void resizeTable();
    void handlePanelStartDrag(int index, QString title);
    void handleMoveUpPanel(AssetParamPanelType type);
    void handleMoveDownPanel(AssetParamPanelType type);
    // Puts the panels into the rows of the stored order and reloads them.
    void updateParamWidget();

protected:
    AssetParamWidget(AssetParamWidgetType type, AssetEditorDataModel* model, QWidget* parent);
    // The subclass's style panel: connected and placed with the others.
    void installStylePanel(AssetParamPanel* panel);

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void initPanels();
    void connectPanel(AssetParamPanel* panel);
    void handleMovePanel(int from, int to);
    void movePanel(AssetParamPanelType type, int step);
    // A panel drag started by this column.
    bool isOwnPanelDrag(const QDropEvent* event) const;

    AssetParamWidgetType mColumnType;
    QLabel* mDropIndicator;
    AssetEditorDataModel* mModel;
    AssetParamPanel* mStylePanel = nullptr;
    // One holder per row; the panels move between them.
    std::vector<QWidget*> mHolders;
};

class AssetImageParamWidget : public AssetParamWidget {
    Q_OBJECT
public:
    AssetImageParamWidget(AssetEditorImageDataModel* model, QWidget* parent);
    AssetImageStylePanel* stylePanel = nullptr;
};

class AssetTextParamWidget : public AssetParamWidget {
    Q_OBJECT
public:
    AssetTextParamWidget(AssetEditorTextDataModel* model, QWidget* parent);
    AssetTextStylePanel* stylePanel = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
