// The dialog that starts a new editing-module template: a composition name and, for the kinds with a picture
// format of their own, a ratio; the host then builds the prepared composition from the idle queue.
#pragma once

#include <QDialog>
#include <QList>

#include "Model/EditSDKTemplateCompBuilder.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace NQVideoEngine {
namespace Fennick {

class EditSDKCreateCompDialog : public QDialog {
    Q_OBJECT
public:
    explicit EditSDKCreateCompDialog(QWidget* parent = nullptr);

    // Shows the dialog for a module kind, modally; the result of exec (always Rejected: creating closes it).
    int showFor(int kind);
    // Kinds 1, 3 and 4 take a ratio.
    bool shouldDefineSize() const;
    // The checked ratio for those kinds, else 1_1.
    TemplateCompRatio getRatio() const;

    QLineEdit* nameEdit() const { return mNameEdit; }
    QLabel* nameLabel() const { return mNameLabel; }
    const QList<QPushButton*>& ratioButtons() const { return mRatioButtons; }
    QSpinBox* widthBox() const { return mWidthBox; }
    QSpinBox* heightBox() const { return mHeightBox; }

signals:
    void createTemplateCompSafeCheck(bool projectSaved);

public slots:
    void createComp();
    void requestToCreateTemplateComp(bool projectSaved);
    void ratioChanged();
    void updateSizeFromRatio();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* createRatioButton(const QString& ratioName);
    // The builder of the kind, run on the host's idle call.
    static void CreateComp(int kind, const QString& name, TemplateCompRatio ratio);

    int mKind = 0;
    QLabel* mNameLabel = nullptr;
    QLineEdit* mNameEdit = nullptr;
    QLabel* mSizeLabel = nullptr;
    QList<QPushButton*> mRatioButtons;
    QLabel* mWidthLabel = nullptr;
    QLabel* mHeightLabel = nullptr;
    QSpinBox* mWidthBox = nullptr;
    QSpinBox* mHeightBox = nullptr;
    QPushButton* mCreateButton = nullptr;
    QPushButton* mCancelButton = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
