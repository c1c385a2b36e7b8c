/*
 * Checks a typed key against the asset's bin before giving it to the asset. Finishing an edit
 * leads to uiKeyEditEvent, which clears the key, ignores unchanged text, accepts a free key or
 * puts the old one back. An accepted key also goes into the stored recent list, from which a new
 * completer is built. Refreshes run the other way: updateFromModel writes the asset's key into the
 * field with the field's signals blocked.
 */
#include "View/AssetEditor/AssetUIKeyPanel.h"

#include <vector>

#include <QCompleter>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QPushButton>

#include "Model/AssetEditorDataModel.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/GlobalSettingModel.h"
#include "View/AssetEditor/PanelFormLayout.h"
#include "View/UIKeyInputDialog.h"

namespace NQVideoEngine {
namespace Fennick {

UIKeyLineEdit::UIKeyLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

void UIKeyLineEdit::focusInEvent(QFocusEvent* event)
{
    // Focus that returns when a popup closes has another reason, so closing the key list does not
    // open it again.
    if (event->reason() == Qt::MouseFocusReason) {
        emit focusIn();
    }
    QLineEdit::focusInEvent(event);
}

AssetUIKeyPanel::AssetUIKeyPanel(AssetEditorDataModel* model, QWidget* parent)
    : AssetParamPanel(model, PanelText("UI key"), parent)
    , mData(model)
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
    // The completer copies the list it is given, so the keys have to be read first.
    updateRecentUIKeyStrings();
    installCompleter();
    setPanelType(kAssetUIKeyPanel);
}

AssetModel* AssetUIKeyPanel::asset() const
{
    return mData ? mData->getAssetModel() : nullptr;
}

void AssetUIKeyPanel::updateRecentUIKeyStrings()
{
    mRecentKeys = GlobalSettingModel::StringListValue(UIKeyInputDialog::kRecentKeysSetting, QStringList());
}

void AssetUIKeyPanel::installCompleter()
{
    // The old completer may be the sender of the edit that got here: it goes once control is back in the loop.
    QCompleter* old = mCompleter;
    // The panel is the parent, not the line edit, which would delete a completer of its own on
    // replacement; the old one must outlive this call.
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
    AssetModel* owner = asset();
    mKeyField->setText(owner ? owner->getUIKey() : QString());
}

void AssetUIKeyPanel::showCompleterEvent()
{
    mCompleter->complete();
}

void AssetUIKeyPanel::setAssetKey(const QString& key)
{
    if (AssetModel* owner = asset()) {
        owner->setUIKey(key);
        emit notifyUIKeyPanelChangeUIKey();
    }
}

void AssetUIKeyPanel::uiKeyEditEvent()
{
    AssetModel* owner = asset();
    if (!owner) {
        return;
    }
    const QString old = owner->getUIKey();
    const QString text = mKeyField->text();
    // Blank input such as two spaces means "no key"; other text is stored untrimmed.
    if (text.trimmed().isEmpty()) {
        mKeyField->clear();
        setAssetKey(QString());
        return;
    }
    if (text == old) {
        return;
    }
    std::vector<AssetModel*> holders;
    if (AssetsBin* bin = owner->assetsBin()) {
        bin->getAssetWithUIKey(text, holders);
    }
    // A key is free when nobody holds it or this asset is its sole holder; with two holders it is
    // refused even if one is this asset.
    if (holders.empty() || (holders.size() == 1 && holders.front() == owner)) {
        PutRecentUIKeyFirst(mRecentKeys, text);
        GlobalSettingModel::SetValue(UIKeyInputDialog::kRecentKeysSetting, mRecentKeys);
        installCompleter();
        setAssetKey(text);
        return;
    }
    // The old key goes back before the box opens, so an edit event caused by the lost focus does
    // not see the refused text again.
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
