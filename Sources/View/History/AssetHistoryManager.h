// The asset editor's one process-wide undo stack. A caller stashes a property's current value, writes the new
// value into the edit data, then pushes it; the push records a command from the stashed and the new value.
// Stash slots hold values only and some are shared between operations.
#pragma once

#include <QRect>
#include <QUndoStack>

#include "View/AssetEditor/AssetEditData.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetExplorer;
class AssetModel;

class AssetHistoryManager : public QUndoStack {
    Q_OBJECT
public:
    ~AssetHistoryManager() override = default;

    // The one stack, made on first use and never destroyed.
    static AssetHistoryManager* Manager();
    // Where the commands find the edit data and the groups; null leaves every stash and push refused.
    static void SetEditAccess(AssetEditAccess* access);
    // Empties the stack, records the page's explorer and editor (either may be null) and installs the
    // stack's Undo and Redo in the main window's Edit menu.
    static void Init(AssetExplorer* explorer, AssetPanelHost* editor);
    static AssetExplorer* Explorer();
    static AssetPanelHost* Editor();

    static bool StashTransform(AssetModel* asset);
    static bool PushTransform(AssetModel* asset, const AssetEditorTransform& transform);
    static bool StashLink(AssetModel* asset);
    static bool PushLink(AssetModel* asset, bool link);
    static bool StashEditBox(AssetModel* asset);
    static bool PushEditBox(AssetModel* asset, QRect rect);
    static bool StashBG(AssetModel* asset);
    static bool PushBG(AssetModel* asset, const DecorationImageModel& decoration);
    static bool StashFG(AssetModel* asset);
    static bool PushFG(AssetModel* asset, const DecorationImageModel& decoration);
    static bool StashBGTransform(AssetModel* asset);
    static bool PushBGTransform(AssetModel* asset, const DecorationImageModel& decoration);
    static bool StashFGTransform(AssetModel* asset);
    static bool PushFGTransform(AssetModel* asset, const DecorationImageModel& decoration);
    static bool StashImageCompat(AssetModel* asset);
    static bool PushImageCompat(AssetModel* asset, int compat);
    static bool StashTextData(AssetModel* asset);
    static bool PushTextData(AssetModel* asset, const TextLayerData* data, const AssetEditorTransform& transform);
    static bool StashGroupIndex(AssetModel* asset);
    static bool PushGroupIndex(AssetModel* asset, int group, int index);
    static bool StashTransformAndEditBox(AssetModel* asset);
    static bool PushTransformAndEditBox(AssetModel* asset, const AssetEditorTransform& transform, QRect rect);

    // Reload the panel of the editor page that shows the command's asset and notify the column.
    static void HandleTransform(AssetModel* asset);
    static void HandleLink(AssetModel* asset);
    static void HandleEditBox(AssetModel* asset);
    static void HandleBG(AssetModel* asset);
    static void HandleFG(AssetModel* asset);
    static void HandleBGTransform(AssetModel* asset);
    static void HandleFGTransform(AssetModel* asset);
    static void HandleImageCompat(AssetModel* asset);
    static void HandleTextData(AssetModel* asset);
    static void HandleTransformAndEditRect(AssetModel* asset);
    static void HandleGroupIndex(AssetModel* asset);

private:
    AssetHistoryManager() = default;
};

} // namespace Fennick
} // namespace NQVideoEngine
