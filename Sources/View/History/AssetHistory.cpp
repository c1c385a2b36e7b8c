#include "View/History/AssetHistory.h"

#include <QCoreApplication>

#include "Model/AssetModel.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

} // namespace

AssetHistory::AssetHistory(AssetEditAccess* access, AssetModel* asset, const AssetHistoryHandler& handler)
    : QUndoCommand(nullptr)
    , mAccess(access)
    , mAsset(asset)
    , mHandler(handler)
{
}

void AssetHistory::setCommandText(const QString& word)
{
    setText(word + QStringLiteral(" - ") + (mAsset ? mAsset->getDisplayName() : QString()));
}

AssetEditValues* AssetHistory::editData() const
{
    return mAccess && mAsset ? mAccess->editData(mAsset) : nullptr;
}

void AssetHistory::runHandler() const
{
    if (mHandler) {
        mHandler(mAsset);
    }
}

AssetTransformHistory::AssetTransformHistory(AssetEditAccess* access, AssetModel* asset,
    const AssetEditorTransform& old, const AssetEditorTransform& now, const AssetHistoryHandler& handler)
    : AssetHistory(access, asset, handler)
    , mOld(old)
    , mNew(now)
{
    setCommandText(Tr("Transform"));
}

void AssetTransformHistory::undo()
{
    apply(mOld);
}

void AssetTransformHistory::redo()
{
    apply(mNew);
}

void AssetTransformHistory::apply(const AssetEditorTransform& value)
{
    if (AssetEditValues* data = editData()) {
        data->transform = value;
        runHandler();
    }
}

AssetLinkHistory::AssetLinkHistory(
    AssetEditAccess* access, AssetModel* asset, bool old, bool now, const AssetHistoryHandler& handler)
    : AssetHistory(access, asset, handler)
    , mOld(old)
    , mNew(now)
{
    setCommandText(Tr("Link asset"));
}

void AssetLinkHistory::undo()
{
    apply(mOld);
}

void AssetLinkHistory::redo()
{
    apply(mNew);
}

void AssetLinkHistory::apply(bool value)
{
    if (AssetEditValues* data = editData()) {
        data->link = value;
        runHandler();
    }
}

AssetEditRectHistory::AssetEditRectHistory(
    AssetEditAccess* access, AssetModel* asset, QRect old, QRect now, const AssetHistoryHandler& handler)
    : AssetHistory(access, asset, handler)
    , mOld(old)
    , mNew(now)
{
    setCommandText(Tr("Clickable area"));
}

void AssetEditRectHistory::undo()
{
    apply(mOld);
}

void AssetEditRectHistory::redo()
{
    apply(mNew);
}

void AssetEditRectHistory::apply(const QRect& value)
{
    if (AssetEditValues* data = editData()) {
        data->editBox = value;
        runHandler();
    }
}

AssetDecorationHistory::AssetDecorationHistory(AssetEditAccess* access, AssetModel* asset,
    const DecorationImageModel& old, const DecorationImageModel& now, bool background,
    const AssetHistoryHandler& handler)
    : AssetHistory(access, asset, handler)
    , mOld(old)
    , mNew(now)
    , mBackground(background)
{
    setCommandText(background ? Tr("Background") : Tr("Foreground"));
}

void AssetDecorationHistory::undo()
{
    apply(mOld);
}

void AssetDecorationHistory::redo()
{
    apply(mNew);
}

void AssetDecorationHistory::apply(const DecorationImageModel& value)
{
    if (AssetEditValues* data = editData()) {
        (mBackground ? data->background : data->foreground) = value;
        runHandler();
    }
}

AssetImageCompatHistory::AssetImageCompatHistory(
    AssetEditAccess* access, AssetModel* asset, int old, int now, const AssetHistoryHandler& handler)
    : AssetHistory(access, asset, handler)
    , mOld(old)
    , mNew(now)
{
    setCommandText(Tr("Asset type"));
}

