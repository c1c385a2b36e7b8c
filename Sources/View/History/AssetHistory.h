// Undo commands of the asset editor: each records one change of one asset's edit data as an old and a new
// value, writes the old value on undo and the new one on redo, then runs its handler. They never merge.
#pragma once

#include <functional>
#include <memory>

#include <QRect>
#include <QUndoCommand>

#include "View/AssetEditor/AssetEditData.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;

using AssetHistoryHandler = std::function<void(AssetModel*)>;

class AssetHistory : public QUndoCommand {
public:
    // access reaches the edit data and the groups; it must outlive the command.
    AssetHistory(AssetEditAccess* access, AssetModel* asset, const AssetHistoryHandler& handler);
    ~AssetHistory() override = default;

    AssetModel* asset() const { return mAsset; }

protected:
    // "<word> - <display name>".
    void setCommandText(const QString& word);
    // The asset's edit data, or null.
    AssetEditValues* editData() const;
    void runHandler() const;

    AssetEditAccess* mAccess;
    AssetModel* mAsset;
    AssetHistoryHandler mHandler;
};

class AssetTransformHistory : public AssetHistory {
public:
    AssetTransformHistory(AssetEditAccess* access, AssetModel* asset, const AssetEditorTransform& old,
        const AssetEditorTransform& now, const AssetHistoryHandler& handler);
    void undo() override;
    void redo() override;

private:
    void apply(const AssetEditorTransform& value);
    AssetEditorTransform mOld;
    AssetEditorTransform mNew;
};

class AssetLinkHistory : public AssetHistory {
public:
    AssetLinkHistory(
        AssetEditAccess* access, AssetModel* asset, bool old, bool now, const AssetHistoryHandler& handler);
    void undo() override;
    void redo() override;

private:
    void apply(bool value);
    bool mOld;
    bool mNew;
};

class AssetEditRectHistory : public AssetHistory {
public:
    AssetEditRectHistory(
        AssetEditAccess* access, AssetModel* asset, QRect old, QRect now, const AssetHistoryHandler& handler);
    void undo() override;
    void redo() override;

private:
    void apply(const QRect& value);
    QRect mOld;
    QRect mNew;
};

class AssetDecorationHistory : public AssetHistory {
public:
    AssetDecorationHistory(AssetEditAccess* access, AssetModel* asset, const DecorationImageModel& old,
        const DecorationImageModel& now, bool background, const AssetHistoryHandler& handler);
    void undo() override;
    void redo() override;

private:
    void apply(const DecorationImageModel& value);
    DecorationImageModel mOld;
    DecorationImageModel mNew;
    bool mBackground;
};

class AssetImageCompatHistory : public AssetHistory {
public:
    AssetImageCompatHistory(
        AssetEditAccess* access, AssetModel* asset, int old, int now, const AssetHistoryHandler& handler);
    void undo() override;
    void redo() override;

private:
    void apply(int value);
    int mOld;
    int mNew;
};

class AssetTextDataHistory : public AssetHistory {
public:
    // Keeps deep copies of old and now.
    AssetTextDataHistory(AssetEditAccess* access, AssetModel* asset, const TextLayerData* old,
        const TextLayerData* now, const AssetEditorTransform& oldTransform, const AssetEditorTransform& newTransform,
        const AssetHistoryHandler& handler);
    void undo() override;
    void redo() override;

    const TextLayerData* oldData() const { return mOld.get(); }
    const TextLayerData* newData() const { return mNew.get(); }

private:
    void apply(const TextLayerData& value, const AssetEditorTransform& transform);
    std::unique_ptr<TextLayerData> mOld;
    std::unique_ptr<TextLayerData> mNew;
    AssetEditorTransform mOldTransform;
    AssetEditorTransform mNewTransform;
};

class AssetEditGroupHistory : public AssetHistory {
public:
    AssetEditGroupHistory(AssetEditAccess* access, AssetModel* asset, int oldGroup, int oldIndex, int newGroup,
        int newIndex, const AssetHistoryHandler& handler);
    void undo() override;
    void redo() override;

private:
    void apply(int group, int index);
    int mOldGroup;
    int mOldIndex;
    int mNewGroup;
    int mNewIndex;
};

class AssetTransformAndEditRectHistory : public AssetHistory {
public:
    AssetTransformAndEditRectHistory(AssetEditAccess* access, AssetModel* asset,
        const AssetEditorTransform& oldTransform, QRect oldRect, const AssetEditorTransform& newTransform,
        QRect newRect, const AssetHistoryHandler& handler);
    void undo() override;
    void redo() override;

private:
    void apply(const AssetEditorTransform& transform, const QRect& rect);
    AssetEditorTransform mOldTransform;
    QRect mOldRect;
    AssetEditorTransform mNewTransform;
    QRect mNewRect;
};

} // namespace Fennick
} // namespace NQVideoEngine
