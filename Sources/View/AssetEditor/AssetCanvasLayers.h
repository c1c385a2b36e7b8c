// The layers of the asset canvas: an editable asset (image, video, solid or text) and its foreground and
// background decorations, each reading and writing its transform in the asset's edit data.
#pragma once

#include <functional>
#include <string>

#include <QColor>
#include <QImage>
#include <QPen>
#include <QString>

#include "View/AssetEditor/AssetLayerEditData.h"
#include "View/CanvasEditor/CanvasLayer.h"
#include "core/Vec2T.h"
#include "text/TextBuilder.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;
class DecorationImageModel;
class TextLayerData;

// Single bits, so kinds can be hidden with a mask.
enum AssetLayerType {
    kAssetLayerNone = 1,
    kAssetLayerAsset = 2,
    kAssetLayerForeground = 4,
    kAssetLayerBackground = 8,
};

class BaseAssetLayer : public CanvasEditor::CanvasLayer {
    Q_OBJECT
public:
    BaseAssetLayer(CanvasEditor::CanvasEditorWidget* canvas, AssetLayerType type, int width, int height);

    AssetLayerType layerType() const { return mType; }
    void beginEdit(CanvasEditor::CanvasBaseEditor* editor) override;
    void endEdit(CanvasEditor::CanvasBaseEditor* editor) override;

signals:
    void layerBeginEdit(BaseAssetLayer* layer, CanvasEditor::CanvasBaseEditor* editor);
    void layerEndEdit(BaseAssetLayer* layer, CanvasEditor::CanvasBaseEditor* editor);

private:
    AssetLayerType mType;
};

class AssetLayer : public BaseAssetLayer {
    Q_OBJECT
public:
    // editData must not be null and outlives the layer, as the asset does.
    AssetLayer(CanvasEditor::CanvasEditorWidget* canvas, AssetModel* asset, AssetLayerEditData* editData);

    AssetModel* getAsset() const { return mAsset; }
    AssetLayerEditData* editorModel() const { return mEditData; }
    AssetLayerEditData* editorImageModel() const;
    AssetLayerEditData* editorTextModel() const;

    QPointF anchorData() const override;
    void setAnchorData(const QPointF& anchor) override;
    QPointF positionData() const override;
    void setPositionData(const QPointF& position) override;
    QPointF scaleData() const override;
    void setScaleData(const QPointF& scale) override;
    double rotationData() const override;
    void setRotationData(double rotation) override;

protected:
    // The painter opacity of the asset: its alpha with the alpha switch on, else opaque.
    double paintOpacity() const;

private:
    AssetModel* mAsset;
    AssetLayerEditData* mEditData;
};

class DecorationLayer : public BaseAssetLayer {
    Q_OBJECT
public:
    DecorationLayer(CanvasEditor::CanvasEditorWidget* canvas, AssetLayer* assetLayer, bool foreground);
    ~DecorationLayer() override;

    AssetLayer* assetLayer() const { return mAssetLayer; }
    DecorationImageModel* model() const;
    bool isLocked() const override;
    const QImage* image() const { return mImage; }

    QPointF anchorData() const override;
    void setAnchorData(const QPointF& anchor) override;
    QPointF positionData() const override;
    void setPositionData(const QPointF& position) override;
    QPointF scaleData() const override;
    void setScaleData(const QPointF& scale) override;
    double rotationData() const override;
    void setRotationData(double rotation) override;
    bool useWithEditor(CanvasEditor::CanvasEditorMode mode) override;
    void paintLayer(QPainter* painter) override;

private:
    AssetLayer* mAssetLayer;
    QImage* mImage = nullptr;
};

class AssetImageLayer : public AssetLayer {
    Q_OBJECT
public:
    AssetImageLayer(CanvasEditor::CanvasEditorWidget* canvas, AssetModel* asset, AssetLayerEditData* editData);
    ~AssetImageLayer() override;

    const QImage* image() const { return mImage; }
    bool useWithEditor(CanvasEditor::CanvasEditorMode mode) override;
    void paintLayer(QPainter* painter) override;

    // The first decoded frame of a video as RGBA; a null image without a video stream or a frame.
    static QImage ReadFirstVideoFrame(const QString& path);
    // A supported image file read with its orientation applied, or a video's first frame; null otherwise.
    static QImage ReadFileImage(const QString& path);

private:
    QImage* mImage = nullptr;
};

// Frees an engine text image record and its pixels; the clean-up of the QImage that wraps them.
void ReleaseTextImageData(void* imageRecord);

// Text settings JSON and font file to an engine image record (allocated with new, pixels with malloc) or null;
// writes the image's offset in layer coordinates.
using TextImageRenderer
    = std::function<Core::TextBuilder::ImageDataS*(const std::string&, const std::string&, Core::Vec2T<float>*)>;

class AssetTextLayer : public AssetLayer {
    Q_OBJECT
public:
    // renderer empty: the engine's text renderer.
    AssetTextLayer(CanvasEditor::CanvasEditorWidget* canvas, AssetModel* asset, AssetLayerEditData* editData,
        TextImageRenderer renderer = TextImageRenderer());
    ~AssetTextLayer() override;

    // Renders the text image again; nothing without text edit data.
    void cacheTextImage();
    void paintLayer(QPainter* painter) override;

    const QImage* textImage() const { return mTextImage; }
    Core::Vec2T<float> imageOffset() const { return mImageOffset; }

    // The text-style document of the edit data's text (indented JSON, keys sorted).
    static QByteArray TextStyleJson(AssetLayerEditData* editData);
    // Every CR and every LF becomes one LF.
    static QString NormaliseText(const QString& text);

private:
    bool isTextImageStale();

    TextImageRenderer mRenderer;

    bool mAdapt = false;
    int mWidth = 0;
    int mHeight = 0;
    QString mText;
    int mAlignment = 0;
    QColor mFillColor;
    QPen mOutlinePen;
    Core::Vec2T<float> mImageOffset{0, 0};
    QImage* mTextImage = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
