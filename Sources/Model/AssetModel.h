// One replaceable asset of an export: identity in the template, the host object it comes from, its files,
// size, timing and the layer models that show it. Items the engine cannot read directly (layered or
// unsupported images, compositions) get a PNG rendering in the document's cache folder, text assets a painting
// of their text. An asset in an editor group owns its edit data.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <QIcon>
#include <QString>
#include <QVector>

#include "HostAPI.h"
#include "Model/BaseModel.h"
#include "core/AVTypes.h"

#include <rapidjson/document.h>

namespace NQVideoEngine {
namespace Fennick {

class AssetEditorDataModel;
class TextDataModelManager;
class TextLayerData;

// Whether the engine can read an asset's file.
enum AssetValidateResult {
    kAssetFileUsable = 0, // a supported image or video format, or an asset without a file
    kAssetFileUnknownFormat = 1,
    kAssetFileUnsupportedImage = 2,
    kAssetFileUnsupportedVideo = 3,
};

class AssetModel : public BaseModel {
public:
    // Asset types, as the engine's source types.
    enum Type { kTypeFile = 1, kTypeComposition = 3, kTypeSolid = 4, kTypeText = 6 };

    AssetModel(AssetsBin* bin, int type, int aeID, const QString& key, const QString& name, const QString& displayName,
        const QString& filePath);
    // An item asset with a new key. Files and text get a new name, rendered into the cache folder as
    // "<name>.png" when the file is a layered or unsupported image; a composition's name is `file` (its id in
    // decimal) and it is rendered into "<id>.png"; a solid's name and file are `file` (its colour name).
    AssetModel(AssetsBin* bin, AEGP_ItemH item, int id, const QString& file, const QString& itemName,
        Core::AVSourceType type, double fps);
    // A text asset with a new key and name: the layer's text captured, its text animators, and the text
    // painted into "<name>.png" of cacheFolder (no file without a cache folder or without text bounds).
    AssetModel(AssetsBin* bin, AEGP_LayerH layer, int layerId, const QString& displayName, const QString& cacheFolder,
        double fps);
    virtual ~AssetModel();
    AssetModel(const AssetModel&) = delete;
    AssetModel& operator=(const AssetModel&) = delete;

    // Factories of the asset bin's registrations; each draws a new key (and, for files and text, a name).
    static AssetModel* AVfileAsset(AssetsBin* bin, DOM* dom, AEGP_ItemH item, int itemId, const QString& file,
        const QString& itemName, double fps);
    // files must not be empty.
    static AssetModel* ImageSequenceAsset(AssetsBin* bin, DOM* dom, AEGP_ItemH item, int itemId,
        const QVector<QString>& files, const QString& itemName, double fps);
    static AssetModel* SolidColorAsset(
        AssetsBin* bin, DOM* dom, AEGP_ItemH item, int itemId, const QString& colourName, const QString& itemName);
    static AssetModel* PrecompAsset(
        AssetsBin* bin, DOM* dom, AEGP_ItemH item, int itemId, const QString& idText, const QString& itemName);
    static AssetModel* TextAsset(AssetsBin* bin, DOM* dom, AEGP_LayerH layer, int layerId, const QString& displayName,
        const QString& cacheFolder);

    std::string modelPath() override { return std::to_string(mAEID); }

