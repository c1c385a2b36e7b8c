#include "View/CanvasEditor/CanvasBaseEditor.h"

#include <cmath>

#include <QMetaObject>
#include <QPainter>

#include "View/CanvasEditor/CanvasEditorWidget.h"

namespace NQVideoEngine {
namespace Fennick {
namespace CanvasEditor {

CanvasBaseEditor::CanvasBaseEditor(CanvasEditorWidget* widget, CanvasEditorMode mode)
    : QObject(widget)
    , mMode(mode)
    , mWidget(widget)
{
}

bool CanvasBaseEditor::isMouseAffectsEditor(QPointF viewPoint)
{
    return mContentLayer && mContentLayer->layerRect().contains(mContentLayer->inverseGlobalTransform().map(viewPoint));
}

void CanvasBaseEditor::redrawEditor()
{
    if (mWidget && mWidget->scene())
        QMetaObject::invokeMethod(mWidget->scene(), "update", Qt::AutoConnection);
}

void CanvasBaseEditor::drawControlPoint(QPainter* painter, const QPointF& centre, int radius)
{
    painter->drawRoundedRect(
        QRectF(std::trunc(centre.x() - radius), std::trunc(centre.y() - radius), 2 * radius, 2 * radius), 100, 100,
        Qt::RelativeSize);
}

} // namespace CanvasEditor
} // namespace Fennick
} // namespace NQVideoEngine
