#include "Model/AssetModel.h"

#include <algorithm>

#include <QFileInfo>
#include <QStringList>

#include "Model/AssetsBin.h"

namespace NQVideoEngine {
namespace Fennick {

AssetModel* AssetModel::AVfileAsset(
    AssetsBin* bin, DOM*, AEGP_ItemH item, int itemId, const QString& file, const QString& itemName, double fps)
{
    const QString key = AssetsBin::GetUniqueAssetKey();
    auto* asset = new AssetModel(bin, kTypeFile, itemId, key, AssetsBin::GetUniqueAssetName(), itemName, file);
    asset->mItem = item;
    asset->mFps = fps;
    return asset;
}

AssetModel* AssetModel::ImageSequenceAsset(AssetsBin* bin, DOM* dom, AEGP_ItemH item, int itemId,
    const QVector<QString>& files, const QString& itemName, double fps)
{
    AssetModel* asset = AVfileAsset(bin, dom, item, itemId, files.value(0), itemName, fps);
    asset->mSequenceFiles = files;
    return asset;
}

AssetModel* AssetModel::SolidColorAsset(
    AssetsBin* bin, DOM*, AEGP_ItemH item, int itemId, const QString& colourName, const QString& itemName)
{
    const QString key = AssetsBin::GetUniqueAssetKey();
    auto* asset = new AssetModel(bin, kTypeSolid, itemId, key, colourName, itemName, colourName);
    asset->mItem = item;
    return asset;
}

AssetModel* AssetModel::PrecompAsset(
    AssetsBin* bin, DOM*, AEGP_ItemH item, int itemId, const QString& idText, const QString& itemName)
{
    const QString key = AssetsBin::GetUniqueAssetKey();
    auto* asset = new AssetModel(bin, kTypeComposition, itemId, key, idText, itemName, QString());
    asset->mItem = item;
    return asset;
}

AssetModel* AssetModel::TextAsset(
    AssetsBin* bin, DOM*, AEGP_LayerH layer, int layerId, const QString& displayName, const QString&)
{
    const QString key = AssetsBin::GetUniqueAssetKey();
    auto* asset = new AssetModel(bin, kTypeText, layerId, key, AssetsBin::GetUniqueAssetName(), displayName, QString());
    asset->mLayer = layer;
    return asset;
}

QString AssetModel::getName() const
{
    if ((mType == kTypeFile || mType == kTypeText) && !mFilePath.isEmpty()) {
        return QString("%1.%2").arg(mName, QFileInfo(mFilePath).suffix());
    }
    return mName;
}

bool AssetModel::IsSupportedVideoFormat(const QString& suffix)
{
    static const QStringList kSuffixes = {"avi", "mp4", "mov", "m4v", "m4a", "mkv", "mp3", "aac"};
    return kSuffixes.contains(suffix.toLower());
}

bool AssetModel::isAnimAsset() const
{
    if (mType == kTypeComposition) {
        return true;
    }
    if (mType != kTypeFile) {
        return false;
    }
    const QString suffix = QFileInfo(mFilePath).suffix();
    return isImageSequence() || IsSupportedVideoFormat(suffix) || suffix.toLower() == "gif";
}

void AssetModel::pushRelatedLayer(BaseLayerModel* layer)
{
    for (BaseLayerModel* known : mRelatedLayers) {
        if (known->aeID() == layer->aeID()) {
            return;
        }
    }
    mRelatedLayers.push_back(layer);
}

void AssetModel::removeRelatedLayer(BaseLayerModel* layer)
{
    mRelatedLayers.erase(std::remove(mRelatedLayers.begin(), mRelatedLayers.end(), layer), mRelatedLayers.end());
}

double AssetModel::getMinInPoint() const
{
    double least = std::numeric_limits<double>::max();
    for (BaseLayerModel* layer : mRelatedLayers) {
        least = std::min(least, layer->finalInPoint());
    }
    return least;
}

} // namespace Fennick
} // namespace NQVideoEngine
