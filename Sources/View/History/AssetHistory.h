// Undo commands of the asset editor. Each command owns one change of one asset's edit data: it reads the
// value the change starts from itself, takes the new value given to it or read once the caller's edit is done,
// writes the new value on redo and the old one on undo, and then announces the change through the history's
// change signal. It holds its asset by a handle: once the asset is gone the command does nothing. They never
// merge.
#pragma once

#include <memory>
#include <utility>

#include <QRect>
#include <QUndoCommand>

#include "Model/AssetEvents.h"
#include "View/AssetEditor/AssetEditData.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;

// What a command changes.
enum AssetEditChange {
    kChangeTransform = 0,
    kChangeLink,
    kChangeEditBox,
    kChangeBackground,
    kChangeForeground,
    kChangeBackgroundTransform,
    kChangeForegroundTransform,
    kChangeImageCompat,
    kChangeTextData,
    kChangeGroupIndex,
    kChangeTransformAndEditBox,
};
constexpr int kAssetEditChangeCount = 11;

class AssetHistory : public QUndoCommand {
public:
    // access reaches the edit data and the groups; it must outlive the command.
    AssetHistory(AssetEditAccess* access, AssetModel* asset, AssetEditChange change);
    ~AssetHistory() override = default;

    // Null once the asset is gone.
    AssetModel* asset() const { return mAsset.get(); }
    AssetEditChange change() const { return mChange; }
    // Whether the old value could be read (the asset had edit data of the command's kind).
    bool isValid() const { return mValid; }
    // Whether the command can never act again: its asset is gone, or (for a command over edit data) the edit
    // data it was made over has been freed since; edit data made anew is never written.
    bool isSpent() const;
    // Reads the new value from the edit data as it is now; false when the asset or its edit data is gone.
    virtual bool takeNewValue() = 0;
    // Whether the new value is the old one (an edit that changed nothing, as a plain click on the canvas).
    virtual bool changesNothing() const { return false; }
    // A command in the same state (for the history to rebuild itself without the spent ones).
    virtual std::unique_ptr<AssetHistory> clone() const = 0;

    // Apply the old or the new value, unless the history is rebuilding itself.
    void undo() final;
    void redo() final;

protected:
    // The state of other, for clone.
    AssetHistory(const AssetHistory& other);
    virtual void applyUndo() = 0;
    virtual void applyRedo() = 0;
    // "<word> - <display name>".
    void setCommandText(const QString& word);
    // The asset's edit data when the command may write it, else null.
    AssetEditValues* editData() const;
    // Whether the command may write this edit data (image or text data).
    virtual bool accepts(const AssetEditValues&) const { return true; }
    // Emits the history's change signal for the asset.
    void announce(AssetEditValues* data) const;

    AssetEditAccess* mAccess;
    AssetHandle mAsset;
    AssetEditChange mChange;
    bool mValid = false;
    // How often the asset's edit data had been freed when the command was made.
    unsigned mReleases = 0;
};

// A command over one property of the edit data, described by P: its value type, how it is read and written,
// which edit data it applies to and its command text.
template <typename P> class AssetPropertyHistory : public AssetHistory {
public:
    using Value = typename P::Value;

    // Reads the old value; the new value is the old one until given or taken.
    AssetPropertyHistory(AssetEditAccess* access, AssetModel* asset)
        : AssetHistory(access, asset, P::kChange)
    {
        if (AssetEditValues* data = editData()) {
            mOld = P::Read(*data);
            mNew = mOld;
            mValid = true;
        }
        setCommandText(P::Word());
    }
    AssetPropertyHistory(AssetEditAccess* access, AssetModel* asset, const Value& now)
        : AssetPropertyHistory(access, asset)
    {
        mNew = now;
    }

    const Value& oldValue() const { return mOld; }
    const Value& newValue() const { return mNew; }
    bool changesNothing() const override { return P::Same(mOld, mNew); }
    bool takeNewValue() override
    {
        AssetEditValues* data = editData();
        if (!data) {
            return false;
        }
        mNew = P::Read(*data);
        return true;
    }
    std::unique_ptr<AssetHistory> clone() const override
    {
        return std::unique_ptr<AssetHistory>(new AssetPropertyHistory(*this));
    }

protected:
    AssetPropertyHistory(const AssetPropertyHistory& other)
        : AssetHistory(other)
        , mOld(other.mOld)
        , mNew(other.mNew)
    {
    }
    void applyUndo() override { apply(mOld); }
    void applyRedo() override { apply(mNew); }
    bool accepts(const AssetEditValues& data) const override { return P::Accepts(data); }

private:
    void apply(const Value& value)
    {
        if (!mValid) {
            return;
        }
        if (AssetEditValues* data = editData()) {
            P::Write(*data, value);
            announce(data);
        }
    }

    Value mOld{};
    Value mNew{};
};

// The translated word of a command text (context "Language").
QString HistoryWord(const char* word);

// The text style of a text asset with its edit transform; the text is a copy of its own.
struct AssetTextDataValue {
    std::shared_ptr<const TextLayerData> text;
    AssetEditorTransform transform;
};

struct TransformProperty {
    using Value = AssetEditorTransform;
    static constexpr AssetEditChange kChange = kChangeTransform;
    static QString Word() { return HistoryWord("Transform"); }
    static Value Read(const AssetEditValues& data) { return data.transform; }
    static void Write(AssetEditValues& data, const Value& value) { data.transform = value; }
    static bool Same(const Value& a, const Value& b) { return a == b; }
    static bool Accepts(const AssetEditValues&) { return true; }
};

