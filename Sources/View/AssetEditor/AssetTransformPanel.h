// The parameter panels of an editable asset's transform on its editor group and of its clickable area.
#pragma once

#include "View/AssetEditor/AssetParamPanel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace NQVideoEngine {
namespace Fennick {

class AssetEditorDataModel;

// Anchor, position, scale (optionally kept in proportion), rotation and opacity; every change of a field is
// one entry of the undo history. The transform can be taken from a layer of the host composition.
class AssetTransformPanel : public AssetParamPanel {
    Q_OBJECT
public:
    AssetTransformPanel(AssetEditorDataModel* model, QWidget* parent);

    // Writes every field into the model's edit transform.
    void updateModel();
    void updateFromModel() override;
    void blockSignalStart() override;
    void blockSignalEnd() override;
    void releaseModel() override
    {
        mData = nullptr;
        AssetParamPanel::releaseModel();
    }

    enum Field { kAnchorX, kAnchorY, kPositionX, kPositionY, kScaleX, kScaleY, kRotation, kOpacity, kFieldCount };
    DisableWheelDoubleSpinBox* field(Field which) const { return mFields[which]; }
    QPushButton* loadButton() const { return mLoadButton; }
    QCheckBox* enableAlphaBox() const { return mEnableAlpha; }
    QCheckBox* keepAspectBox() const { return mKeepAspect; }
    double scaleRatio() const { return mScaleRatio; }

public slots:
    // Posts the load to the idle queue.
    void loadButtonAction();
    void transformChanged(double value);
    void useAlphaChanged(int state);
    void scaleLockChanged(int state);

private:
    // Scale X over scale Y; 0 (the scales move independently) when that is not finite.
    static double Ratio(double x, double y);
    void loadFromHostLayer();

    AssetEditorDataModel* mData;
    QPushButton* mLoadButton;
    DisableWheelDoubleSpinBox* mFields[kFieldCount];
    QCheckBox* mEnableAlpha;
    QCheckBox* mKeepAspect;
    bool mScaleLock = true;
    double mScaleRatio = 0.0;
};

// The clickable area (edit rectangle): shown, reset to the transformed asset's bounds, optionally following
// the transform; and the asset's link flag.
class AssetEditBoxPanel : public AssetParamPanel {
    Q_OBJECT
public:
    AssetEditBoxPanel(AssetEditorDataModel* model, QWidget* parent);

    // Sets the follow box without emitting and stores the flag in the model.
    void changeEditBoxFollowState(bool follow);
    void updateFromModel() override;
    void blockSignalStart() override;
    void blockSignalEnd() override;
    void releaseModel() override
    {
        mData = nullptr;
        AssetParamPanel::releaseModel();
    }

    QCheckBox* linkBox() const { return mLinkBox; }
    QCheckBox* followBox() const { return mFollowBox; }
    QLabel* areaCaption() const { return mAreaCaption; }
    QLineEdit* areaField() const { return mAreaField; }
    QPushButton* resetButton() const { return mResetButton; }

public slots:
    void assetLinkChanged(int state);
    void editBoxFollowChanged(int state);
    void editBoxReset();

private:
    AssetEditorDataModel* mData;
    QCheckBox* mLinkBox;
    QCheckBox* mFollowBox;
    QLabel* mAreaCaption;
    QLineEdit* mAreaField;
    QPushButton* mResetButton;
};

} // namespace Fennick
} // namespace NQVideoEngine
