#include "View/EditSDK/EditSDKCreateCompDialog.h"

#include <algorithm>
#include <vector>

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "Fennick.h"
#include "Helper/IdleQueue.h"
#include "Helper/ScriptHelper.h"
#include "Model/DOM.h"
#include "Model/Effects/EffectModelManager.h"
#include "View/EditSDK/GeneralEditSDKTemplateWidget.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

const char* const kRatioNames[] = {"1_1", "3_4", "4_3", "16_9", "9_16"};
const char kSaveProjectScript[] = "(function JXSaveProject(){app.project.saveWithDialog();})();";
const char kLookUpImageEffect[] = "JX_Look_Up_Image";

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

void Critical(QWidget* parent, const char* title, const char* text)
{
    QMessageBox box(QMessageBox::Critical, Tr(title), Tr(text), QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

EditSDKCreateCompDialog::EditSDKCreateCompDialog(QWidget* parent)
    : QDialog(parent)
{
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    mNameLabel = new QLabel(Tr("Set the name for your template"), this);
    mNameEdit = new QLineEdit(this);
    mSizeLabel = new QLabel(Tr("Set the size for your template"), this);
    layout->addWidget(mNameLabel);
    layout->addWidget(mNameEdit);
    layout->addWidget(mSizeLabel);

    auto* ratioRow = new QHBoxLayout;
    for (const char* name : kRatioNames) {
        QPushButton* button = createRatioButton(name);
        mRatioButtons << button;
        ratioRow->addWidget(button);
    }
    mRatioButtons.first()->setChecked(true);
    layout->addLayout(ratioRow);

    auto* form = new QFormLayout;
    mWidthLabel = new QLabel(Tr("Width"), this);
    mHeightLabel = new QLabel(Tr("Height"), this);
    mWidthBox = new QSpinBox(this);
    mHeightBox = new QSpinBox(this);
    for (QSpinBox* box : {mWidthBox, mHeightBox}) {
        box->setRange(100, 2000);
        box->setEnabled(false);
    }
    form->addRow(mWidthLabel, mWidthBox);
    form->addRow(mHeightLabel, mHeightBox);
    layout->addLayout(form);
    layout->addStretch();

    auto* buttonRow = new QHBoxLayout;
    mCancelButton = new QPushButton(Tr("Cancel"), this);
    mCreateButton = new QPushButton(Tr("Create"), this);
    mCancelButton->setFixedHeight(27);
    mCreateButton->setFixedHeight(27);
    mCreateButton->setDefault(true);
    mCreateButton->setAutoDefault(true);
    buttonRow->addStretch();
    buttonRow->addWidget(mCancelButton);
    buttonRow->addWidget(mCreateButton);
    layout->addLayout(buttonRow);

    setFixedHeight(220);
    setWindowTitle(Tr("Create Template Comp"));
    connect(mCreateButton, &QPushButton::clicked, this, &EditSDKCreateCompDialog::createComp);
    connect(mCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &EditSDKCreateCompDialog::createTemplateCompSafeCheck, this,
        &EditSDKCreateCompDialog::requestToCreateTemplateComp);
}

QPushButton* EditSDKCreateCompDialog::createRatioButton(const QString& ratioName)
{
    auto* button = new QPushButton(this);
    button->setCheckable(true);
    button->setFixedSize(50, 50);
    button->setStyleSheet(QString("QPushButton{border-image: url(:/ratios/ratio%1.png);}QPushButton:checked{border-"
                                  "image: url(:/ratios/ratio%1a.png);}")
                              .arg(ratioName));
    connect(button, &QPushButton::clicked, this, &EditSDKCreateCompDialog::ratioChanged);
    return button;
}

int EditSDKCreateCompDialog::showFor(int kind)
{
    mKind = kind;
    mNameLabel->setText(Tr("Set a name for your %1").arg(GeneralEditSDKTemplateWidget::NameForTemplateType(kind)));
    updateSizeFromRatio();
    return exec();
}

bool EditSDKCreateCompDialog::shouldDefineSize() const
{
    return mKind == 1 || mKind == 3 || mKind == 4;
}

TemplateCompRatio EditSDKCreateCompDialog::getRatio() const
{
    if (!shouldDefineSize()) {
        return kRatio1_1;
    }
    for (int i = 0; i < mRatioButtons.size(); ++i) {
        if (mRatioButtons[i]->isChecked()) {
            return static_cast<TemplateCompRatio>(i);
        }
    }
    return kRatio1_1;
}

void EditSDKCreateCompDialog::ratioChanged()
{
    auto* clicked = qobject_cast<QPushButton*>(sender());
    for (QPushButton* button : mRatioButtons) {
        button->setChecked(button == clicked);
    }
    updateSizeFromRatio();
}

void EditSDKCreateCompDialog::updateSizeFromRatio()
{
    const bool sized = shouldDefineSize();
    setFixedHeight(sized ? 235 : 100);
    for (QWidget* widget : std::vector<QWidget*>{mSizeLabel, mWidthLabel, mHeightLabel, mWidthBox, mHeightBox}) {
        widget->setVisible(sized);
    }
    for (QPushButton* button : mRatioButtons) {
        button->setVisible(sized);
    }
    if (sized) {
        const TemplateCompRatio ratio = getRatio();
        mWidthBox->setValue(EditSDKTemplateCompBuilder::WidthForRatio(ratio));
        mHeightBox->setValue(EditSDKTemplateCompBuilder::HeightForRatio(ratio));
    }
}

void EditSDKCreateCompDialog::createComp()
{
    // The task may run after the dialog is gone; it reaches the dialog only while it lives.
    QPointer<EditSDKCreateCompDialog> dialog(this);
    Fennick::IdleQueue()->async([dialog] {
        const bool saved = !DOM::ProjectRootFolder(Fennick::Pica()).isEmpty();
        if (dialog) {
            emit dialog->createTemplateCompSafeCheck(saved);
        }
    });
    reject();
}

void EditSDKCreateCompDialog::requestToCreateTemplateComp(bool projectSaved)
{
    QWidget* owner = parentWidget();
    if (!projectSaved) {
        Critical(owner, QT_TR_NOOP("Unable to create"), QT_TR_NOOP("Please save your After Effects project first!"));
        reject();
        Fennick::IdleQueue()->async(
            [] { ScriptHelper::RunSriptAndGetStringResult(Fennick::Pica(), kSaveProjectScript); });
        return;
    }
    if (mKind == 2) {
        std::vector<QString> installed;
        EffectModelManager::GetInstalledEffect(Fennick::Pica(), Fennick::PluginId(), installed);
        if (std::find(installed.begin(), installed.end(), QString(kLookUpImageEffect)) == installed.end()) {
            Critical(
                owner, QT_TR_NOOP("Effect Missing"), QT_TR_NOOP("Please install 'JX Look Up Image' plugin first!"));
            return;
        }
    }
    const QString name = mNameEdit->text();
    if (name.isEmpty()) {
        Critical(owner, QT_TR_NOOP("Name Missing"), QT_TR_NOOP("Please set a name for your comp first!"));
        return;
    }
    const int kind = mKind;
    const TemplateCompRatio ratio = getRatio();
    Fennick::IdleQueue()->async([kind, name, ratio] { CreateComp(kind, name, ratio); });
}

void EditSDKCreateCompDialog::CreateComp(int kind, const QString& name, TemplateCompRatio ratio)
{
    SPBasicSuite* suite = Fennick::Pica();
    const int plugin = Fennick::PluginId();
    bool created = false;
    switch (kind) {
    case 1:
        created = EditSDKTemplateCompBuilder::CreateVideoTransitionTemplateComp(suite, plugin, name, ratio);
        break;
    case 2:
        created = EditSDKTemplateCompBuilder::CreateFilterTemplateComp(suite, plugin, name);
        break;
    case 3:
        created = EditSDKTemplateCompBuilder::CreateVideoEffectTemplateComp(suite, plugin, name, ratio);
        break;
    case 4:
        created = EditSDKTemplateCompBuilder::CreateVideoAnimationTemplateComp(suite, plugin, name, ratio);
        break;
    case 5:
        created = EditSDKTemplateCompBuilder::CreateTrackAnimationTemplateComp(suite, plugin, name);
        break;
    case 6:
        created = EditSDKTemplateCompBuilder::CreateTextBubbleTemplateComp(suite, plugin, name);
        break;
    case 7:
        created = EditSDKTemplateCompBuilder::CreateTextStyleTemplateComp(suite, plugin, name);
        break;
    case 8:
        created = EditSDKTemplateCompBuilder::CreateTextAnimationTemplateComp(suite, plugin, name);
        break;
    case 66:
        created = EditSDKTemplateCompBuilder::CreateStickerTemplateComp(suite, plugin, name);
        break;
    default:
        return;
    }
    if (!created) {
        qWarning("composition creation: the host did not build the composition of kind %d", kind);
    }
}

void EditSDKCreateCompDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        createComp();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
