// The base of the asset editor's parameter panels (a foldable, draggable box bound to one asset's edit data)
// and the input controls of the panels that ignore the mouse wheel unless they have the keyboard focus.
#pragma once

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTableWidget>

#include "View/ParamPanel.h"

namespace NQVideoEngine {
namespace Fennick {

struct AssetEditValues;

enum AssetParamPanelType {
    kAssetTransformPanel = 0,
    kAssetBackgroundPanel = 1,
    kAssetForegroundPanel = 2,
    kAssetEditBoxPanel = 3,
    kAssetUIKeyPanel = 4,
    kAssetImageStylePanel = 5,
    kAssetTextStylePanel = 6,
    kAlignmentPanel = 7,
    kHistoryPanel = 8,
};

// The width of every panel of the parameter column.
constexpr int kPanelWidth = 265;

class AssetParamPanel : public ParamPanel {
    Q_OBJECT
public:
    // model may be null; it is not owned. The panel reloads itself when an undo command writes what it shows.
    AssetParamPanel(AssetEditValues* model, const QString& title, QWidget* parent);

    // Whether a panel of the type shows what a change of the undo history (AssetEditChange) writes.
    static bool ShowsChange(int panelType, int change);
    // Forgets the model, which is about to be freed: the panel then shows and writes nothing.
    virtual void releaseModel() { mModel = nullptr; }

    // Copies the model's values into the controls.
    virtual void updateFromModel() { }
    virtual void blockSignalStart() = 0;
    virtual void blockSignalEnd() = 0;

    AssetEditValues* model() const { return mModel; }
    AssetParamPanelType panelType() const { return mPanelType; }
    int sequenceIndex() const { return mSequenceIndex; }
    void setSequenceIndex(int index);
    bool isFolded() const { return mFolded; }
    DragPanelButton* header() const { return mHeader; }

    // The fold state of a panel title in the settings store ("user/paramPanelFold").
    static bool GetFoldSetting(const QString& title);
    static void SetFoldSetting(const QString& title, const bool& folded);

signals:
    void paramDataUpdated();
    void changeEditorTool(int tool);
    void selectAssetLayerInCanvas();
    void notifyAssetParamWidgetRefresh();
    void dragMoveButton(int index, QString name);

public slots:
    void notifyParamChanged();

protected:
    void setPanelType(AssetParamPanelType type) { mPanelType = type; }
    // Tells the column that an undo command changed the shown values; by default notifyParamChanged.
    virtual void announceChange(int change);

private:
    void toggleFold();
    void followEditChange(AssetEditValues* data, int change);

    int mSequenceIndex = 0;
    bool mFolded = false;
    AssetParamPanelType mPanelType = kAssetTransformPanel;
    AssetEditValues* mModel;
    QString mTitle;
    DragPanelButton* mHeader;
};

class DisableWheelDoubleSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    DisableWheelDoubleSpinBox();

signals:
    void focusIn();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

class DisableWheelSpinBox : public QSpinBox {
    Q_OBJECT
public:
    DisableWheelSpinBox();

protected:
    void wheelEvent(QWheelEvent* event) override;
};

class DisableWheelComboBox : public QComboBox {
    Q_OBJECT
public:
    DisableWheelComboBox();

protected:
    void wheelEvent(QWheelEvent* event) override;
};

// Shows its vertical scroll bar only while the mouse is over it.
class HidableScrollBarTableWidget : public QTableWidget {
    Q_OBJECT
public:
    explicit HidableScrollBarTableWidget(QWidget* parent);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

} // namespace Fennick
} // namespace NQVideoEngine
