// The asset editor's canvas, which shows every editable asset of one editor group with its decorations, its
// zoom steps, its tool bar and the row of canvas and group settings below it.
#pragma once

#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "View/AssetEditor/AssetCanvasLayers.h"
#include "View/AssetEditor/AssetLayerEditData.h"
#include "View/CanvasEditor/CanvasEditorWidget.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetEditorWidget;
class AssetModel;
class AssetsBin;

// The zoom steps of the settings row; 13 is no step.
enum AssetCanvasZoom {
    kZoomFit = 0,
    kZoom1_5 = 1,
    kZoom3_125 = 2,
    kZoom6_25 = 3,
    kZoom12_5 = 4,
    kZoom25 = 5,
    kZoom33_3 = 6,
    kZoom50 = 7,
    kZoom100 = 8,
    kZoom200 = 9,
    kZoom400 = 10,
    kZoom800 = 11,
    kZoom1600 = 12,
    kZoomNone = 13,
};

// 0.0 for "Fit"; 1.0 above the last step.
double GetZoomValueFromZoom(int step);
int GetNextCanvasZoom(int step);
int GetPreviousCanvasZoom(int step);
// The combo labels of steps 0 to 12.
QStringList CanvasZoomLabels();

class AssetCanvasWidget : public CanvasEditor::CanvasEditorWidget {
    Q_OBJECT
public:
    explicit AssetCanvasWidget(AssetEditorWidget* page, QWidget* parent = nullptr);

    // The bin whose groups are shown (by default the document model's) and where the edit data is found (by
    // default the assets' own).
    void setAssetsBin(AssetsBin* bin) { mBin = bin; }
    AssetsBin* assetsBin() const;
    void setEditDataSource(const AssetLayerEditDataSource& source) { mEditData = source; }

    int currentGroup() const { return mGroup; }
    void loadEditorGroup(int group);
    void reloadCurrentGroup() { loadEditorGroup(mGroup); }

    void setLayerFilter(AssetLayerType type, bool hide);
    int getLayerFilter() const { return mFilter; }
    void updateLayerVisibllities();
    AssetLayer* getLayerFromAsset(AssetModel* asset) const;

    double getCanvasScaleFromWheelDelta(int delta) override;
    void resizeEvent(QResizeEvent* event) override;
    CanvasEditor::CanvasBaseEditor* createEditorFromMode(CanvasEditor::CanvasEditorMode mode) override;

signals:
    void canvasLayerLoaded();

private:
    int mGroup = 0;
    int mFilter = 0;
    AssetEditorWidget* mPage;
    AssetsBin* mBin = nullptr;
    AssetLayerEditDataSource mEditData;
};

class AssetCanvasToolBar : public QWidget {
    Q_OBJECT
public:
    enum {
        kToolMove = 0,
        kToolRotation = 1,
        kToolAnchor = 2,
        kToolClickableArea = 3,
        kBackground = 4,
        kForeground = 5
    };

    explicit AssetCanvasToolBar(QWidget* parent = nullptr);

    QPushButton* button(int index) const { return mButtons[index]; }
    QCheckBox* snappingBox() const { return mSnapping; }

signals:
    void toolChanged(int toolIndex);
    void backgroundFilterChanged(bool show);
    void foregroundFilterChanged(bool show);

public slots:
    void handleChangeTool(int toolIndex);

private:
    void buttonToggled(int index, bool checked);

    std::vector<QPushButton*> mButtons;
    std::vector<QIcon> mNormalIcons;
    std::vector<QIcon> mSelectedIcons;
    QCheckBox* mSnapping = nullptr;
};

class AssetCanvasSettingWidget : public QWidget {
    Q_OBJECT
public:
    explicit AssetCanvasSettingWidget(QWidget* parent = nullptr);

    QComboBox* zoomBox = nullptr;
    QCheckBox* transparentBox = nullptr;
    QCheckBox* hideGroupBox = nullptr;
    QLabel* sizeLabel = nullptr;
    QPushButton* compSizeButton = nullptr;
    QPushButton* groupSizeButton = nullptr;
    QPushButton* customDataButton = nullptr;
    QPushButton* loadStylesButton = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
