/*
 * Displays the name, type and size of one asset over a preview of it. setContentAsset fills the
 * labels and asks CreatePreviewForAsset for an image; its callback emits thumbnailImageGenerated,
 * and updateThumbnailContent takes the image over and repaints. Files and solids go through all
 * this inside the call, while a composition is rendered in a later idle task. The returned asset
 * is therefore compared with mAsset before its image is accepted.
 */
#include "View/AssetEditor/AssetThumbnailWidget.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "Fennick.h"
#include "Helper/BatchAssetHandler.h"
#include "Helper/IdleQueue.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/DocumentModel.h"
#include "View/AssetEditor/AssetCanvasLayers.h"
#include "View/HostNameText.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("Language", text); }

QString TypeOf(const AssetModel* asset)
{
    // File assets are judged by their path alone: a path that no longer exists, or has neither an
    // image nor a video format, shows as a dash. The image test goes first, so only images are
    // asked whether they are a sequence.
    if (asset->isAVFileOrText()) {
        const QString path = asset->getFilePath();
        if (!QFileInfo::exists(path))
            return "-";
        if (DocumentModel::IsSupportedImageFormat(path))
            return asset->isImageSequence() ? Tr("Sequence frame") : Tr("Image");
        if (DocumentModel::IsSupportedVideoFormat(path))
            return Tr("Video");
        return "-";
    }
    if (asset->getType() == AssetModel::kTypeSolid)
        return Tr("Solid layer");
    if (asset->getType() == AssetModel::kTypeComposition)
        return Tr("Preomp");
    return "-";
}

// The caller owns the returned image. A missing file and one that cannot be read both give null.
QImage* FilePreview(const QString& path)
{
    if (!QFileInfo::exists(path))
        return nullptr;
    const QImage image = AssetImageLayer::ReadFileImage(path);
    return image.isNull() ? nullptr : new QImage(image);
}

} // namespace

AssetThumbnailWidget::AssetThumbnailWidget(QWidget* parent)
    : QWidget(parent)
    , mInfo(new QWidget(this))
    , mName(new QLabel("-", mInfo))
    , mType(new QLabel("-", mInfo))
    , mDimension(new QLabel("-", mInfo))
{
    // The fixed width together with word wrap makes a long name grow downwards instead of across
    // the preview.
    mInfo->setFixedWidth(200);
    mName->setWordWrap(true);
    auto* form = new QFormLayout(mInfo);
    form->addRow(Tr("Name"), mName);
    form->addRow(Tr("Type"), mType);
    form->addRow(Tr("Dimension"), mDimension);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mInfo, 0, Qt::AlignLeft | Qt::AlignTop);
    connect(this, &AssetThumbnailWidget::thumbnailImageGenerated, this, &AssetThumbnailWidget::updateThumbnailContent);
}

// A QImage is no QObject and has no parent to delete it, unlike the labels.
AssetThumbnailWidget::~AssetThumbnailWidget() { delete mImage; }

QString AssetThumbnailWidget::nameText() const { return mName->text(); }
QString AssetThumbnailWidget::typeText() const { return mType->text(); }
QString AssetThumbnailWidget::dimensionText() const { return mDimension->text(); }

void AssetThumbnailWidget::setContentAsset(AssetModel* asset)
{
    // Compares pointers only, so an asset whose name or size changed is not read again until
    // another asset or null has been set.
    if (asset == mAsset)
        return;
    if (asset == nullptr) {
        mName->setText("-");
        mType->setText("-");
        mDimension->setText("-");
        // The old image is kept, but paintEvent draws nothing while mAsset is null.
        mAsset = nullptr;
        update();
        return;
    }
    mName->setText(ShownHostName(asset->getDisplayName()));
    mDimension->setText(QString("%1 x %2").arg(asset->width()).arg(asset->height()));
    mType->setText(TypeOf(asset));
    // Must be set before the request: a file or solid calls back at once, and the comparison below
    // would otherwise reject and delete its image.
    mAsset = asset;
    // A preview that comes back after the selection moved on, or after the widget is gone, is dropped.
    QPointer<AssetThumbnailWidget> self(this);
    CreatePreviewForAsset(asset, [self](AssetModel* made, QImage* image) {
        if (self && made == self->mAsset)
            emit self->thumbnailImageGenerated(image);
        else
            delete image;
    });
}

