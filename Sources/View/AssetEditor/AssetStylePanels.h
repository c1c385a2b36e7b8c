// The style panels of the parameter column: which media an image asset accepts, and the text style and
// limits of a text asset. Every change is one entry of the undo history.
#pragma once

#include "HostAPI.h"
#include "View/AssetEditor/AssetParamPanel.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace NQVideoEngine {
namespace Fennick {

class AssetEditorDataModel;
class AssetModel;
class IdleQueue;

class AssetImageStylePanel : public AssetParamPanel {
    Q_OBJECT
public:
    AssetImageStylePanel(AssetEditorDataModel* model, QWidget* parent);

    void updateFromModel() override;
    void blockSignalStart() override;
    void blockSignalEnd() override;
    void releaseModel() override
    {
        mData = nullptr;
        AssetParamPanel::releaseModel();
    }

    DisableWheelComboBox* typeBox() const { return mTypeBox; }

public slots:
    void compatibilityChanged(int index);

private:
    AssetEditorDataModel* mData;
    DisableWheelComboBox* mTypeBox;
};

class AssetTextStylePanel : public AssetParamPanel {
    Q_OBJECT
public:
    AssetTextStylePanel(AssetEditorDataModel* model, QWidget* parent);

    void updateFromModel() override;
    void blockSignalStart() override;
    void blockSignalEnd() override;
    void releaseModel() override
    {
        mData = nullptr;
        AssetParamPanel::releaseModel();
    }

    QPushButton* loadButton() const { return mLoadButton; }
    QLineEdit* defaultContentField() const { return mDefaultContent; }
    DisableWheelSpinBox* maxCountField() const { return mMaxCount; }
    QLabel* fontNameLabel() const { return mFontName; }
    QCheckBox* adaptiveBox() const { return mAdaptive; }
    QLabel* adaptiveLabel() const;
    QLabel* editBoxSizeLabel() const { return mEditBoxSize; }

    // Posts to the queue the load of the text style from the first selected layer of the active composition
    // when it is a text layer, else from the asset's own host layer when that is one; without either a warning.
    // Two undo entries: the text data, then the clickable area.
    void loadTextStyleFromLayer(IdleQueue* queue, SPBasicSuite* suite, int pluginId);

signals:
    void textStyleLoadFinished(bool loaded);

public slots:
    // Posts the load to the plug-in's idle queue.
    void loadTextStyleFromLayer();
    void maxCharCountChanged(int value);
    void adaptStateChanged(int state);
    void defaultContentChanged(const QString& text);
    void textStyleLoadFinishedCallback(bool loaded);

private:
    // One undo entry of the text data in which change alters it; nothing without text data.
    template <typename Change> void editTextData(Change change);
    void loadFromHostLayer(SPBasicSuite* suite, int pluginId);
    void showNoTextLayerWarning();

    AssetEditorDataModel* mData;
    QFormLayout* mForm;
    QPushButton* mLoadButton;
    QLineEdit* mDefaultContent;
    DisableWheelSpinBox* mMaxCount;
    QLabel* mFontName;
    QCheckBox* mAdaptive;
    QLabel* mEditBoxSize;
};

} // namespace Fennick
} // namespace NQVideoEngine
