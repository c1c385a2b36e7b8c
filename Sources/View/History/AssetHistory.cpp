/*
 * Carries out the editor's undo commands: undo and redo do nothing while the history manager
 * rebuilds, and otherwise run the subclass's step with the manager's applying counter raised.
 * Commands over edit data reach it through editData, which refuses a spent command; a group
 * command works through the access object alone. Construct a command before the edit, since the
 * constructor reads the old value, and call takeNewValue after it.
 */
#include "View/History/AssetHistory.h"

#include <QCoreApplication>

#include "Model/AssetModel.h"
#include "View/History/AssetHistoryManager.h"
#include "View/HostNameText.h"

namespace NQVideoEngine {
namespace Fennick {

QString HistoryWord(const char* word)
{
    return QCoreApplication::translate("Language", word);
}

AssetHistory::AssetHistory(AssetEditAccess* access, AssetModel* asset, AssetEditChange change)
    : QUndoCommand(nullptr)
    , mAccess(access)
    , mAsset(asset)
    , mChange(change)
    , mReleases(AssetHistoryManager::EditDataReleases(asset))
{
}

// QUndoCommand cannot be copied, so the base starts anew and the text is carried over by hand. The
// release count is copied, not read again, so a clone of a spent command stays spent.
AssetHistory::AssetHistory(const AssetHistory& other)
    : QUndoCommand(nullptr)
    , mAccess(other.mAccess)
    , mAsset(other.mAsset)
    , mChange(other.mChange)
    , mValid(other.mValid)
    , mReleases(other.mReleases)
{
    setText(other.text());
}

bool AssetHistory::isSpent() const
{
    AssetModel* asset = mAsset.get();
    if (!asset) {
        return true;
    }
    // A command made at release count 2 is spent once the count reads 3, even if new edit data
    // exists by then.
    return mChange != kChangeGroupIndex && AssetHistoryManager::EditDataReleases(asset) != mReleases;
}

void AssetHistory::undo()
{
    AssetHistoryManager* manager = AssetHistoryManager::Manager();
    if (!manager->mRebuilding) {
        ++manager->mApplying;
        applyUndo();
        --manager->mApplying;
    }
}

void AssetHistory::redo()
{
    AssetHistoryManager* manager = AssetHistoryManager::Manager();
    // QUndoStack calls redo on push, so without this test refilling a stack would apply old edits
    // again.
    if (!manager->mRebuilding) {
        ++manager->mApplying;
        applyRedo();
        --manager->mApplying;
    }
}

void AssetHistory::setCommandText(const QString& word)
{
    AssetModel* asset = mAsset.get();
    // The name is read now; renaming the asset later leaves the text unchanged.
    setText(word + QStringLiteral(" - ") + (asset ? ShownHostName(asset->getDisplayName()) : QString()));
}

AssetEditValues* AssetHistory::editData() const
{
    AssetModel* asset = isSpent() ? nullptr : mAsset.get();
    AssetEditValues* data = mAccess && asset ? mAccess->editData(asset) : nullptr;
    return data && accepts(*data) ? data : nullptr;
}

void AssetHistory::announce(AssetEditValues* data) const
{
    emit AssetHistoryManager::Manager()->editDataChanged(mAsset.get(), data, mChange);
}

AssetTextDataValue TextDataProperty::Read(const AssetEditValues& data)
{
    AssetTextDataValue value;
    if (data.textData) {
        // A deep copy, so later edits of the asset do not reach it; being const, it can be shared
        // by old value, new value and clones.
        value.text = std::make_shared<const TextLayerData>(*data.textData);
    }
    value.transform = data.transform;
    return value;
}

void TextDataProperty::Write(AssetEditValues& data, const Value& value)
{
    data.textData.reset(value.text ? new TextLayerData(*value.text) : nullptr);
    data.transform = value.transform;
}

AssetEditGroupHistory::AssetEditGroupHistory(AssetEditAccess* access, AssetModel* asset, int newGroup, int newIndex)
    : AssetHistory(access, asset, kChangeGroupIndex)
    , mNewGroup(newGroup)
    , mNewIndex(newIndex)
{
    if (mAccess && asset) {
        mOldGroup = mAccess->group(asset);
        mOldIndex = mAccess->innerGroupIndex(asset);
        mValid = true;
    }
    setCommandText(HistoryWord("Change editor group"));
}

bool AssetEditGroupHistory::takeNewValue()
{
    AssetModel* asset = mAsset.get();
    if (!mAccess || !asset) {
        return false;
    }
    // Reads where the asset stands now, so a move still pending is not seen.
    mNewGroup = mAccess->group(asset);
    mNewIndex = mAccess->innerGroupIndex(asset);
    return true;
}

std::unique_ptr<AssetHistory> AssetEditGroupHistory::clone() const
{
    return std::unique_ptr<AssetHistory>(new AssetEditGroupHistory(*this));
}

void AssetEditGroupHistory::applyUndo()
{
    apply(mOldGroup, mOldIndex);
}

void AssetEditGroupHistory::applyRedo()
{
    apply(mNewGroup, mNewIndex);
}

void AssetEditGroupHistory::apply(int group, int index)
{
    AssetModel* asset = mAsset.get();
    if (!mValid || !mAccess || !asset) {
        return;
    }
    if (group == 0) {
        mAccess->setAssetToEditable(asset, false);
        emit AssetHistoryManager::Manager()->editDataChanged(asset, nullptr, kChangeGroupIndex);
        return;
    }
    // The move completes after this command may have been deleted: the handle goes by value.
    const AssetHandle handle = mAsset;
    // If the asset is gone when the move completes, the handle yields null and no signal is sent.
    mAccess->moveAssetsToGroup({asset}, group, index, true, [handle]() {
        if (AssetModel* moved = handle.get()) {
            emit AssetHistoryManager::Manager()->editDataChanged(moved, nullptr, kChangeGroupIndex);
        }
    });
}

} // namespace Fennick
} // namespace NQVideoEngine
