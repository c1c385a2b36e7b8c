#include "View/UIKeyInputDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "Model/BaseModel.h"
#include "Model/GlobalSettingModel.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

} // namespace

const char* const UIKeyInputDialog::kRecentKeysSetting = "user/recentUIKeys";

UIKeyInputDialog::UIKeyInputDialog(QWidget* parent)
    : QDialog(parent)
{
    setModal(true);
    setMinimumWidth(300);
    setMinimumHeight(400);
    setWindowTitle(Tr("Edit UI Key"));

    mMainLayout = new QVBoxLayout(this);
    mCaption = new QLabel(Tr("Edit UI Key"), this);
    mEditor = new QTextEdit(this);
    mEditor->setAcceptRichText(false);
    mRecentCaption = new QLabel(Tr("Recent Keys"), this);
    mRecentList = new QListWidget(this);
    mRecentList->setFixedWidth(120);
    mRecentList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(mRecentList, &QListWidget::itemClicked, this, &UIKeyInputDialog::recentKeySelected);

    auto* left = new QVBoxLayout;
    left->addWidget(mCaption, 0);
    left->addWidget(mEditor, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(mRecentCaption, 0);
    right->addWidget(mRecentList, 1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 0);

    mConfirm = new QPushButton(Tr("Confirm"), this);
    mConfirm->setDefault(true);
    mConfirm->setAutoDefault(true);
    mConfirm->setFixedHeight(27);
    mCancel = new QPushButton(Tr("Cancel"), this);
    mCancel->setFixedHeight(27);
    connect(mConfirm, &QPushButton::clicked, this, &UIKeyInputDialog::confirmKey);
    connect(mCancel, &QPushButton::clicked, this, &UIKeyInputDialog::dismissDialog);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(mCancel);
    buttons->addWidget(mConfirm);

    mMainLayout->addLayout(columns, 1);
    mMainLayout->addLayout(buttons, 0);

    for (QObject* watched : {static_cast<QObject*>(this), static_cast<QObject*>(mEditor),
             static_cast<QObject*>(mRecentList), static_cast<QObject*>(mConfirm), static_cast<QObject*>(mCancel)}) {
        watched->installEventFilter(this);
    }
    // Also loaded here, so that recording a key before the dialog was shown keeps the stored keys.
    mRecentKeys = GlobalSettingModel::StringListValue(kRecentKeysSetting, QStringList());
}

void UIKeyInputDialog::setTextValue(const QString& text)
{
    mEditor->setPlainText(text);
}

QString UIKeyInputDialog::getTextValue() const
{
    return mEditor->toPlainText();
}

void UIKeyInputDialog::updateRecentKey()
{
    PutRecentUIKeyFirst(mRecentKeys, getTextValue());
    GlobalSettingModel::SetValue(kRecentKeysSetting, mRecentKeys);
}

void UIKeyInputDialog::recentKeySelected(QListWidgetItem* item)
{
    if (item)
        mEditor->setPlainText(item->text());
}

void UIKeyInputDialog::confirmKey()
{
    accept();
}

void UIKeyInputDialog::dismissDialog()
{
    reject();
}

bool UIKeyInputDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void UIKeyInputDialog::showEvent(QShowEvent*)
{
    mRecentKeys = GlobalSettingModel::StringListValue(kRecentKeysSetting, QStringList());
    mRecentList->clear();
    mRecentList->addItems(mRecentKeys);
}

QString UIKeyButtonText(const QString& key)
{
    return key.isEmpty() ? Tr("Edit") : key;
}

QString ExtraDataButtonText(const BaseModel* model)
{
    return model->hasExtraData() ? QStringLiteral("*") + Tr("Edit") : Tr("Edit");
}

std::unique_ptr<UIKeyInputDialog> RunUIKeyDialog(QWidget* parent, const QString& key)
{
    std::unique_ptr<UIKeyInputDialog> dialog(new UIKeyInputDialog(parent));
    dialog->setTextValue(key);
    if (dialog->exec() != QDialog::Accepted)
        dialog.reset();
    return dialog;
}

void EditExtraDataWithDialog(BaseModel* model, QPushButton* button, QWidget* parent)
{
    if (!model || !button)
        return;
    auto* dialog = new QInputDialog(parent);
    dialog->setOption(QInputDialog::UsePlainTextEditForTextInput);
    dialog->setWindowTitle(Tr("Edit extra data"));
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    dialog->setLabelText(Tr("Extra data"));
    dialog->setOkButtonText(Tr("Confirm"));
    dialog->setCancelButtonText(Tr("Canel"));
    dialog->setTextValue(model->getExtraData());
    if (dialog->exec() == QDialog::Accepted) {
        model->setExtraData(dialog->textValue());
        button->setText(ExtraDataButtonText(model));
    }
    delete dialog;
}

void PutRecentUIKeyFirst(QStringList& keys, const QString& key)
{
    const int at = keys.indexOf(key);
    if (at >= 0) {
        keys.removeAt(at);
    } else {
        while (keys.size() >= UIKeyInputDialog::kMaxRecentKeys)
            keys.removeLast();
    }
    keys.prepend(key);
}

void ShowDuplicatedUIKeyBox(QWidget* parent)
{
    QMessageBox box(QMessageBox::Critical, Tr("Duplicated UI key"), Tr("This UI key is taken. Please set try one"),
        QMessageBox::Ok, parent);
    box.exec();
}

} // namespace Fennick
} // namespace NQVideoEngine
