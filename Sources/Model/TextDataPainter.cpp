/*
 * Renders a captured glyph outline into a new RGBA image by way of a short-lived graphics scene
 * that holds a single item. paintTextData picks the transparent background and has the scene call
 * the item's paint, which uses the pen and brush made in the item's constructor. The item only
 * borrows the layer data, so the data must outlive the rendering.
 */
#include "Model/TextDataPainter.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPen>

#include "Model/HeldNumbers.h"
#include "Model/TextLayerData.h"

namespace NQVideoEngine {
namespace Fennick {

TextPainterObject::TextPainterObject(TextLayerData* data, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , mData(data)
{
    // With either pointer left null, paint draws nothing and the image keeps its transparent
    // background.
    if (data == nullptr || data->text.isEmpty() || data->font.isEmpty())
        return;
    mBrush = new QBrush(data->fillColor, Qt::SolidPattern);
    mPen = new QPen(QBrush(data->strokeColor), HeldInteger("text stroke width", data->strokeWidth, 0, kMaxTextPixels),
        Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

TextPainterObject::~TextPainterObject()
{
    delete mBrush;
    delete mPen;
}

QRectF TextPainterObject::boundingRect() const
{
    return mData && mData->outline() ? mData->outline()->boundingRect() : QRectF();
}

void TextPainterObject::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPainterPath* outline = mData ? mData->outline() : nullptr;
    if (mBrush && mPen && outline) {
        auto fill = [&] {
            painter->setPen(Qt::NoPen);
            painter->setBrush(*mBrush);
            painter->drawPath(*outline);
        };
        auto stroke = [&] {
            painter->setPen(*mPen);
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(*outline);
        };
        // A QPen of width 0 draws a cosmetic one-pixel line, so thin strokes are skipped here
        // instead of relying on the pen.
        if (mData->strokeWidth < 1) {
            fill();
        } else if (mData->strokeOverFill) {
            fill();
            stroke();
        } else {
            stroke();
            fill();
        }
    }
    painter->restore();
}

QImage* TextDataPainter::paintTextData(const QRect& rect, TextLayerData* data)
{
    auto* image = new QImage(rect.width(), rect.height(), QImage::Format_RGBA8888);
    if (image->isNull())
        return image;
    QColor clear = Qt::transparent;
    if (data) {
        const QColor& base = data->strokeWidth > 0 ? data->strokeColor : data->fillColor;
        // The see-through pixels keep the RGB of the outermost colour, so later smoothing at the
        // edges does not mix in black: a red stroke gives (255, 0, 0, 0).
        clear = QColor(base.red(), base.green(), base.blue(), 0);
    }
    image->fill(clear);
    QGraphicsScene scene;
    scene.setSceneRect(rect);
    auto* item = new TextPainterObject(data, nullptr);
    scene.addItem(item);
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    scene.render(&painter, QRectF(image->rect()), QRectF(rect), Qt::KeepAspectRatio);
    painter.end();
    scene.removeItem(item);
    delete item;
    return image;
}

} // namespace Fennick
} // namespace NQVideoEngine
