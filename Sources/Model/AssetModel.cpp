/*
 * Builds assets from host items and text layers, gives those the engine cannot read directly a
 * PNG, and writes, checks and copies the result for an export. The constructors settle name, type
 * and file path, and the later steps work from these: toJson writes the same getName that
 * collectAssetFile copies a single file under. A text asset's failed picture is only noted in
 * mPictureError during construction, and exportRefusal reports it later. Edit data follows the
 * editor type: setToEditable replaces both together and first tells the views through AssetEvents.
 * The related layers supply the host layer that edit data starts from and the in point written
 * beside it.
 */
#include "Model/AssetModel.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include "Fennick.h"
#include "Helper/BatchAssetHandler.h"
#include "Helper/CacheUtils.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/AssetEvents.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/DocumentFolders.h"
#include "Model/DocumentModel.h"
#include "Model/TemplateLimits.h"
#include "Model/TextAnimator/TextDataModel.h"
#include "Model/TextDataPainter.h"
#include "Model/TextLayerData.h"
#include "core/corelog.h"
#include "template/jx2/JX2_ConfigUtils.h"

namespace NQVideoEngine {
namespace Fennick {

// Takes its values as given: nothing is drawn, rendered or read from the host, and the host item
// and layer stay null. Fps stays 0, so toJson leaves the "fps" key out.
AssetModel::AssetModel(AssetsBin* bin, int type, int aeID, const QString& key, const QString& name,
    const QString& displayName, const QString& filePath)
    : BaseModel(bin, nullptr)
    , mAEID(aeID)
    , mKey(key)
    , mName(name)
    , mDisplayName(displayName)
    , mFilePath(filePath)
    , mType(type)
{
}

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
    // The name must be set before renderIntoCache, which builds the PNG's file name from it. A
    // composition passed as "42" is named "42" and its path becomes "42.png" in the cache folder.
    // A file that needs no rendering keeps its source path.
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

AssetModel::AssetModel(
    AssetsBin* bin, AEGP_LayerH layer, int layerId, const QString& displayName, const QString& cacheFolder, double fps)
    : BaseModel(bin, nullptr)
    , mAEID(layerId)
    , mKey(AssetsBin::GetUniqueAssetKey())
    , mName(AssetsBin::GetUniqueAssetName())
    , mDisplayName(displayName)
    , mLayer(layer)
    , mType(kTypeText)
    , mFps(fps)
{
    // The text is loaded before the manager is made, because the manager is handed a raw pointer
    // to that data. The asset owns both. They exist even when one of the early returns below
    // leaves the asset without a picture.
    SPBasicSuite* pica = hostSuite();
    const int pluginId = hostPluginId();
    mTextLayerData = std::make_unique<TextLayerData>(nullptr, true);
    mTextLayerData->load(pica, pluginId, layer, false);
    mTextManager = std::make_unique<TextDataModelManager>(pica, pluginId, layer, mTextLayerData.get());
    // This leaves mPictureError empty, so a missing cache folder is logged but does not make
    // exportRefusal turn the asset down.
    if (cacheFolder.isEmpty()) {
        JXLogWarn("text asset %s: no cache folder for the image of its text", mKey.toUtf8().constData());
        return;
    }
    // A picture the engine would cap or refuse is not painted: the export is refused with the reason.
    const QRect& bounds = mTextLayerData->bounds;
    const int largest = Core::JX2_ConfigUtils::kMaxSide;
    // Width is tested first in the message too: with both sides over the limit the text says
    // "wider" and not "taller". The texture check runs only when both sides are within the limit,
    // so the more specific reason is kept.
    if (bounds.width() > largest || bounds.height() > largest) {
        mPictureError = QString("its picture of %1 x %2 pixels is %3 than the engine's largest side of %4 pixels")
                            .arg(bounds.width())
                            .arg(bounds.height())
                            .arg(bounds.width() > largest ? "wider" : "taller")
                            .arg(largest);
    } else {
        mPictureError = RefusedTexture(bounds.width(), bounds.height(), "the picture of text", mKey);
    }
    if (!mPictureError.isEmpty()) {
        JXLogError("text asset %s: %s", mKey.toUtf8().constData(), mPictureError.toUtf8().constData());
        return;
    }
    // The painter returns a heap image that this pointer takes over. A null image means empty
    // bounds: the file path then stays empty, getName gives the bare stem, and collectAssetFile
    // succeeds because there is nothing to copy.
    std::unique_ptr<QImage> image(TextDataPainter::paintTextData(bounds, mTextLayerData.get()));
    if (image->isNull()) {
        JXLogWarn("text asset %s: its layer has no bounds; no image of its text", mKey.toUtf8().constData());
        return;
    }
    mFilePath = QDir(cacheFolder).filePath(QString("%1.png").arg(mName));
    mFilePath.replace('\\', '/');
    QString why;
    if (!FileBin::SaveImage(*image, mFilePath, &why)) {
        mPictureError = "its picture was not written: " + why;
        JXLogError("text asset %s: %s", mKey.toUtf8().constData(), mPictureError.toUtf8().constData());
    }
}

// Life ends before the signal goes out, so during assetDestroying an AssetHandle already returns
// null from get() while refersTo() still matches the address. The members are destroyed after this
// body in reverse order of declaration: edit data, then text manager, then the text data they were
// given.
AssetModel::~AssetModel()
{
    mLife.reset();
    emit AssetEvents::Instance()->assetDestroying(this);
}

bool AssetModel::textAnimatorDataToJson(DOM* dom, JsonWriter& writer, bool preview, bool collectFiles)
{
    if (mLayer && mTextLayerData && !mTextManager) {
        mTextManager = std::make_unique<TextDataModelManager>(hostSuite(), hostPluginId(), mLayer, mTextLayerData.get());
    }
    if (!mTextManager) {
        return false;
    }
    mTextManager->exportTextData(dom, writer, preview, collectFiles);
    return true;
}

void AssetModel::captureTextAnimation(bool capture)
{
    // Only a capture may create the manager; forgetting has nothing to drop when none exists.
    if (capture && mLayer && mTextLayerData && !mTextManager) {
        mTextManager = std::make_unique<TextDataModelManager>(hostSuite(), hostPluginId(), mLayer, mTextLayerData.get());
    }
    if (!mTextManager) {
        return;
    }
    if (capture) {
        mTextManager->capture();
    } else {
        mTextManager->forgetCapture();
    }
}

bool AssetModel::textStyleDataToJson(DOM*, JsonWriter& writer, bool) const
{
    if (!mLayer || !mTextLayerData) {
        return false;
    }
    const TextLayerData& text = *mTextLayerData;
    // HexRgb drops the alpha, so opaque and half transparent red both become "#ff0000". The byte
    // array is a named local so that its buffer lasts through the String call.
    auto colour = [&writer](const QColor& c) {
        const QByteArray name = c.name(QColor::HexRgb).toUtf8();
        writer.String(name.constData(), static_cast<rapidjson::SizeType>(name.size()));
    };
    writer.StartObject();
    writer.Key("apply_fill");
    writer.Bool(text.applyFill);
    writer.Key("fill");
    colour(text.fillColor);
    writer.Key("stroke");
    colour(text.strokeColor);
    writer.Key("width");
    writer.Double(static_cast<double>(text.strokeWidth));
    writer.Key("strokeOverFill");
    writer.Bool(text.strokeOverFill);
    writer.Key("strokeStyleAll");
    writer.Bool(text.renderOrderFlag);
    writer.EndObject();
    return true;
}

// An asset without a bin falls back to the plug-in's global suite. hostPluginId makes the same
// choice, so suite and id come from the same source.
SPBasicSuite* AssetModel::hostSuite() const
{
    return mAssetsBin ? mAssetsBin->suite() : Fennick::Pica();
}

int AssetModel::hostPluginId() const
{
    return mAssetsBin ? mAssetsBin->pluginId() : Fennick::PluginId();
}

// Needs mName and mItem to be set already. The source path held until now is replaced, so later
// format checks and the copy into the template see the PNG and not the original.
void AssetModel::renderIntoCache()
{
    const QString folder = DocumentFolders::cacheFolder();
    mFilePath = QDir(folder).filePath(QString("%1.png").arg(mName));
    if (folder.isEmpty()) {
        JXLogError("asset %s: no cache folder for its image", mKey.toUtf8().constData());
        return;
    }
    BatchAssetHandler::RenderItemAsImage(hostSuite(), hostPluginId(), mItem, mFilePath);
    mFilePath.replace('\\', '/');
}

AssetModel* AssetModel::AVfileAsset(
    AssetsBin* bin, DOM*, AEGP_ItemH item, int itemId, const QString& file, const QString& itemName, double fps)
{
    return new AssetModel(bin, item, itemId, file, itemName, Core::AVSourceTypeFile, fps);
}

// The first file stands for the sequence as its path. The list is stored after construction, so
// the constructor treats that file as a single one and may render it into the cache; the list
// itself keeps the source paths.
AssetModel* AssetModel::ImageSequenceAsset(AssetsBin* bin, DOM* dom, AEGP_ItemH item, int itemId,
    const QVector<QString>& files, const QString& itemName, double fps)
{
    AssetModel* asset = AVfileAsset(bin, dom, item, itemId, files.value(0), itemName, fps);
    asset->mSequenceFiles = files;
    return asset;
}

// The colour name becomes both the asset's name and its file path, and assetIcon turns the name
// back into a colour. Fps 0 keeps the "fps" key out of the JSON.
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
    AssetsBin* bin, DOM*, AEGP_LayerH layer, int layerId, const QString& displayName, const QString& cacheFolder)
{
    return new AssetModel(bin, layer, layerId, displayName, cacheFolder, 0);
}

// The suffix is what follows the last dot, in its own case: stem "a1" with "shot.final.JPG" gives
// "a1.JPG". A composition returns the bare stem although it has a PNG path.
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

QIcon AssetModel::assetIcon() const
{
    auto filled = [](const QColor& colour) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(colour);
        return QIcon(QPixmap::fromImage(image));
    };
    // A type without a picture of its own, or a file that is neither a supported image nor a
    // supported video, leaves the switch and gets the white square.
    switch (mType) {
    case kTypeFile:
        if (mTextLayerData)
            return QIcon(":icons/text.png");
        if (DocumentModel::IsSupportedImageFormat(mFilePath))
            return QIcon(isImageSequence() ? ":icons/image_seq.png" : ":icons/img.png");
        if (DocumentModel::IsSupportedVideoFormat(mFilePath))
            return QIcon(":icons/video.png");
        break;
    case kTypeComposition:
        return QIcon(":icons/comp.png");
    case kTypeSolid:
        return filled(QColor(getName()));
    case kTypeText:
        return QIcon(":icons/text.png");
    default:
        break;
    }
    return filled(Qt::white);
}