void AssetImageCompatHistory::undo()
{
    apply(mOld);
}

void AssetImageCompatHistory::redo()
{
    apply(mNew);
}

void AssetImageCompatHistory::apply(int value)
{
    AssetEditValues* data = editData();
    if (data && data->editorType == kAssetEditorTypeImage) {
        data->imageCompat = value;
        runHandler();
    }
}

AssetTextDataHistory::AssetTextDataHistory(AssetEditAccess* access, AssetModel* asset, const TextLayerData* old,
    const TextLayerData* now, const AssetEditorTransform& oldTransform, const AssetEditorTransform& newTransform,
    const AssetHistoryHandler& handler)
    : AssetHistory(access, asset, handler)
    , mOld(new TextLayerData(old, true))
    , mNew(new TextLayerData(now, true))
    , mOldTransform(oldTransform)
    , mNewTransform(newTransform)
{
    setCommandText(Tr("Asset type"));
}

void AssetTextDataHistory::undo()
{
    apply(*mOld, mOldTransform);
}

void AssetTextDataHistory::redo()
{
    apply(*mNew, mNewTransform);
}

void AssetTextDataHistory::apply(const TextLayerData& value, const AssetEditorTransform& transform)
{
    AssetEditValues* data = editData();
    if (data && data->editorType != kAssetEditorTypeImage) {
        data->textData.reset(new TextLayerData(value));
        data->transform = transform;
        runHandler();
    }
}

AssetEditGroupHistory::AssetEditGroupHistory(AssetEditAccess* access, AssetModel* asset, int oldGroup,
    int oldIndex, int newGroup, int newIndex, const AssetHistoryHandler& handler)
    : AssetHistory(access, asset, handler)
    , mOldGroup(oldGroup)
    , mOldIndex(oldIndex)
    , mNewGroup(newGroup)
    , mNewIndex(newIndex)
{
    setCommandText(Tr("Change editor group"));
}

void AssetEditGroupHistory::undo()
{
    apply(mOldGroup, mOldIndex);
}

void AssetEditGroupHistory::redo()
{
    apply(mNewGroup, mNewIndex);
}

void AssetEditGroupHistory::apply(int group, int index)
{
    if (!mAccess || !mAsset) {
        return;
    }
    if (group == 0) {
        mAccess->setAssetToEditable(mAsset, false);
        runHandler();
        return;
    }
    // The handler and asset are copied: the command may be gone when the move completes.
    AssetModel* asset = mAsset;
    AssetHistoryHandler handler = mHandler;
    mAccess->moveAssetsToGroup({ asset }, group, index, true, [asset, handler]() {
        if (handler) {
            handler(asset);
        }
    });
}

AssetTransformAndEditRectHistory::AssetTransformAndEditRectHistory(AssetEditAccess* access, AssetModel* asset,
    const AssetEditorTransform& oldTransform, QRect oldRect, const AssetEditorTransform& newTransform, QRect newRect,
    const AssetHistoryHandler& handler)
    : AssetHistory(access, asset, handler)
    , mOldTransform(oldTransform)
    , mOldRect(oldRect)
    , mNewTransform(newTransform)
    , mNewRect(newRect)
{
    setCommandText(Tr("Transform") + QLatin1Char(' ') + Tr("And") + QLatin1Char(' ') + Tr("Clickable area"));
}

void AssetTransformAndEditRectHistory::undo()
{
    apply(mOldTransform, mOldRect);
}

void AssetTransformAndEditRectHistory::redo()
{
    apply(mNewTransform, mNewRect);
}

void AssetTransformAndEditRectHistory::apply(const AssetEditorTransform& transform, const QRect& rect)
{
    if (AssetEditValues* data = editData()) {
        data->transform = transform;
        runHandler();
    }
    if (AssetEditValues* data = editData()) {
        data->editBox = rect;
        runHandler();
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
