#include "View/History/AssetHistoryManager.h"

#include <QMetaObject>

#include "Fennick.h"
#include "Model/AssetModel.h"
#include "View/AssetEditor/AssetParamPanel.h"
#include "View/AssetEditor/AssetsBinEditAccess.h"
#include "View/History/AssetHistory.h"
#include "View/MainDialog.h"
#include "View/MainMenuBar.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

AssetHistoryManager* kManager = nullptr;
// The current document's bin and its assets' own edit data, until another access is installed.
AssetsBinEditAccess kDocumentAccess;
AssetEditAccess* kAccess = &kDocumentAccess;
AssetExplorer* kExplorer = nullptr;
AssetPanelHost* kEditor = nullptr;

AssetEditorTransform kTransform;
bool kLink = false;
QRect kEditBox;
int kImageCompat = kAssetImageCompatDefault;
int kGroup = 0;
int kIndex = 0;

DecorationImageModel& Background()
{
    static DecorationImageModel slot;
    return slot;
}

DecorationImageModel& Foreground()
{
    static DecorationImageModel slot;
    return slot;
}

TextLayerData& TextData()
{
    static TextLayerData slot(nullptr, true);
    return slot;
}

bool kTransformStashed = false;
bool kLinkStashed = false;
bool kEditBoxStashed = false;
bool kBackgroundStashed = false;
bool kForegroundStashed = false;
bool kImageCompatStashed = false;
bool kTextDataStashed = false;
bool kGroupIndexStashed = false;
bool kTransformAndEditBoxStashed = false;

AssetEditValues* EditData(AssetModel* asset)
{
    return kAccess && asset ? kAccess->editData(asset) : nullptr;
}

// Copies the current value out of the edit data into the slot when there is edit data; sets the flag either way.
template <typename Copy> bool Stash(AssetModel* asset, bool& flag, Copy copy)
{
    AssetEditValues* data = EditData(asset);
    flag = data != nullptr;
    if (data) {
        copy(*data);
    }
    return flag;
}

// The push runs the command's redo at once.
bool Push(QUndoCommand* command)
{
    AssetHistoryManager::Manager()->push(command);
    return true;
}

enum class Notify { kParam, kDecorationTransform };

// True when the editor page shows the asset in the panel of that type, which is then reloaded and notified.
bool RefreshPanel(AssetModel* asset, int panelType, Notify notify)
{
    AssetParamPanel* panel = kEditor ? kEditor->paramPanel(panelType) : nullptr;
    AssetEditValues* data = EditData(asset);
    if (!panel || !data || panel->model() != data) {
        return false;
    }
    panel->updateFromModel();
    if (notify == Notify::kParam) {
        panel->notifyParamChanged();
    } else {
        // Only decoration panels have this slot.
        QMetaObject::invokeMethod(panel, "notifyDecorationTransformChanged");
    }
    return true;
}

} // namespace

AssetHistoryManager* AssetHistoryManager::Manager()
{
    if (!kManager) {
        kManager = new AssetHistoryManager();
    }
    return kManager;
}

void AssetHistoryManager::SetEditAccess(AssetEditAccess* access)
{
    kAccess = access;
}

void AssetHistoryManager::Init(AssetExplorer* explorer, AssetPanelHost* editor)
{
    Manager()->clear();
    kExplorer = explorer;
    kEditor = editor;
    if (class MainDialog* window = Fennick::MainDialog()) {
        if (MainMenuBar* bar = window->mainMenu()) {
            bar->installHistoryMenu(Manager());
        }
    }
}

AssetExplorer* AssetHistoryManager::Explorer()
{
    return kExplorer;
}

AssetPanelHost* AssetHistoryManager::Editor()
{
    return kEditor;
}

bool AssetHistoryManager::StashTransform(AssetModel* asset)
{
    return Stash(asset, kTransformStashed, [](const AssetEditValues& data) { kTransform = data.transform; });
}

