/*
 * Paints an asset and its two decorations on the editor canvas and ties each layer's transform to
 * the edit data. Transform setters update both the CanvasLayer base and the model, while the
 * getters answer from the model. An AssetImageLayer loads its picture once, in its constructor; an
 * AssetTextLayer renders its text through mRenderer and does so again during painting when
 * isTextImageStale() finds a difference. A DecorationLayer reaches its model through its
 * AssetLayer, so that layer must come first and stay alive as long as the decoration is used. The
 * picture layers own their QImage and delete it.
 */
#include "View/AssetEditor/AssetCanvasLayers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegExp>

extern "C" {
#include <libavutil/frame.h>
}

#include "Model/AssetModel.h"
#include "Model/DecorationImageModel.h"
#include "Model/DocumentModel.h"
#include "Model/HeldNumbers.h"
#include "Model/TextLayerData.h"
#include "media/FFVideoReader.h"

namespace NQVideoEngine {
namespace Fennick {

using CanvasEditor::CanvasBaseEditor;
using CanvasEditor::CanvasEditorMode;
using CanvasEditor::CanvasEditorWidget;
using CanvasEditor::CanvasLayer;

namespace {

// The layer transform is combined with the painter's present one instead of replacing it, so
// whatever the canvas has set stays in force. Nothing is saved here: a caller that goes on in the
// old coordinates must wrap the call in save() and restore(), as AssetTextLayer::paintLayer()
// does.
void BeginLayerPaint(QPainter* painter, const QMatrix& layerTransform)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setWorldTransform(QTransform(layerTransform), true);
}

} // namespace

BaseAssetLayer::BaseAssetLayer(CanvasEditorWidget* canvas, AssetLayerType type, int width, int height)
    : CanvasLayer(canvas, width, height)
    , mType(type)
{
}

// Editing is only announced here; the work is left to whoever is connected to layerBeginEdit and
// layerEndEdit.
void BaseAssetLayer::beginEdit(CanvasBaseEditor* editor) { emit layerBeginEdit(this, editor); }

void BaseAssetLayer::endEdit(CanvasBaseEditor* editor) { emit layerEndEdit(this, editor); }

// A null asset gives a layer of size 0 by 0.
AssetLayer::AssetLayer(CanvasEditorWidget* canvas, AssetModel* asset, AssetLayerEditData* editData)
    : BaseAssetLayer(canvas, kAssetLayerAsset, asset ? asset->width() : 0, asset ? asset->height() : 0)
    , mAsset(asset)
    , mEditData(editData)
{
    if (mEditData == nullptr)
        return;
    // A copy, because each setter below writes into the same edit data the values come from. The
    // calls hand the stored transform to the CanvasLayer base and leave the edit data with the
    // values it had.
    const AssetEditorTransform t = mEditData->editTransform();
    setAnchorData(t.anchor);
    setPositionData(t.position);
    setScaleData(t.scale);
    setRotationData(t.rotation);
}

// Null for a text source, just as editorTextModel() is null for an image, so callers test the
// result to learn which kind they have.
AssetLayerEditData* AssetLayer::editorImageModel() const
{
    return mEditData && mEditData->sourceType() == AssetLayerEditData::kSourceImage ? mEditData : nullptr;
}

AssetLayerEditData* AssetLayer::editorTextModel() const
{
    if (mEditData == nullptr)
        return nullptr;
    const int type = mEditData->sourceType();
    return type == AssetLayerEditData::kSourceText || type == AssetLayerEditData::kSourceBoxCapableText ? mEditData
                                                                                                         : nullptr;
}

QPointF AssetLayer::anchorData() const { return mEditData ? mEditData->editTransform().anchor : QPointF(0, 0); }

// Base and edit data must both get the value: anchorData() reads the edit data alone, so a change
// made only in the base would not show there. The other three setters follow the same pattern.
void AssetLayer::setAnchorData(const QPointF& anchor)
{
    CanvasLayer::setAnchorData(anchor);
    if (mEditData)
        mEditData->editTransform().anchor = anchor;
}

QPointF AssetLayer::positionData() const { return mEditData ? mEditData->editTransform().position : QPointF(0, 0); }

void AssetLayer::setPositionData(const QPointF& position)
{
    CanvasLayer::setPositionData(position);
    if (mEditData)
        mEditData->editTransform().position = position;
}

QPointF AssetLayer::scaleData() const { return mEditData ? mEditData->editTransform().scale : QPointF(1, 1); }

void AssetLayer::setScaleData(const QPointF& scale)
{
    CanvasLayer::setScaleData(scale);
    if (mEditData)
        mEditData->editTransform().scale = scale;
}

double AssetLayer::rotationData() const { return mEditData ? mEditData->editTransform().rotation : 0.0; }

void AssetLayer::setRotationData(double rotation)
{
    CanvasLayer::setRotationData(rotation);
    if (mEditData)
        mEditData->editTransform().rotation = rotation;
}

double AssetLayer::paintOpacity() const
{
    if (mEditData == nullptr || !mEditData->editTransform().alphaEnabled)
        return 1.0;
    // Passed to QPainter::setOpacity() unscaled, so the alpha is expected between 0.0 and 1.0;
    // 0.25 paints at a quarter strength.
    return mEditData->editTransform().alpha;
}

// Needs an asset layer with edit data and a decoration on the chosen side, since the size is read
// from it before the body runs.
DecorationLayer::DecorationLayer(CanvasEditorWidget* canvas, AssetLayer* assetLayer, bool foreground)
    : BaseAssetLayer(canvas, foreground ? kAssetLayerForeground : kAssetLayerBackground,
        assetLayer->editorModel()->decoration(foreground)->size().width(),
        assetLayer->editorModel()->decoration(foreground)->size().height())
    , mAssetLayer(assetLayer)
{
    // model() can be used from here on, because the base has stored the layer type and the
    // initialiser list has set mAssetLayer.
    const DecorationImageModel* decoration = model();
    setAnchorData(decoration->anchor());
    setPositionData(decoration->position());
    setScaleData(decoration->scale());
    setRotationData(decoration->rotation());
    // Made once and owned by the layer. Nothing here generates it again, so a changed decoration
    // picture needs a new layer.
    mImage = decoration->generateImage();
}

DecorationLayer::~DecorationLayer() { delete mImage; }

// Looked up on each call and not kept, so the layer follows the edit data if that hands out
// another model for this side.
DecorationImageModel* DecorationLayer::model() const
{
    return mAssetLayer->editorModel()->decoration(layerType() == kAssetLayerForeground);
}

bool DecorationLayer::isLocked() const
{
    return mAssetLayer->editorModel()->isDecorationLocked(layerType() == kAssetLayerForeground);
}

QPointF DecorationLayer::anchorData() const { return model()->anchor(); }

void DecorationLayer::setAnchorData(const QPointF& anchor)
{
    CanvasLayer::setAnchorData(anchor);
    DecorationImageModel* d = model();
    // The model takes all four transform values in one call, so a setter for one reads the other
    // three back and passes them along.
    d->setTransform(anchor, d->position(), d->scale(), d->rotation());
}

QPointF DecorationLayer::positionData() const { return model()->position(); }

void DecorationLayer::setPositionData(const QPointF& position)
{
    CanvasLayer::setPositionData(position);
    DecorationImageModel* d = model();
    d->setTransform(d->anchor(), position, d->scale(), d->rotation());
}

QPointF DecorationLayer::scaleData() const { return model()->scale(); }

void DecorationLayer::setScaleData(const QPointF& scale)
{
    CanvasLayer::setScaleData(scale);
    DecorationImageModel* d = model();
    d->setTransform(d->anchor(), d->position(), scale, d->rotation());
}

double DecorationLayer::rotationData() const { return model()->rotation(); }

void DecorationLayer::setRotationData(double rotation)
{
    CanvasLayer::setRotationData(rotation);
    DecorationImageModel* d = model();
    d->setTransform(d->anchor(), d->position(), d->scale(), rotation);
}

// A decoration stays out of the Rect mode; AssetCanvasRectEditor finds edit data only on an
// AssetLayer.
bool DecorationLayer::useWithEditor(CanvasEditorMode mode) { return mode != CanvasEditorMode::Rect; }

void DecorationLayer::paintLayer(QPainter* painter)
{
    if (mImage == nullptr)
        return;
    BeginLayerPaint(painter, layerTransform());
    painter->drawImage(QPointF(0, 0), *mImage);
}

AssetImageLayer::AssetImageLayer(CanvasEditorWidget* canvas, AssetModel* asset, AssetLayerEditData* editData)
    : AssetLayer(canvas, asset, editData)
{
    if (asset == nullptr || editorImageModel() == nullptr)
        return;
    // A solid has no file to read: its asset name holds the colour in a form QColor understands,
    // such as #ff8000. RGB32 carries no alpha, so any transparency comes from paintOpacity().
    if (asset->getType() == AssetModel::kTypeSolid) {
        mImage = new QImage(asset->width(), asset->height(), QImage::Format_RGB32);
        QColor colour;
        colour.setNamedColor(asset->getName());
        mImage->fill(colour);
        return;
    }
    const QString path = asset->getFilePath();
    const QImage read = ReadFileImage(path);
    if (!read.isNull())
        mImage = new QImage(read);
    // Last resort when ReadFileImage() gave nothing: Qt tries the path by itself. The result can
    // be a null QImage behind a valid pointer, which is why paintLayer() tests both.
    if (mImage == nullptr)
        mImage = new QImage(path);
}

AssetImageLayer::~AssetImageLayer() { delete mImage; }

QImage AssetImageLayer::ReadFileImage(const QString& path)
{
    if (DocumentModel::IsSupportedImageFormat(path)) {
        QImageReader reader(path);
        // QImageReader ignores the orientation stored in a picture unless told otherwise, and a
        // photo taken sideways would then lie on its side.
        reader.setAutoTransform(true);
        return reader.read();
    }
    return DocumentModel::IsSupportedVideoFormat(path) ? ReadFirstVideoFrame(path) : QImage();
}

QImage AssetImageLayer::ReadFirstVideoFrame(const QString& path)
{
    Core::FFVideoReader reader(path.toUtf8().toStdString(), Core::ColorFormatRGBA, 4);
    if (!reader.getMetadata()->hasVideo || !reader.readNextFrame())
        return QImage();
    const AVFrame* frame = reader.getColorConvertedFrame();
    // A row shorter than width * 4 bytes, or a negative line size, would make the copy below read
    // outside the frame, so such a frame counts as unreadable.
    if (frame == nullptr || frame->data[0] == nullptr || frame->width <= 0 || frame->height <= 0
        || frame->linesize[0] < frame->width * 4)
        return QImage();
    const int width = frame->width;
    const int height = frame->height;
    const size_t row = static_cast<size_t>(width) * 4;
    // The pixels are copied because the frame comes from the reader, a local that is gone on
    // return. They come from malloc to match the std::free given to the image.
    auto* pixels = static_cast<uchar*>(std::malloc(row * height));
    if (pixels == nullptr)
        return QImage();
    // The converted rows may be padded (odd widths): copy row by row.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels + row * y, frame->data[0] + static_cast<size_t>(frame->linesize[0]) * y, row);
    // The image takes over the buffer and frees it when its last shared copy goes. The rows are
    // now packed: a frame 3 pixels wide with a line size of 16 is stored here in rows of 12 bytes.
    return QImage(pixels, width, height, static_cast<int>(row), QImage::Format_RGBA8888, std::free, pixels);
}

bool AssetImageLayer::useWithEditor(CanvasEditorMode mode) { return AssetLayer::useWithEditor(mode); }

void AssetImageLayer::paintLayer(QPainter* painter)
{
    if (mImage == nullptr || mImage->isNull())
        return;
    BeginLayerPaint(painter, layerTransform());
    painter->setOpacity(paintOpacity());
    painter->drawImage(QPointF(0, 0), *mImage);
}

// Has the signature QImage expects of a clean-up function. The pixels go first, since the pointer
// to them is lost with the record.
void ReleaseTextImageData(void* imageRecord)
{
    if (imageRecord == nullptr)
        return;
    auto* record = static_cast<Core::TextBuilder::ImageDataS*>(imageRecord);
    std::free(record->data);
    delete record;
}

AssetTextLayer::AssetTextLayer(
    CanvasEditorWidget* canvas, AssetModel* asset, AssetLayerEditData* editData, TextImageRenderer renderer)
    : AssetLayer(canvas, asset, editData)
    , mRenderer(std::move(renderer))
    , mOutlinePen(CanvasEditor::CanvasEditorStyle::SnapEdgeColor(), 2, Qt::DashDotLine)
{
    if (!mRenderer) {
        mRenderer = [](const std::string& json, const std::string& fontFile, Core::Vec2T<float>* offset) {
            return Core::TextBuilder::DrawImage(json, fontFile, "", offset, false);
        };
    }
    // Comes last, as it calls mRenderer, which must be set by then.
    cacheTextImage();
}

AssetTextLayer::~AssetTextLayer() { delete mTextImage; }

// Applying it twice changes nothing more, so isTextImageStale() can compare a freshly normalised
// text with the stored one.
QString AssetTextLayer::NormaliseText(const QString& text)
{
    QString normalised = text;
    normalised.replace(QRegExp("[\r\n]", Qt::CaseSensitive), "\n");
    return normalised;
}

// Requires text data in the edit data; cacheTextImage() checks that before calling.
QByteArray AssetTextLayer::TextStyleJson(AssetLayerEditData* editData)
{
    TextLayerData* text = editData->textData();
    const bool capable = editData->sourceType() == AssetLayerEditData::kSourceBoxCapableText;
    // The box flag counts only for a box-capable source; on a plain text source it is ignored.
    const bool box = capable && text->boxText;
    QJsonObject o;
    o.insert("default", NormaliseText(text->text));
    o.insert("font", text->font);
    o.insert("font_style", text->fontStyle);
    o.insert("font_family", text->fontFamily);
    o.insert("size", HeldInteger("text size", text->fontSize, 0, kMaxTextPixels));
    o.insert("line_height", HeldInteger("text leading", text->leading, -kMaxTextPixels, kMaxTextPixels));
    o.insert("character_space", static_cast<double>(text->tracking));
    o.insert("apply_fill", text->applyFill);
    o.insert("fill", text->fillColor.name());
    o.insert("stroke", text->strokeColor.name());
    o.insert("width", static_cast<double>(text->strokeWidth));
    o.insert("strokeOverFill", text->strokeOverFill);
    o.insert("strokeStyleAll", text->renderOrderFlag);
    o.insert("align", text->alignment);
    o.insert("direction", text->direction);
    if (capable)
        o.insert("box_text", text->boxText);
    // The keys tell three cases apart: plain text has "adapt" but no "box_text"; box-capable text
    // without a box has "box_text" false and no "adapt"; text in a box has both.
    if (!capable || box)
        o.insert("adapt", text->adapt);
    if (box) {
        // The bound is rounded down to whole numbers while the start keeps its fraction: a box at
        // (10.5, 20.25) sized 100.5 by 40 gives a bound of [10, 20, 100, 40] and a start of [10.5,
        // 20.25].
        o.insert("bound",
            QJsonArray{std::floor(text->boxPosition.x), std::floor(text->boxPosition.y),
                std::floor(text->boxSize.width), std::floor(text->boxSize.height)});
        o.insert("img_start", QJsonArray{text->boxPosition.x, text->boxPosition.y});
    } else if (capable) {
        o.insert("img_start", QJsonArray{text->bounds.left(), text->bounds.top()});
    }
    o.insert("faux_bold", text->fauxBold);
    o.insert("faux_italic", text->fauxItalic);
    const QRect input = editData->fixedInputArea();
    o.insert("editSize", QJsonArray{input.width(), input.height()});
    const QRect area = editData->clickableArea();
    o.insert("area", QJsonArray{area.left(), area.top(), area.width(), area.height()});
    return QJsonDocument(o).toJson();
}

void AssetTextLayer::cacheTextImage()
{
    AssetLayerEditData* editData = editorTextModel();
    if (editData == nullptr || editData->textData() == nullptr)
        return;
    TextLayerData* text = editData->textData();
    mWidth = getAsset() ? getAsset()->width() : 0;
    mHeight = getAsset() ? getAsset()->height() : 0;
    setLayerSize(mWidth, mHeight);
    // These members record what the image is made from, for isTextImageStale(). They are set
    // before rendering, so a failed render is not in itself a reason to try again.
    mAdapt = text->adapt;
    // The normalised text is written back to the edit data, as is the font path with forward
    // slashes below.
    text->text = NormaliseText(text->text);
    mText = text->text;
    mFillColor = text->fillColor;
    mAlignment = text->alignment;
    text->fontLocation.replace('\\', '/');
    const std::string fontFile = text->fontLocation.toUtf8().toStdString();
    const std::string json = TextStyleJson(editData).toStdString();
    Core::TextBuilder::ImageDataS* record = mRenderer(json, fontFile, &mImageOffset);
    // The old image goes even when rendering failed, so outdated text is never left on the canvas.
    delete mTextImage;
    mTextImage = nullptr;
    if (record == nullptr)
        return;
    // ARGB32 needs four bytes a pixel, so a width of 100 needs a stride of at least 400. No QImage
    // will own a refused record, so it is released by hand.
    if (record->data == nullptr || record->width <= 0 || record->height <= 0 || record->stride < record->width * 4) {
        ReleaseTextImageData(record);
        return;
    }
    // Wraps the engine's pixels without copying them; the record now belongs to the image and is
    // released along with it.
    mTextImage = new QImage(
        record->data, record->width, record->height, record->stride, QImage::Format_ARGB32, ReleaseTextImageData, record);
}

// Call only with text data present, as paintLayer() makes sure. A change of font, text size or
// stroke does not count by itself and shows once cacheTextImage() runs again.
bool AssetTextLayer::isTextImageStale()
{
    TextLayerData* text = editorTextModel()->textData();
    const QString normalised = NormaliseText(text->text);
    return normalised != mText || text->adapt != mAdapt || text->bounds.width() != mWidth
        || text->bounds.height() != mHeight || text->fillColor != mFillColor || text->alignment != mAlignment;
}

void AssetTextLayer::paintLayer(QPainter* painter)
{
    AssetLayerEditData* editData = editorTextModel();
    if (editData == nullptr || editData->textData() == nullptr)
        return;
    const QRect input = editData->fixedInputArea();
    // QRect puts right at left + width - 1, so a width of 0 gives right = left - 1. Without an
    // input area neither outline nor text is painted.
    if (input.right() < input.left() || input.bottom() < input.top())
        return;
    painter->save();
    BeginLayerPaint(painter, layerTransform());
    const double scale = CanvasLayer::AverageScale(painter->worldTransform().toAffine());
    QPen pen = mOutlinePen;
    // Dividing by the scale keeps the outline two units wide on the output: at scale 2 the pen is
    // 1.0 layer units. Width 0 is Qt's cosmetic pen, one pixel at any scale.
    pen.setWidthF(scale > 0 ? 2.0 / scale : 0.0);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(0, 0, input.width(), input.height()));
    painter->restore();
    if (isTextImageStale())
        cacheTextImage();
    if (mTextImage == nullptr)
        return;
    painter->save();
    QTransform t;
    t.translate(mImageOffset.x, mImageOffset.y);
    // The offset is in layer coordinates, so it has to be applied before the layer transform: with
    // a layer scale of 2, an offset of (5, 3) moves the image by (10, 6).
    painter->setWorldTransform(t * QTransform(layerTransform()), true);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setOpacity(paintOpacity());
    painter->drawImage(QPointF(0, 0), *mTextImage);
    painter->restore();
}

} // namespace Fennick
} // namespace NQVideoEngine
