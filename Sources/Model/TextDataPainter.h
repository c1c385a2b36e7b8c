// Draws the glyph outline captured from a host text layer into an image: filled with the fill colour and
// stroked with the stroke colour in the layer's stroke order.
#pragma once

#include <QGraphicsObject>
#include <QRect>

class QBrush;
class QImage;
class QPen;

namespace NQVideoEngine {
namespace Fennick {

class TextLayerData;

class TextPainterObject : public QGraphicsObject {
    Q_OBJECT
public:
    TextPainterObject(TextLayerData* data, QGraphicsItem* parent);
    ~TextPainterObject() override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    TextLayerData* mData;
    QBrush* mBrush = nullptr;
    QPen* mPen = nullptr;
};

class TextDataPainter {
public:
    // A new image of rect's size (the caller's) showing that area of the outline; fully transparent without
    // text, font or outline; null for an empty rect.
    static QImage* paintTextData(const QRect& rect, TextLayerData* data);
};

} // namespace Fennick
} // namespace NQVideoEngine
