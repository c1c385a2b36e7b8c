// The asset editor's one process-wide undo stack. A change is recorded by a command that owns it (AssetHistory):
// Record runs an edit of the caller between the command's reading of the old value and of the new one, in one
// step; an edit that spans several events (a canvas drag) is begun with Begin, which reads the old value, and
// recorded with Commit once it ends. The stack is emptied when the current document is cleared, when a
// template page prepares a load and when the page that installed it is destroyed. A command whose asset is gone
// or whose edit data has been freed (the asset made non-editable) leaves the history at once: undo never writes
// into edit data made anew. Views follow editDataChanged.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QPointer>
#include <QUndoStack>

#include "Model/AssetModel.h"
#include "View/History/AssetHistory.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetEditorWidget;
class AssetExplorer;

class AssetHistoryManager : public QUndoStack {
    Q_OBJECT
public:
    ~AssetHistoryManager() override = default;

    // The one stack, made on first use and never destroyed.
    static AssetHistoryManager* Manager();
    // Where the commands find the edit data and the groups; null: the current document's bin.
    static void SetEditAccess(AssetEditAccess* access);
    static AssetEditAccess* EditAccess();
    // Empties the stack, records the page's explorer and editor (either may be null; the stack is emptied
    // again when that editor is destroyed) and installs the stack's Undo and Redo in the main window's Edit menu.
    static void Init(AssetExplorer* explorer, AssetEditorWidget* editor);
    static AssetExplorer* Explorer();
    static AssetEditorWidget* Editor();

    // A command of that kind for the asset with the old value read now; null when the asset has no edit data
    // of the command's kind (the group change needs none).
    static std::unique_ptr<AssetHistory> Begin(AssetEditChange change, AssetModel* asset);
    // Pushes the begun command with the edit data's current value as its new value; false, recording nothing,
    // when the command is null, its asset or edit data has gone meanwhile, or the value did not change.
    static bool Commit(std::unique_ptr<AssetHistory> command);
    // Begin, the caller's edit of the asset's edit data, Commit. False, with edit not run, when Begin gives
    // no command.
    static bool Record(AssetEditChange change, AssetModel* asset, const std::function<void()>& edit);
    // Moves the asset to the group at the inner index (group 0: not editable), recorded.
    static bool RecordGroupChange(AssetModel* asset, int group, int index);

    // How often the asset's edit data has been freed since the stack was made (0 for an unknown asset).
    static unsigned EditDataReleases(const AssetModel* asset);

signals:
    // A command wrote the asset's edit data (data null for a group change).
    void editDataChanged(AssetModel* asset, AssetEditValues* data, int change);

private:
    friend class AssetHistory;
    AssetHistoryManager();
    // Counts the release and drops the commands it spent (later when a command is being applied).
    void editDataReleased(const AssetModel* asset);
    // Rebuilds the stack without its spent commands, keeping the others' order and the undo position.
    void dropSpentCommands();

    std::map<const AssetModel*, unsigned> mReleases;
    // Commands being undone or redone, and whether the stack is being rebuilt.
    int mApplying = 0;
    bool mRebuilding = false;
    bool mDropQueued = false;
    QPointer<QObject> mExplorer;
    QPointer<QObject> mEditor;
    QMetaObject::Connection mEditorGone;
};

} // namespace Fennick
} // namespace NQVideoEngine
