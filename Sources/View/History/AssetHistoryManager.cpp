/*
 * Keeps the undo stack for asset edits: Begin makes a command that holds the old value, Commit has
 * it read the new one and pushes it, and Record does both around a callback. Commands reach their
 * data through the shared kAccess pointer, so the stack is emptied before that pointer is
 * replaced. When edit data is released, the stack is rebuilt without the commands this spent;
 * mRebuilding and mApplying decide whether that happens at once, after the running command, or not
 * at all.
 */
#include "View/History/AssetHistoryManager.h"

#include "Fennick.h"
#include "Model/AssetModel.h"
#include "View/AssetEditor/AssetEditorWidget.h"
#include "View/AssetEditor/AssetsBinEditAccess.h"
#include "View/AssetExplorer.h"
#include "View/MainDialog.h"
#include "View/MainMenuBar.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The current document's bin and its assets' own edit data, until another access is installed.
AssetsBinEditAccess kDocumentAccess;
// Never null: SetEditAccess falls back to kDocumentAccess. Each command receives this pointer when
// it is made.
AssetEditAccess* kAccess = &kDocumentAccess;

std::unique_ptr<AssetHistory> MakeCommand(AssetEditChange change, AssetModel* asset)
{
    switch (change) {
    case kChangeTransform:
        return std::make_unique<AssetTransformHistory>(kAccess, asset);
    case kChangeLink:
        return std::make_unique<AssetLinkHistory>(kAccess, asset);
    case kChangeEditBox:
        return std::make_unique<AssetEditRectHistory>(kAccess, asset);
    case kChangeBackground:
        return std::make_unique<AssetBackgroundHistory>(kAccess, asset);
    case kChangeForeground:
        return std::make_unique<AssetForegroundHistory>(kAccess, asset);
    case kChangeBackgroundTransform:
        return std::make_unique<AssetBackgroundTransformHistory>(kAccess, asset);
    case kChangeForegroundTransform:
        return std::make_unique<AssetForegroundTransformHistory>(kAccess, asset);
    case kChangeImageCompat:
        return std::make_unique<AssetImageCompatHistory>(kAccess, asset);
    case kChangeTextData:
        return std::make_unique<AssetTextDataHistory>(kAccess, asset);
    case kChangeGroupIndex:
        // The target group and index are 0, 0 here; RecordGroupChange builds the same command with
        // the caller's numbers.
        return std::make_unique<AssetEditGroupHistory>(kAccess, asset, 0, 0);
    case kChangeTransformAndEditBox:
        return std::make_unique<AssetTransformAndEditRectHistory>(kAccess, asset);
    }
    return nullptr;
}

} // namespace

AssetHistoryManager::AssetHistoryManager()
{
    // Commands name assets of the current document: none may outlive it.
    connect(AssetEvents::Instance(), &AssetEvents::documentClearing, this, &QUndoStack::clear);
    connect(AssetEvents::Instance(), &AssetEvents::editDataReleasing, this,
        [this](AssetModel* asset) { editDataReleased(asset); });
    connect(AssetEvents::Instance(), &AssetEvents::assetDestroying, this, [this](AssetModel* asset) {
        // Its commands are spent (their handles expire); a later asset at this address starts afresh.
        mReleases.erase(asset);
        // Null adds no count, but still has the stack look for commands that are now spent.
        editDataReleased(nullptr);
    });
}

unsigned AssetHistoryManager::EditDataReleases(const AssetModel* asset)
{
    const auto& releases = Manager()->mReleases;
    const auto it = asset ? releases.find(asset) : releases.end();
    return it == releases.end() ? 0 : it->second;
}

void AssetHistoryManager::editDataReleased(const AssetModel* asset)
{
    // The count goes up before the early returns below, so EditDataReleases is right even when no
    // command is dropped yet.
    if (asset) {
        ++mReleases[asset];
    }
    if (mRebuilding) {
        return;
    }
    if (mApplying == 0) {
        dropSpentCommands();
        return;
    }
    // The stack is in the middle of a command: it drops the spent ones once that command is done.
    if (!mDropQueued) {
        // One queued call serves all releases that arrive before it runs.
        mDropQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                mDropQueued = false;
                dropSpentCommands();
            },
            Qt::QueuedConnection);
    }
}

