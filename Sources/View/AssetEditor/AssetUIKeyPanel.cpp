#include "View/AssetEditor/AssetUIKeyPanel.h"

#include <vector>

#include <QCompleter>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QPushButton>

#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/GlobalSettingModel.h"
#include "View/AssetEditor/AssetEditData.h"
#include "View/AssetEditor/PanelFormLayout.h"
#include "View/UIKeyInputDialog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

AssetModel* AssetOf(AssetEditValues* model)
{
    return model ? model->asset : nullptr;
}

} // namespace

UIKeyLineEdit::UIKeyLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

void UIKeyLineEdit::focusInEvent(QFocusEvent* event)
{
    if (event->reason() == Qt::MouseFocusReason) {
        emit focusIn();
    }
    QLineEdit::focusInEvent(event);
}

AssetUIKeyPanel::AssetUIKeyPanel(AssetEditValues* model, QWidget* parent)
    : AssetParamPanel(model, PanelText("UI key"), parent)
    , mKeyField(new UIKeyLineEdit(this))
    , mClearButton(new QPushButton(PanelText("Clear"), this))
{
    QFormLayout* form = NewPanelForm();
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->addRow(PanelText("Edit UI Key"), mKeyField);
    form->addRow(mClearButton);
    setPanelLayout(form);

    connect(mKeyField, &QLineEdit::editingFinished, this, &AssetUIKeyPanel::uiKeyEditEvent);
    connect(mKeyField, &UIKeyLineEdit::focusIn, this, &AssetUIKeyPanel::showCompleterEvent);
    connect(mClearButton, &QPushButton::clicked, this, &AssetUIKeyPanel::clearUIKey);
    updateRecentUIKeyStrings();
    installCompleter();
    setPanelType(kAssetUIKeyPanel);
}

void AssetUIKeyPanel::updateRecentUIKeyStrings()
{
    mRecentKeys = GlobalSettingModel::StringListValue(UIKeyInputDialog::kRecentKeysSetting, QStringList());
}

void AssetUIKeyPanel::installCompleter()
{
    // The old completer may be the sender of the edit that got here: it goes once control is back in the loop.
    QCompleter* old = mCompleter;
    mCompleter = new QCompleter(mRecentKeys, this);
    mCompleter->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    mKeyField->setCompleter(mCompleter);
    if (old) {
        old->deleteLater();
    }
}

void AssetUIKeyPanel::updateFromModel()
{
    if (!model()) {
        return;
    }
    blockSignalStart();
    handleUIKeyChanged();
    blockSignalEnd();
}

void AssetUIKeyPanel::blockSignalStart()
{
    mKeyField->blockSignals(true);
}

void AssetUIKeyPanel::blockSignalEnd()
{
    mKeyField->blockSignals(false);
}

void AssetUIKeyPanel::handleUIKeyChanged()
{
    AssetModel* asset = AssetOf(model());
    mKeyField->setText(asset ? asset->getUIKey() : QString());
}

void AssetUIKeyPanel::showCompleterEvent()
{
    mCompleter->complete();
}

void AssetUIKeyPanel::setAssetKey(const QString& key)
{
    if (AssetModel* asset = AssetOf(model())) {
        asset->setUIKey(key);
        emit notifyUIKeyPanelChangeUIKey();
    }
}

void AssetUIKeyPanel::uiKeyEditEvent()
{
    AssetModel* asset = AssetOf(model());
    if (!asset) {
        return;
    }
    const QString old = asset->getUIKey();
    const QString text = mKeyField->text();
    if (text.trimmed().isEmpty()) {
        mKeyField->clear();
        setAssetKey(QString());
        return;
    }
    if (text == old) {
        return;
    }
    std::vector<AssetModel*> holders;
    if (AssetsBin* bin = asset->assetsBin()) {
        bin->getAssetWithUIKey(text, holders);
    }
    if (holders.empty() || (holders.size() == 1 && holders.front() == asset)) {
        PutRecentUIKeyFirst(mRecentKeys, text);
        GlobalSettingModel::SetValue(UIKeyInputDialog::kRecentKeysSetting, mRecentKeys);
        installCompleter();
        setAssetKey(text);
        return;
    }
    mKeyField->setText(old);
    ShowDuplicatedUIKeyBox(parentWidget());
}

void AssetUIKeyPanel::clearUIKey()
{
    mKeyField->clear();
    setAssetKey(QString());
}

} // namespace Fennick
} // namespace NQVideoEngine
