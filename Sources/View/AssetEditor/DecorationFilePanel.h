// The parameter panels that choose an editable asset's background or foreground decoration: an image taken
// from a host layer or a file, a solid colour, or nothing; and lock it against changes on the canvas.
#pragma once

#include <functional>

#include "View/AssetEditor/AssetParamPanel.h"
#include "View/History/AssetHistory.h"

class QAction;
class QColor;
class QLabel;
class QMenu;
class QPushButton;

namespace NQVideoEngine {
namespace Fennick {

class AssetEditorDataModel;
class DecorationImageModel;

class DecorationFilePanel : public AssetParamPanel {
    Q_OBJECT
public:
    DecorationFilePanel(AssetEditorDataModel* model, bool foreground, QWidget* parent);

    // The decoration the panel edits; null without a model.
    DecorationImageModel* data() const;
    void updateFromModel() override;
    void blockSignalStart() override { }
    void blockSignalEnd() override { }
    void releaseModel() override
    {
        mData = nullptr;
        AssetParamPanel::releaseModel();
    }

    QLabel* nameLabel() const { return mNameLabel; }
    QPushButton* loadFromLayerButton() const { return mLoadLayerButton; }
    QPushButton* loadFromFileButton() const { return mLoadFileButton; }
    QPushButton* colorButton() const { return mColorButton; }
    QPushButton* pickerButton() const { return mPickerButton; }
    QPushButton* clearButton() const { return mClearButton; }
    QMenu* lockMenu() const { return mLockMenu; }
    QAction* lockAction() const { return mLockAction; }

public slots:
    void loadFromFile();
    void loadFromLayer();
    void pickColor();
    void selectColor();
    void clearFile();
    void notifyDecorationTransformChanged();

signals:
    void DecorationStateChanged();
    void decorationTransformUpdated();

protected:
    // A change of the decoration's transform is announced as decorationTransformUpdated.
    void announceChange(int change) override;

private:
    bool& lockFlag() const;
    // Background or foreground.
    AssetEditChange change() const;
    // One undo entry in which edit changes the decoration; then DecorationStateChanged.
    void record(const std::function<void(DecorationImageModel&)>& edit);
    void changeColor(const QColor& colour);
    void toggleLock();

    AssetEditorDataModel* mData;
    bool mForeground;
    QLabel* mNameLabel;
    QPushButton* mLoadLayerButton;
    QPushButton* mLoadFileButton;
    QPushButton* mColorButton;
    QPushButton* mPickerButton;
    QPushButton* mClearButton;
    QMenu* mLockMenu;
    QAction* mLockAction;
};

class AssetBackgroundPanel : public DecorationFilePanel {
    Q_OBJECT
public:
    AssetBackgroundPanel(AssetEditorDataModel* model, QWidget* parent);
};

class AssetForegroundPanel : public DecorationFilePanel {
    Q_OBJECT
public:
    AssetForegroundPanel(AssetEditorDataModel* model, QWidget* parent);
};

} // namespace Fennick
} // namespace NQVideoEngine
