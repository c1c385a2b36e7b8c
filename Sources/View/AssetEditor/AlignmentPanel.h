// The alignment panel, which aligns the layer selected on the canvas (the asset or one of its decorations) to
// the asset's editor group or to the asset, and the history panel, which lists the undo history.
#pragma once

#include <QPushButton>

#include "View/AssetEditor/AssetParamPanel.h"

class QUndoView;

namespace NQVideoEngine {
namespace Fennick {

class AssetEditorDataModel;

class AlignmentPanel : public AssetParamPanel {
    Q_OBJECT
public:
    AlignmentPanel(AssetEditorDataModel* model, QWidget* parent);

    void blockSignalStart() override;
    void blockSignalEnd() override;
    void releaseModel() override
    {
        mData = nullptr;
        AssetParamPanel::releaseModel();
    }

    int currentLayerKind() const { return mLayerKind; }
    // 0 the editor group, 1 the asset.
    int referenceMode() const { return mMode; }
    DisableWheelComboBox* alignToBox() const { return mAlignTo; }
    // Numbers 1 left, 2 horizontal centre, 3 right, 4 top, 5 vertical centre, 6 bottom.
    QPushButton* alignButton(int number) const { return mButtons[number - 1]; }

signals:
    void changeAlignment(int number);

public slots:
    // The canvas layer kind: 1 none, 2 the asset, 4 its foreground, 8 its background decoration.
    void handleCurrentLayer(int kind);
    void handleChangeAlignment(int number);
    void modeChanged(int mode);

private:
    AssetEditorDataModel* mData;
    int mLayerKind = 0;
    int mMode = 0;
    DisableWheelComboBox* mAlignTo;
    QPushButton* mButtons[6];
};

class HistoryPanel : public AssetParamPanel {
    Q_OBJECT
public:
    HistoryPanel(AssetEditorDataModel* model, QWidget* parent);

    void blockSignalStart() override { }
    void blockSignalEnd() override { }

    QUndoView* view() const { return mView; }

private:
    QUndoView* mView;
};

} // namespace Fennick
} // namespace NQVideoEngine