// Clones the commands to keep, clears the stack and pushes the clones, since QUndoStack cannot
// take single commands out of its middle. With five commands, index 3 and only the second one
// spent, four are kept, two of them before the index, so the position becomes 2.
void AssetHistoryManager::dropSpentCommands()
{
    std::vector<std::unique_ptr<AssetHistory>> kept;
    int keptBeforeIndex = 0;
    bool dropped = false;
    for (int i = 0; i < count(); ++i) {
        const auto* command = dynamic_cast<const AssetHistory*>(this->command(i));
        if (!command || command->isSpent()) {
            dropped = true;
            continue;
        }
        // A clone is needed because the stack owns its commands and clear() deletes them.
        kept.push_back(command->clone());
        if (i < index()) {
            ++keptBeforeIndex;
        }
    }
    if (!dropped) {
        return;
    }
    // Pushing and stepping back apply nothing while rebuilding: the edit data already holds the values.
    mRebuilding = true;
    clear();
    for (auto& command : kept) {
        push(command.release());
    }
    // Pushing left the index at the end; this steps back over the commands that had been undone,
    // so they can be redone.
    setIndex(keptBeforeIndex);
    mRebuilding = false;
}

AssetHistoryManager* AssetHistoryManager::Manager()
{
    static AssetHistoryManager* manager = new AssetHistoryManager();
    return manager;
}

void AssetHistoryManager::SetEditAccess(AssetEditAccess* access)
{
    // Commands on the stack were made with the old access, so they go before it is replaced.
    Manager()->clear();
    kAccess = access ? access : &kDocumentAccess;
}

AssetEditAccess* AssetHistoryManager::EditAccess()
{
    return kAccess;
}

void AssetHistoryManager::Init(AssetExplorer* explorer, AssetEditorWidget* editor)
{
    AssetHistoryManager* manager = Manager();
    manager->clear();
    manager->mExplorer = explorer;
    // Otherwise the destruction of the previous editor would empty the history of the page now
    // installed.
    QObject::disconnect(manager->mEditorGone);
    manager->mEditor = editor;
    if (editor) {
        manager->mEditorGone = connect(editor, &QObject::destroyed, manager, &QUndoStack::clear);
    }
    // The word class is needed: the function of the same name hides the type.
    if (class MainDialog* window = Fennick::MainDialog()) {
        if (MainMenuBar* bar = window->mainMenu()) {
            bar->installHistoryMenu(manager);
        }
    }
}

AssetExplorer* AssetHistoryManager::Explorer()
{
    // The QPointer turns null when the object is destroyed, so callers get null and not a dangling
    // pointer.
    return static_cast<AssetExplorer*>(Manager()->mExplorer.data());
}

AssetEditorWidget* AssetHistoryManager::Editor()
{
    return static_cast<AssetEditorWidget*>(Manager()->mEditor.data());
}

std::unique_ptr<AssetHistory> AssetHistoryManager::Begin(AssetEditChange change, AssetModel* asset)
{
    std::unique_ptr<AssetHistory> command = asset ? MakeCommand(change, asset) : nullptr;
    return command && command->isValid() ? std::move(command) : nullptr;
}

bool AssetHistoryManager::Commit(std::unique_ptr<AssetHistory> command)
{
    // The order matters: the new value must be read before the command can tell whether it changes
    // anything. On failure the unique_ptr deletes the command.
    if (!command || !command->takeNewValue() || command->changesNothing()) {
        return false;
    }
    // The stack runs the command's redo at once, which writes the new value (already there) and announces it.
    Manager()->push(command.release());
    return true;
}

bool AssetHistoryManager::Record(AssetEditChange change, AssetModel* asset, const std::function<void()>& edit)
{
    std::unique_ptr<AssetHistory> command = Begin(change, asset);
    if (!command) {
        return false;
    }
    // Calling an empty std::function would throw, so it is skipped.
    if (edit) {
        edit();
    }
    return Commit(std::move(command));
}

bool AssetHistoryManager::RecordGroupChange(AssetModel* asset, int group, int index)
{
    if (!asset) {
        return false;
    }
    auto command = std::make_unique<AssetEditGroupHistory>(kAccess, asset, group, index);
    if (!command->isValid()) {
        return false;
    }
    // No edit has been made beforehand, unlike in Commit: the redo that push runs is what moves
    // the asset.
    Manager()->push(command.release());
    return true;
}

} // namespace Fennick
} // namespace NQVideoEngine