bool AssetModel::canBeChangedToEdited() const
{
    return (mType == kTypeFile || mType == kTypeSolid || mType == kTypeText) && !isAudioAsset();
}

// The supported formats are tested first, so a path matching one is usable whatever the later
// lists say. For a rendered asset it is the cache PNG that is judged, not its source.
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

void AssetModel::toJson(DOM* dom, JsonWriter& writer, bool preview, bool collectFiles)
{
    writer.StartObject();
    writer.Key("key");
    writer.String(mKey.toUtf8().constData());
    writer.Key("ui_key");
    writer.String(getUIKey().toUtf8().constData());
    writer.Key("ui_extra");
    writer.String(getExtraData().toUtf8().constData());
    writer.Key("name");
    // The name is left blank only when every condition holds: a real export, a JX2 document, the
    // option bit of value 16 set, and an editable asset. Without a dom the name is written.
    const bool fileLeftOut
        = !preview && dom && dom->type() == kDOMTypeJX2 && (dom->exportOptions() & 16) && isAssetEditable();
    writer.String(fileLeftOut ? "" : getName().toUtf8().constData());
    if (mFps != 0) {
        writer.Key("fps");
        // A rate of 25.0000001 is written as the integer 25. 23.976023976 differs from 24 by far
        // more than 1e-6 and is written as a double.
        const double rounded = std::round(mFps); // half away from zero
        if (std::fabs(mFps - rounded) <= 1e-6) {
            writer.Int64(static_cast<int64_t>(rounded));
        } else {
            // 324 is rapidjson's own default and cuts nothing off. The limit of 3 is put back at
            // once because the same writer goes on to write other doubles; under it 23.976023976
            // would come out as 23.976.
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
    if (mTextManager && dom && dom->type() == kDOMTypeJX1) {
        mTextManager->exportTextData(dom, writer, preview, false);
    }
    if (mEditorData) {
        writer.Key("ui");
        mEditorData->toJson(dom, writer, preview, collectFiles);
        // Without related layers getMinInPoint returns the largest double, which serves here as
        // the mark for "no in point", so the key is omitted.
        const double inPoint = getMinInPoint();
        if (inPoint < std::numeric_limits<double>::max()) {
            writer.Key("in_point");
            writer.Double(inPoint);
        }
    }
    writer.EndObject();
}

bool AssetModel::hasTextAnimation() const
{
    return mType == kTypeText && mTextManager && mTextManager->hasAnimation();
}

bool AssetModel::collectAssetFile(QString* reason) const
{
    if (!isAVFileOrText() || mFilePath.isEmpty()) {
        return true;
    }
    // Returns false so that each failure can be logged, reported and returned in one expression.
    // The caller's reason is written on failure only and is left untouched on success.
    const auto fail = [&](const QString& why) {
        JXLogError("asset %s: %s", mKey.toUtf8().constData(), why.toUtf8().constData());
        if (reason) {
            *reason = why;
        }
        return false;
    };
    FileBin* files = assetsBin() ? assetsBin()->fileBin() : DocumentModel::FileBin();
    if (files == nullptr) {
        return fail(QString("its bin has no file bin to copy %1 into").arg(mFilePath));
    }
    // The sequence is copied under the bare stem, since getName would add the suffix of one file.
    // The right side of || runs only when the copy failed.
    if (isImageSequence()) {
        return files->copyAssetFiles(mSequenceFiles, mName) || fail(files->writeError());
    }
    const QFileInfo source(mFilePath);
    // Tested before existence because a folder also exists and would pass the next check.
    if (source.isDir()) {
        return fail(QString("the source %1 is a folder, not a file").arg(mFilePath));
    }
    if (!source.exists()) {
        return fail(QString("the source file %1 does not exist").arg(mFilePath));
    }
    if (!files->copyAssetFile(mFilePath, getName())) {
        return fail(files->writeError().isEmpty() ? QString("the source file %1 was not copied").arg(mFilePath)
                                                  : files->writeError());
    }
    return true;
}

// A picture error is reported before the type is looked at, since text assets would otherwise
// leave at the type check with an empty answer. For a sequence the first path that is not a file
// decides the message; empty paths are skipped.
QString AssetModel::exportRefusal() const
{
    if (!mPictureError.isEmpty()) {
        return QString("the text \"%1\" cannot be exported: %2").arg(mDisplayName, mPictureError);
    }
    if (mType != kTypeFile) {
        return QString();
    }
    for (const QString& path : isImageSequence() ? mSequenceFiles : QVector<QString>{mFilePath}) {
        const QString kind = path.isEmpty() ? QString() : FileBin::NonFileKind(path);
        if (!kind.isEmpty()) {
            return QString("the footage \"%1\" cannot be exported: the source %2 is %3, not a file")
                .arg(mDisplayName, path, kind);
        }
    }
    return QString();
}

// Moving from group 2 to group 3 changes the number only: the editor type stays the same, so
// setToEditable returns early and the edit data survives.
void AssetModel::setGroup(unsigned group)
{
    mGroup = group;
    setToEditable(group != 0, true);
}

void AssetModel::setToEditable(bool editable, bool loadFromHost)
{
    // The choice between text and image rests on whether captured text data exists, not on mType.
    const int type = !editable ? kAssetEditorNone : (mTextLayerData ? kAssetEditorText : kAssetEditorImage);
    if (type == mEditorType) {
        return;
    }
    AssetEditorTextDataModel* text = nullptr;
    // The order matters from here on. Views are told while the edit data still exists, the text
    // manager drops its pointer to it, and only then is it deleted. The manager gets the new text
    // data, or null for an image or no editor, once the replacement is in place.
    if (mEditorData) {
        emit AssetEvents::Instance()->editDataReleasing(this);
    }
    if (mTextManager) {
        mTextManager->setEditData(nullptr);
    }
    mEditorData.reset();
    mEditorType = type;
    if (type == kAssetEditorText) {
        text = new AssetEditorTextDataModel(this, mTextLayerData.get());
        mEditorData.reset(text);
    } else if (type == kAssetEditorImage) {
        mEditorData.reset(new AssetEditorImageDataModel(this, AssetEditorImageDataModel::kImageAndVideo));
    } else {
        mGroup = 0;
        mInnerGroupIndex = 0;
    }
    if (mTextManager) {
        mTextManager->setEditData(text);
    }
    if (type == kAssetEditorNone || !loadFromHost) {
        return;
    }
    SPBasicSuite* pica = hostSuite();
    const int pluginId = hostPluginId();
    AEGP_LayerH layer = nullptr;
    // Takes the first related layer that the host can still resolve, in the order the layers were
    // added.
    for (BaseLayerModel* model : mRelatedLayers) {
        if (DOM::GetHostLayer(pica, model, &layer) && layer) {
            break;
        }
    }
    if (!layer) {
        return;
    }
    if (text) {
        text->loadTextStyle(pica, pluginId, layer);
    }
    // The transform comes first, because the edit rectangle is then reset with it.
    mEditorData->loadTransform(pica, pluginId, layer, true);
    mEditorData->resetEditRectWithTransformGenerally();
}

void AssetModel::updateEditorDataFromJson(SPBasicSuite*, int, const rapidjson::Value& value)
{
    if (!canBeChangedToEdited()) {
        return;
    }
    // Edit data and editor type are set together, so missing edit data means the type is none and
    // setToEditable does create some. The check above guarantees an editable kind, so the pointer
    // is not null below. The host is not read because the values come from the JSON.
    if (!mEditorData) {
        setToEditable(true, false);
    }
    mEditorData->fromJson(value);
}

// Duplicates are found by host layer id, so a second model of the same layer is ignored and the
// first stays. removeRelatedLayer compares pointers instead: passing the ignored model removes
// nothing. Layers are not owned, so a model must be removed before it is freed.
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

// In points of 2.5 and 1.0 give 1.0.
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
