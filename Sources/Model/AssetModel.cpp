#include "Model/AssetModel.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QFileInfo>

#include "Fennick.h"
#include "Helper/BatchAssetHandler.h"
#include "Helper/CacheUtils.h"
#include "Model/AssetsBin.h"
#include "Model/DocumentFolders.h"
#include "Model/DocumentModel.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

AssetModel::AssetModel(AssetsBin* bin, AEGP_ItemH item, int id, const QString& file, const QString& itemName,
    Core::AVSourceType type, double fps)
    : BaseModel(bin, nullptr)
    , mAEID(id)
    , mKey(AssetsBin::GetUniqueAssetKey())
    , mDisplayName(itemName)
    , mFilePath(file)
    , mItem(item)
    , mType(type)
    , mFps(fps)
{
    switch (type) {
    case Core::AVSourceTypeFile:
    case Core::AVSourceTypeText:
        mName = AssetsBin::GetUniqueAssetName();
        if (DocumentModel::IsSupportedLayeredImageSource(file) || DocumentModel::IsUnsupportedImageFormat(file)) {
            renderIntoCache();
        }
        break;
    case Core::AVSourceTypeComposition:
        mName = file;
        renderIntoCache();
        break;
    default:
        mName = file;
        break;
    }
}

void AssetModel::renderIntoCache()
{
    const QString folder = DocumentFolders::cacheFolder();
    mFilePath = QDir(folder).filePath(QString("%1.png").arg(mName));
    if (folder.isEmpty()) {
        JXLogError("asset %s: no cache folder for its image", mKey.toUtf8().constData());
        return;
    }
    SPBasicSuite* pica = mAssetsBin ? mAssetsBin->suite() : Fennick::Pica();
    const int pluginId = mAssetsBin ? mAssetsBin->pluginId() : Fennick::PluginId();
    BatchAssetHandler::RenderItemAsImage(pica, pluginId, mItem, mFilePath);
    mFilePath.replace('\\', '/');
}

AssetModel* AssetModel::AVfileAsset(
    AssetsBin* bin, DOM*, AEGP_ItemH item, int itemId, const QString& file, const QString& itemName, double fps)
{
    return new AssetModel(bin, item, itemId, file, itemName, Core::AVSourceTypeFile, fps);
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
    return new AssetModel(bin, item, itemId, colourName, itemName, Core::AVSourceTypeSolid, 0);
}

AssetModel* AssetModel::PrecompAsset(
    AssetsBin* bin, DOM*, AEGP_ItemH item, int itemId, const QString& idText, const QString& itemName)
{
    return new AssetModel(bin, item, itemId, idText, itemName, Core::AVSourceTypeComposition, 0);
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

bool AssetModel::isAnimAsset() const
{
    if (mType == kTypeComposition) {
        return true;
    }
    if (mType != kTypeFile) {
        return false;
    }
    return isImageSequence() || DocumentModel::IsSupportedVideoFormat(mFilePath)
        || QFileInfo(mFilePath).suffix().toLower() == "gif";
}

bool AssetModel::isFileExist() const
{
    return isAVFileOrText() && QFileInfo::exists(mFilePath);
}

bool AssetModel::isAudioAsset() const
{
    const QString suffix = QFileInfo(mFilePath).suffix().toLower();
    return mType == kTypeFile && (suffix == "aac" || suffix == "mp3");
}

bool AssetModel::canBeChangedToEdited() const
{
    return (mType == kTypeFile || mType == kTypeSolid || mType == kTypeText) && !isAudioAsset();
}

AssetValidateResult AssetModel::validateAssetFile() const
{
    if (!isAVFileOrText() || mFilePath.isEmpty()
        || DocumentModel::IsSupportedImageFormat(mFilePath) || DocumentModel::IsSupportedVideoFormat(mFilePath)) {
        return kAssetFileUsable;
    }
    if (DocumentModel::IsUnsupportedVideoFormat(mFilePath)) {
        return kAssetFileUnsupportedVideo;
    }
    if (DocumentModel::IsUnsupportedImageFormat(mFilePath)) {
        return kAssetFileUnsupportedImage;
    }
    return kAssetFileUnknownFormat;
}

void AssetModel::toJson(DOM*, JsonWriter& writer, bool, bool)
{
    writer.StartObject();
    writer.Key("key");
    writer.String(mKey.toUtf8().constData());
    writer.Key("ui_key");
    writer.String(getUIKey().toUtf8().constData());
    writer.Key("ui_extra");
    writer.String(getExtraData().toUtf8().constData());
    writer.Key("name");
    writer.String(getName().toUtf8().constData());
    if (mFps != 0) {
        writer.Key("fps");
        const double rounded = std::round(mFps); // half away from zero
        if (std::fabs(mFps - rounded) <= 1e-6) {
            writer.Int64(static_cast<int64_t>(rounded));
        } else {
            writer.SetMaxDecimalPlaces(324);
            writer.Double(mFps);
            writer.SetMaxDecimalPlaces(3);
        }
    }
    writer.Key("type");
    writer.Int(mType);
    writer.Key("num");
    writer.Int(mSequenceFiles.size());
    writer.Key("size");
    writer.StartArray();
    writer.Int(mWidth);
    writer.Int(mHeight);
    writer.EndArray();
    writer.EndObject();
}

bool AssetModel::collectAssetFile() const
{
    if (!isAVFileOrText() || mFilePath.isEmpty()) {
        return true;
    }
    FileBin* files = DocumentModel::FileBin();
    if (isImageSequence()) {
        files->copyAssetFiles(mSequenceFiles, mName);
        return true;
    }
    if (!files->copyAssetFile(mFilePath, getName())) {
        JXLogError("asset %s: file %s was not copied", mKey.toUtf8().constData(), mFilePath.toUtf8().constData());
        return false;
    }
    return true;
}

void AssetModel::setGroup(unsigned group)
{
    mGroup = group;
    setToEditable(group != 0, true);
}

void AssetModel::setToEditable(bool editable, bool)
{
    const int type = !editable ? 0 : (mType == kTypeText ? 2 : 1);
    if (type == mEditorType) {
        return;
    }
    mEditorType = type;
    if (type == 0) {
        mGroup = 0;
        mInnerGroupIndex = 0;
    }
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
