// The style panels of the parameter column: which media an image asset accepts, and the text style and
// limits of a text asset. Every change is one entry of the undo history.
#pragma once

#include "View/AssetEditor/AssetParamPanel.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;

class AssetImageStylePanel : public AssetParamPanel {
    Q_OBJECT
public:
    AssetImageStylePanel(AssetEditValues* model, QWidget* parent);

    void updateFromModel() override;
    void blockSignalStart() override;
    void blockSignalEnd() override;

    DisableWheelComboBox* typeBox() const { return mTypeBox; }

public slots:
    void compatibilityChanged(int index);

private:
    DisableWheelComboBox* mTypeBox;
};

class AssetTextStylePanel : public AssetParamPanel {
    Q_OBJECT
public:
    AssetTextStylePanel(AssetEditValues* model, QWidget* parent);

    void updateFromModel() override;
    void blockSignalStart() override;
    void blockSignalEnd() override;

    QPushButton* loadButton() const { return mLoadButton; }
    QLineEdit* defaultContentField() const { return mDefaultContent; }
    DisableWheelSpinBox* maxCountField() const { return mMaxCount; }
    QLabel* fontNameLabel() const { return mFontName; }
    QCheckBox* adaptiveBox() const { return mAdaptive; }
    QLabel* adaptiveLabel() const;
    QLabel* editBoxSizeLabel() const { return mEditBoxSize; }

signals:
    void textStyleLoadFinished(bool loaded);

public slots:
    // Posts the load to the idle queue.
    void loadTextStyleFromLayer();
    void maxCharCountChanged(int value);
    void adaptStateChanged(int state);
    void defaultContentChanged(const QString& text);
    void textStyleLoadFinishedCallback(bool loaded);

private:
    // Stashes the text data, lets change alter it and pushes it with the edit transform; nothing without text data.
    template <typename Change> void editTextData(Change change);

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