void AssetThumbnailWidget::updateThumbnailContent(QImage* image)
{
    // Without this test, handing in the current image again would free it and leave mImage
    // dangling. A null image just drops the old one.
    if (image != mImage)
        delete mImage;
    mImage = image;
    update();
}

void AssetThumbnailWidget::CreatePreviewForAsset(AssetModel* asset, const PreviewCallback& callback)
{
    if (!callback)
        return;
    if (asset == nullptr) {
        callback(nullptr, nullptr);
        return;
    }
    if (asset->isAVFileOrText()) {
        callback(asset, FilePreview(asset->getFilePath()));
        return;
    }
    if (asset->getType() == AssetModel::kTypeSolid) {
        QImage* image = nullptr;
        if (asset->width() > 0 && asset->height() > 0) {
            image = new QImage(asset->width(), asset->height(), QImage::Format_RGBA8888);
            // The solid's name is read as its colour, so one named #ff8000 gives a plain orange
            // image.
            image->fill(QColor(asset->getName()));
        }
        callback(asset, image);
        return;
    }
    if (asset->getType() != AssetModel::kTypeComposition) {
        callback(asset, nullptr);
        return;
    }
    AssetsBin* bin = asset->assetsBin();
    // The word class is needed because a function of the same name in this namespace hides the
    // type. The asset's own bin supplies the queue, suite and plug-in id when there is one, else
    // the plug-in's globals do.
    class IdleQueue* queue = bin ? bin->idleQueue() : Fennick::IdleQueue();
    if (queue == nullptr) {
        JXLogError("no idle queue: no preview of composition %s", asset->getDisplayName().toUtf8().constData());
        callback(asset, nullptr);
        return;
    }
    SPBasicSuite* pica = bin ? bin->suite() : Fennick::Pica();
    const int pluginId = bin ? bin->pluginId() : Fennick::PluginId();
    AEGP_ItemH item = asset->getItem();
    // The render holds no pointer into the asset: the callback decides whether the asset still matters.
    queue->async([pica, pluginId, item, asset, callback]() {
        if (pica == nullptr || item == nullptr)
            return;
        QImage rendered;
        try {
            // Value 0 on a scale of 1 is zero seconds; the scale is a divisor and cannot be 0.
            rendered = BatchAssetHandler::RenderItemToImage(pica, pluginId, item, A_Time {0, 1});
        } catch (A_Err) {
            JXLogError("composition preview: a render suite is missing");
            return;
        }
        if (rendered.isNull())
            return;
        // The heap image shares its pixels with rendered, so this copies no pixel data; the
        // callback becomes its owner.
        callback(asset, new QImage(rendered));
    });
}

void AssetThumbnailWidget::paintEvent(QPaintEvent* event)
{
    // The size tests also protect the divisions below.
    if (mAsset == nullptr || mAsset->width() <= 0 || mAsset->height() <= 0 || mImage == nullptr) {
        QWidget::paintEvent(event);
        return;
    }
    // The smaller ratio makes the whole asset fit: 1600 x 800 in a 400 x 400 widget gives 0.25 and
    // 0.5, so it is drawn 400 x 200. Small assets are enlarged the same way. The asset's size
    // counts, not the image's, so a preview of another resolution still fills the same area.
    const double scale = std::min(static_cast<double>(width()) / mAsset->width(),
        static_cast<double>(height()) / mAsset->height());
    const int w = static_cast<int>(mAsset->width() * scale);
    const int h = static_cast<int>(mAsset->height() * scale);
    const QPoint origin = event->rect().topLeft() + QPoint((width() - w) / 2, (height() - h) / 2);
    QPainter painter(this);
    painter.drawImage(QRect(origin, QSize(w, h)), *mImage);
}

} // namespace Fennick
} // namespace NQVideoEngine