struct LinkProperty {
    using Value = bool;
    static constexpr AssetEditChange kChange = kChangeLink;
    static QString Word() { return HistoryWord("Link asset"); }
    static Value Read(const AssetEditValues& data) { return data.link; }
    static void Write(AssetEditValues& data, const Value& value) { data.link = value; }
    static bool Same(const Value& a, const Value& b) { return a == b; }
    static bool Accepts(const AssetEditValues&) { return true; }
};

struct EditBoxProperty {
    using Value = QRect;
    static constexpr AssetEditChange kChange = kChangeEditBox;
    static QString Word() { return HistoryWord("Clickable area"); }
    static Value Read(const AssetEditValues& data) { return data.editBox; }
    static void Write(AssetEditValues& data, const Value& value) { data.editBox = value; }
    static bool Same(const Value& a, const Value& b) { return a == b; }
    static bool Accepts(const AssetEditValues&) { return true; }
};

// Background or foreground, whole or its transform only: the same value, told apart by what the views redraw.
template <bool Front, AssetEditChange Change> struct DecorationProperty {
    using Value = DecorationImageModel;
    static constexpr AssetEditChange kChange = Change;
    static QString Word() { return HistoryWord(Front ? "Foreground" : "Background"); }
    static Value Read(const AssetEditValues& data) { return Front ? data.foreground : data.background; }
    static void Write(AssetEditValues& data, const Value& value)
    {
        (Front ? data.foreground : data.background) = value;
    }
    // The same content, size, transform and opacity.
    static bool Same(const Value& a, const Value& b)
    {
        return a.contentType() == b.contentType() && a.content() == b.content() && a.size() == b.size()
            && a.anchor() == b.anchor() && a.position() == b.position() && a.scale() == b.scale()
            && a.rotation() == b.rotation() && a.opacity() == b.opacity();
    }
    static bool Accepts(const AssetEditValues&) { return true; }
};
struct BackgroundProperty : DecorationProperty<false, kChangeBackground> { };
struct ForegroundProperty : DecorationProperty<true, kChangeForeground> { };
struct BackgroundTransformProperty : DecorationProperty<false, kChangeBackgroundTransform> { };
struct ForegroundTransformProperty : DecorationProperty<true, kChangeForegroundTransform> { };

struct ImageCompatProperty {
    using Value = int;
    static constexpr AssetEditChange kChange = kChangeImageCompat;
    static QString Word() { return HistoryWord("Asset type"); }
    static Value Read(const AssetEditValues& data) { return data.imageCompat; }
    static void Write(AssetEditValues& data, const Value& value) { data.imageCompat = value; }
    static bool Same(const Value& a, const Value& b) { return a == b; }
    static bool Accepts(const AssetEditValues& data) { return data.editorType == kAssetEditorTypeImage; }
};

struct TextDataProperty {
    using Value = AssetTextDataValue;
    static constexpr AssetEditChange kChange = kChangeTextData;
    static QString Word() { return HistoryWord("Asset type"); }
    static Value Read(const AssetEditValues& data);
    // The edit data gets a fresh copy; the command's own stays as it is.
    static void Write(AssetEditValues& data, const Value& value);
    // A text style is not compared: every edit of it is recorded.
    static bool Same(const Value&, const Value&) { return false; }
    static bool Accepts(const AssetEditValues& data) { return data.editorType != kAssetEditorTypeImage; }
};

struct TransformAndEditBoxProperty {
    using Value = std::pair<AssetEditorTransform, QRect>;
    static constexpr AssetEditChange kChange = kChangeTransformAndEditBox;
    static QString Word()
    {
        return HistoryWord("Transform") + QLatin1Char(' ') + HistoryWord("And") + QLatin1Char(' ')
            + HistoryWord("Clickable area");
    }
    static Value Read(const AssetEditValues& data) { return {data.transform, data.editBox}; }
    static void Write(AssetEditValues& data, const Value& value)
    {
        data.transform = value.first;
        data.editBox = value.second;
    }
    static bool Same(const Value& a, const Value& b) { return a == b; }
    static bool Accepts(const AssetEditValues&) { return true; }
};

using AssetTransformHistory = AssetPropertyHistory<TransformProperty>;
using AssetLinkHistory = AssetPropertyHistory<LinkProperty>;
using AssetEditRectHistory = AssetPropertyHistory<EditBoxProperty>;
using AssetBackgroundHistory = AssetPropertyHistory<BackgroundProperty>;
using AssetForegroundHistory = AssetPropertyHistory<ForegroundProperty>;
using AssetBackgroundTransformHistory = AssetPropertyHistory<BackgroundTransformProperty>;
using AssetForegroundTransformHistory = AssetPropertyHistory<ForegroundTransformProperty>;
using AssetImageCompatHistory = AssetPropertyHistory<ImageCompatProperty>;
using AssetTextDataHistory = AssetPropertyHistory<TextDataProperty>;
using AssetTransformAndEditRectHistory = AssetPropertyHistory<TransformAndEditBoxProperty>;

// Moves the asset between editor groups: group 0 makes it not editable at once; another group is reached by a
// move that the bin carries out later, after which the change is announced.
class AssetEditGroupHistory : public AssetHistory {
public:
    // Reads the old group and inner index; needs no edit data.
    AssetEditGroupHistory(AssetEditAccess* access, AssetModel* asset, int newGroup, int newIndex);
    bool takeNewValue() override;
    std::unique_ptr<AssetHistory> clone() const override;

protected:
    AssetEditGroupHistory(const AssetEditGroupHistory& other) = default;
    void applyUndo() override;
    void applyRedo() override;

private:
    void apply(int group, int index);
    int mOldGroup = 0;
    int mOldIndex = 0;
    int mNewGroup = 0;
    int mNewIndex = 0;
};

} // namespace Fennick
} // namespace NQVideoEngine