    int getAEID() const { return mAEID; }
    const QString& getKey() const { return mKey; }
    // The file name stem in the template; with the file's suffix for file and text assets that have a file.
    QString getName() const;
    const QString& getDisplayName() const { return mDisplayName; }
    const QString& getFilePath() const { return mFilePath; }
    int getType() const { return mType; }
    unsigned long long index() const { return mIndex; }
    unsigned long long getIndex() const { return mIndex; }
    void setIndex(unsigned long long index) { mIndex = index; }
    AEGP_ItemH getItem() const { return mItem; }
    AEGP_LayerH getLayer() const { return mLayer; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    void setSize(int width, int height)
    {
        mWidth = width;
        mHeight = height;
    }
    double fps() const { return mFps; }
    double sourceDuration() const { return mSourceDuration; }
    void setSourceDuration(double seconds) { mSourceDuration = seconds; }
    const QVector<QString>& sequenceFiles() const { return mSequenceFiles; }
    bool isImageSequence() const { return !mSequenceFiles.isEmpty(); }

    // A composition, an image sequence, a video file or a gif.
    bool isAnimAsset() const;
    // A file or a text asset.
    bool isAVFileOrText() const { return mType == kTypeFile || mType == kTypeText; }
    // A file or text asset whose file exists.
    bool isFileExist() const;
    // A file asset with an "aac" or "mp3" file.
    bool isAudioAsset() const;
    // The asset's kind icon for the asset lists: a resource picture, a solid's colour or white (32 x 32).
    QIcon assetIcon() const;
    // Files, solids and text can be made editable, but not audio.
    bool canBeChangedToEdited() const;
    // Whether the engine reads the file of a file or text asset; usable for other types and without a file.
    AssetValidateResult validateAssetFile() const;

    // Copies the file (or the sequence's files) of a file or text asset into the template folder being
    // written; true for other types. False, with the reason in reason when given, when a copy fails.
    bool collectAssetFile(QString* reason = nullptr) const;
    // Why the asset cannot go into a template, in one line naming it; empty when it can: a file asset whose
    // source (or a file of its sequence) is a folder, a device, a pipe or a socket, or a text asset whose
    // picture the engine would not draw whole (a side above its largest, or above its texture budget) or that
    // could not be written.
    QString exportRefusal() const;

    // One object of the document's "assets" array: "key", "ui_key", "ui_extra", "name" (empty for an editable
    // asset in a newer-format package that leaves such files out), "fps" (only when not 0: an integer when
    // within 1e-6 of one, else at full precision), "type", "num", "size", the text animators of a text asset
    // in the older format, and for an editable asset "ui" (its edit data) and "in_point" (the smallest in point
    // of its layers, when it has any).
    void toJson(DOM* dom, JsonWriter& writer, bool preview, bool collectFiles);
    // A text asset's text animators (its text data model manager, made when the asset has a host layer and text
    // layer data but none yet); false, writing nothing, without a manager.
    bool textAnimatorDataToJson(DOM* dom, JsonWriter& writer, bool preview, bool collectFiles);
    // A text asset reads its text animation for the writers (true), or forgets what it read (false).
    void captureTextAnimation(bool capture);
    // A text asset's fill and stroke as one object ("apply_fill", "fill", "stroke", "width", "strokeOverFill",
    // "strokeStyleAll"); false, writing nothing, without a host layer or text layer data.
    bool textStyleDataToJson(DOM* dom, JsonWriter& writer, bool flag) const;

    // The captured text of a text asset; null for other assets.
    TextLayerData* getTextData() const { return mTextLayerData.get(); }
    // The text animators of a text asset; null for other assets.
    TextDataModelManager* getTextDataModelManager() const { return mTextManager.get(); }
    // A text asset whose layer carries text animation.
    bool hasTextAnimation() const;

    // Editor group number, 1-based (0: in no group), and the position inside the group; kept by the bin.
    unsigned getGroup() const { return mGroup; }
    // Stores the number and makes the asset editable when it is not 0, not editable when it is.
    void setGroup(unsigned group);
    int getInnerGroupIndex() const { return mInnerGroupIndex; }
    void setInnderGroupIndex(int index) { mInnerGroupIndex = index; }
    // 0 not editable, 1 image, 2 text.
    int getEditorType() const { return mEditorType; }
    bool isAssetEditable() const { return mEditorType != 0; }
    bool isAssetImages() const { return mEditorType == 1; }
    // Text assets become text-editable, the others image-editable (accepting image and video); not editable
    // deletes the edit data and leaves the group numbering (group and inner index 0). With loadFromHost the
    // edit data starts from the first of the asset's layers the host still has: its text style, its transform
    // (re-centred) and the edit rectangle of the asset's size; without such a layer it keeps its defaults.
    void setToEditable(bool editable, bool loadFromHost);
    // Null while not editable.
    AssetEditorDataModel* getEditorData() const { return mEditorData.get(); }
    // Files, solids and text that are not audio: made editable (without reading the host) when they are not,
    // then the edit data reads the "ui" object.
    void updateEditorDataFromJson(SPBasicSuite* suite, int pluginId, const rapidjson::Value& value);

    // The layer models that show the asset, one per host layer id; not owned.
    std::vector<BaseLayerModel*> getLayerModel() const { return mRelatedLayers; }
    void pushRelatedLayer(BaseLayerModel* layer);
    void removeRelatedLayer(BaseLayerModel* layer);
    // The smallest final in point of the related layers; the largest double without any.
    double getMinInPoint() const;

    // Expires when the asset is destroyed (AssetHandle).
    std::weak_ptr<const void> life() const { return mLife; }

private:
    // Renders the host item into "<name>.png" of the cache folder, which becomes the file path.
    void renderIntoCache();
    SPBasicSuite* hostSuite() const;
    int hostPluginId() const;

    unsigned long long mIndex = 0;
    int mAEID;
    QString mKey;
    QString mName;
    QString mDisplayName;
    QString mFilePath;
    // Why a text asset's picture was not made or not written; empty when it was.
    QString mPictureError;
    AEGP_ItemH mItem = nullptr;
    AEGP_LayerH mLayer = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    int mType;
    unsigned mGroup = 0;
    int mInnerGroupIndex = 0;
    int mEditorType = 0;
    QVector<QString> mSequenceFiles;
    std::vector<BaseLayerModel*> mRelatedLayers;
    std::unique_ptr<TextLayerData> mTextLayerData;
    std::unique_ptr<TextDataModelManager> mTextManager;
    std::unique_ptr<AssetEditorDataModel> mEditorData;
    double mFps = 0;
    double mSourceDuration = 0;
    std::shared_ptr<const void> mLife = std::make_shared<char>(0);
};

} // namespace Fennick
} // namespace NQVideoEngine