bool AssetHistoryManager::PushTransform(AssetModel* asset, const AssetEditorTransform& transform)
{
    if (!kTransformStashed || !EditData(asset)) {
        return false;
    }
    return Push(new AssetTransformHistory(kAccess, asset, kTransform, transform, &HandleTransform));
}

bool AssetHistoryManager::StashLink(AssetModel* asset)
{
    return Stash(asset, kLinkStashed, [](const AssetEditValues& data) { kLink = data.link; });
}

bool AssetHistoryManager::PushLink(AssetModel* asset, bool link)
{
    if (!kLinkStashed || !EditData(asset)) {
        return false;
    }
    return Push(new AssetLinkHistory(kAccess, asset, kLink, link, &HandleLink));
}

bool AssetHistoryManager::StashEditBox(AssetModel* asset)
{
    return Stash(asset, kEditBoxStashed, [](const AssetEditValues& data) { kEditBox = data.editBox; });
}

bool AssetHistoryManager::PushEditBox(AssetModel* asset, QRect rect)
{
    if (!kEditBoxStashed || !EditData(asset)) {
        return false;
    }
    return Push(new AssetEditRectHistory(kAccess, asset, kEditBox, rect, &HandleEditBox));
}

bool AssetHistoryManager::StashBG(AssetModel* asset)
{
    return Stash(asset, kBackgroundStashed, [](const AssetEditValues& data) { Background() = data.background; });
}

bool AssetHistoryManager::PushBG(AssetModel* asset, const DecorationImageModel& decoration)
{
    if (!kBackgroundStashed || !EditData(asset)) {
        return false;
    }
    return Push(new AssetDecorationHistory(kAccess, asset, Background(), decoration, true, &HandleBG));
}

bool AssetHistoryManager::StashFG(AssetModel* asset)
{
    return Stash(asset, kForegroundStashed, [](const AssetEditValues& data) { Foreground() = data.foreground; });
}

bool AssetHistoryManager::PushFG(AssetModel* asset, const DecorationImageModel& decoration)
{
    if (!kForegroundStashed || !EditData(asset)) {
        return false;
    }
    return Push(new AssetDecorationHistory(kAccess, asset, Foreground(), decoration, false, &HandleFG));
}

bool AssetHistoryManager::StashBGTransform(AssetModel* asset)
{
    return StashBG(asset);
}

bool AssetHistoryManager::PushBGTransform(AssetModel* asset, const DecorationImageModel& decoration)
{
    if (!kBackgroundStashed || !EditData(asset)) {
        return false;
    }
    return Push(new AssetDecorationHistory(kAccess, asset, Background(), decoration, true, &HandleBGTransform));
}

bool AssetHistoryManager::StashFGTransform(AssetModel* asset)
{
    return StashFG(asset);
}

bool AssetHistoryManager::PushFGTransform(AssetModel* asset, const DecorationImageModel& decoration)
{
    if (!kForegroundStashed || !EditData(asset)) {
        return false;
    }
    return Push(new AssetDecorationHistory(kAccess, asset, Foreground(), decoration, false, &HandleFGTransform));
}

bool AssetHistoryManager::StashImageCompat(AssetModel* asset)
{
    AssetEditValues* data = EditData(asset);
    kImageCompatStashed = data && data->editorType == kAssetEditorTypeImage;
    if (kImageCompatStashed) {
        kImageCompat = data->imageCompat;
    }
    return kImageCompatStashed;
}

bool AssetHistoryManager::PushImageCompat(AssetModel* asset, int compat)
{
    AssetEditValues* data = EditData(asset);
    if (!kImageCompatStashed || !data || data->editorType != kAssetEditorTypeImage) {
        return false;
    }
    return Push(new AssetImageCompatHistory(kAccess, asset, kImageCompat, compat, &HandleImageCompat));
}

bool AssetHistoryManager::StashTextData(AssetModel* asset)
{
    AssetEditValues* data = EditData(asset);
    kTextDataStashed = data && data->editorType != kAssetEditorTypeImage;
    if (kTextDataStashed) {
        TextData() = data->textData ? *data->textData : TextLayerData(nullptr, true);
        kTransform = data->transform;
    }
    return kTextDataStashed;
}

