// One replaceable asset of an export: identity in the template, the host object it comes from, its files,
// size, timing and the layer models that show it. What layer loading registers and reads is here; images,
// edit data and the asset's own JSON come with the asset bin's own work.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include <QString>
#include <QVector>

#include "HostAPI.h"
#include "Model/BaseModel.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetModel : public BaseModel {
public:
    // Asset types, as the engine's source types.
    enum Type { kTypeFile = 1, kTypeComposition = 3, kTypeSolid = 4, kTypeText = 6 };

    AssetModel(AssetsBin* bin, int type, int aeID, const QString& key, const QString& name, const QString& displayName,
        const QString& filePath)
        : BaseModel(bin, nullptr)
        , mAEID(aeID)
        , mKey(key)
        , mName(name)
        , mDisplayName(displayName)
        , mFilePath(filePath)
        , mType(type)
    {
    }
    virtual ~AssetModel() = default;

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
    // The suffixes the engine plays as video (and audio).
    static bool IsSupportedVideoFormat(const QString& suffix);

    // The layer models that show the asset, one per host layer id; not owned.
    std::vector<BaseLayerModel*> getLayerModel() const { return mRelatedLayers; }
    void pushRelatedLayer(BaseLayerModel* layer);
    void removeRelatedLayer(BaseLayerModel* layer);
    // The smallest final in point of the related layers; the largest double without any.
    double getMinInPoint() const;

private:
    unsigned long long mIndex = 0;
    int mAEID;
    QString mKey;
    QString mName;
    QString mDisplayName;
    QString mFilePath;
    AEGP_ItemH mItem = nullptr;
    AEGP_LayerH mLayer = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    int mType;
    QVector<QString> mSequenceFiles;
    std::vector<BaseLayerModel*> mRelatedLayers;
    double mFps = 0;
    double mSourceDuration = 0;
};

} // namespace Fennick
} // namespace NQVideoEngine
