#include "Model/TextDataPainter.h"

#include <QPainter>
#include <QPainterPath>

#include "Model/TextLayerData.h"

namespace NQVideoEngine {
namespace Fennick {

QImage* TextDataPainter::paintTextData(const QRect& rect, const TextLayerData* data)
{
    if (rect.isEmpty()) {
        return new QImage();
    }
    auto* image = new QImage(rect.width(), rect.height(), QImage::Format_RGBA8888);
    QColor background = data && data->strokeWidth > 0 ? data->strokeColor : (data ? data->fillColor : QColor());
    background.setAlpha(0);
    image->fill(background);
    if (!data || data->text.isEmpty() || data->font.isEmpty() || !data->outline()) {
        return image;
    }
    const QPainterPath& outline = *data->outline();
    const QBrush brush(data->fillColor, Qt::SolidPattern);
    const int width = static_cast<int>(data->strokeWidth);
    const QPen pen(QBrush(data->strokeColor), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(-rect.left(), -rect.top());
    const auto fill = [&] {
        painter.setPen(Qt::NoPen);
        painter.setBrush(brush);
        painter.drawPath(outline);
    };
    const auto stroke = [&] {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    };
    if (width < 1) {
        fill();
    } else if (data->strokeOverFill) {
        fill();
        stroke();
    } else {
        stroke();
        fill();
    }
    painter.end();
    return image;
}

} // namespace Fennick
} // namespace NQVideoEngine