bool AssetHistoryManager::PushTextData(
    AssetModel* asset, const TextLayerData* textData, const AssetEditorTransform& transform)
{
    AssetEditValues* data = EditData(asset);
    if (!kTextDataStashed || !data || data->editorType == kAssetEditorTypeImage) {
        return false;
    }
    return Push(
        new AssetTextDataHistory(kAccess, asset, &TextData(), textData, kTransform, transform, &HandleTextData));
}

bool AssetHistoryManager::StashGroupIndex(AssetModel* asset)
{
    if (!kAccess || !asset) {
        kGroupIndexStashed = false;
        return false;
    }
    kGroup = kAccess->group(asset);
    kIndex = kAccess->innerGroupIndex(asset);
    kGroupIndexStashed = true;
    return true;
}

bool AssetHistoryManager::PushGroupIndex(AssetModel* asset, int group, int index)
{
    if (!kGroupIndexStashed) {
        return false;
    }
    return Push(new AssetEditGroupHistory(kAccess, asset, kGroup, kIndex, group, index, &HandleGroupIndex));
}

bool AssetHistoryManager::StashTransformAndEditBox(AssetModel* asset)
{
    return Stash(asset, kTransformAndEditBoxStashed, [](const AssetEditValues& data) {
        kTransform = data.transform;
        kEditBox = data.editBox;
    });
}

bool AssetHistoryManager::PushTransformAndEditBox(AssetModel* asset, const AssetEditorTransform& transform, QRect rect)
{
    if (!kTransformAndEditBoxStashed || !EditData(asset)) {
        return false;
    }
    return Push(new AssetTransformAndEditRectHistory(
        kAccess, asset, kTransform, kEditBox, transform, rect, &HandleTransformAndEditRect));
}

void AssetHistoryManager::HandleTransform(AssetModel* asset)
{
    RefreshPanel(asset, kAssetTransformPanel, Notify::kParam);
}

void AssetHistoryManager::HandleLink(AssetModel* asset)
{
    RefreshPanel(asset, kAssetEditBoxPanel, Notify::kParam);
}

void AssetHistoryManager::HandleEditBox(AssetModel* asset)
{
    RefreshPanel(asset, kAssetEditBoxPanel, Notify::kParam);
}

void AssetHistoryManager::HandleBG(AssetModel* asset)
{
    RefreshPanel(asset, kAssetBackgroundPanel, Notify::kParam);
}

void AssetHistoryManager::HandleFG(AssetModel* asset)
{
    RefreshPanel(asset, kAssetForegroundPanel, Notify::kParam);
}

void AssetHistoryManager::HandleBGTransform(AssetModel* asset)
{
    RefreshPanel(asset, kAssetBackgroundPanel, Notify::kDecorationTransform);
}

void AssetHistoryManager::HandleFGTransform(AssetModel* asset)
{
    RefreshPanel(asset, kAssetForegroundPanel, Notify::kDecorationTransform);
}

void AssetHistoryManager::HandleImageCompat(AssetModel* asset)
{
    AssetEditValues* data = EditData(asset);
    if (data && data->editorType == kAssetEditorTypeImage) {
        RefreshPanel(asset, kAssetImageStylePanel, Notify::kParam);
    }
}

void AssetHistoryManager::HandleTextData(AssetModel* asset)
{
    AssetEditValues* data = EditData(asset);
    if (data && data->editorType != kAssetEditorTypeImage) {
        RefreshPanel(asset, kAssetTextStylePanel, Notify::kParam);
    }
}

void AssetHistoryManager::HandleTransformAndEditRect(AssetModel* asset)
{
    if (RefreshPanel(asset, kAssetTransformPanel, Notify::kParam)) {
        RefreshPanel(asset, kAssetEditBoxPanel, Notify::kParam);
    }
}

void AssetHistoryManager::HandleGroupIndex(AssetModel*) {}

} // namespace Fennick
} // namespace NQVideoEngine
